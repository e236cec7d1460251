#pragma once
#include <filesystem>
#include <string>

namespace perimax {

// Starting programs on a document. Every call starts and never waits; the
// result says whether the start succeeded.
class ShellPort {
public:
    virtual ~ShellPort() = default;
    // The system's standard handler for the file, verb "open".
    virtual bool openWithStandardHandler(const std::filesystem::path& document) = 0;
    // The reader program found by its bare name ("AcroRd32.exe" on
    // Windows, "acroread" in PATH on Linux), the document as one argument.
    virtual bool openWithReaderByName(const std::filesystem::path& document) = 0;
    // The given program with the document as one argument.
    virtual bool startProgram(const std::string& program,
                              const std::filesystem::path& document) = 0;
};

} // namespace perimax
