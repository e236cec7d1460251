#pragma once
#include <optional>
#include <string>

namespace perimax {

// The file-open dialog. Nothing when the user cancelled.
class FileDialogPort {
public:
    virtual ~FileDialogPort() = default;
    virtual std::optional<std::string> chooseFile(const std::string& presetFileName,
                                                  const std::string& filter) = 0;
};

} // namespace perimax
