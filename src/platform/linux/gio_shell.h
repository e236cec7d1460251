#pragma once
#include "core/shell_port.h"

namespace perimax {

// Starts programs on documents: the desktop's default application through
// GIO, everything else with posix_spawnp. Nothing is waited for; children
// this class starts itself are reaped in the background so no zombie stays.
class GioShell : public ShellPort {
public:
    // The default application for the file's type; false when the file is
    // missing, when no application is registered or when it cannot start.
    bool openWithStandardHandler(const std::filesystem::path& document) override;
    // "acroread" looked up in PATH.
    bool openWithReaderByName(const std::filesystem::path& document) override;
    // A path (or a bare name looked up in PATH) started with the document
    // as its one argument; false when it cannot be executed.
    bool startProgram(const std::string& program, const std::filesystem::path& document) override;
};

} // namespace perimax
