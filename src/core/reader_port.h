#pragma once
#include <optional>
#include <string>

namespace perimax {

// What the program relies on of the PDF reader installed on the system.
class ReaderPort {
public:
    virtual ~ReaderPort() = default;
    // The reader's registration can be opened for reading (Windows: its
    // class key below HKEY_CLASSES_ROOT; Linux: a default application for
    // application/pdf).
    virtual bool readerRegistered() = 0;
    // Default value of the "acrobat" class's open command; nothing when the
    // key or the value is absent (always on Linux).
    virtual std::optional<std::string> acrobatOpenCommand() = 0;
};

} // namespace perimax
