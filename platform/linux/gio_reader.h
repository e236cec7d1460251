#pragma once
#include "platform/reader_port.h"

namespace perimax {

// The PDF reader as the Linux desktop knows it: whatever application GIO
// names as the default for application/pdf.
class GioReader : public ReaderPort {
public:
    bool readerRegistered() override;
    // Linux has no "acrobat" file class.
    std::optional<std::string> acrobatOpenCommand() override;
};

} // namespace perimax
