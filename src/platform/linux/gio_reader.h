#pragma once
#include <future>

#include "core/reader_port.h"

namespace perimax {

// The PDF reader as the Linux desktop knows it: whatever application GIO
// names as the default for application/pdf.
class GioReader : public ReaderPort {
public:
    // Starts the lookup on a thread of its own, so that the next
    // readerRegistered() finds the answer ready instead of reading the
    // desktop's application lists then. Later calls look again.
    void lookAhead();

    bool readerRegistered() override;
    // Linux has no "acrobat" file class.
    std::optional<std::string> acrobatOpenCommand() override;

private:
    // From std::async: going out of scope, it waits for the lookup.
    std::future<bool> ahead_;
};

} // namespace perimax
