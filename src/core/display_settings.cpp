#include "core/display_settings.h"

#include <optional>

#include "core/documents.h"

namespace perimax {

std::string ProgramOfOpenCommand(const std::string& command)
{
    const auto slash = command.find('/');
    return slash == std::string::npos ? command : command.substr(0, slash);
}

void LoadSettings(SettingsStorePort& store, ReaderPort& reader, std::int32_t& aufrufArt,
                  std::string& acroReaderPfad)
{
    try {
        std::int32_t mode = SHELLREGISTRY;
        std::string path;
        const auto storedMode = store.readAufruf();
        if (storedMode.status == ReadStatus::Failed)
            return;
        if (storedMode.status == ReadStatus::Ok)
            mode = storedMode.value;
        const auto storedPath = store.readAcrobatReaderPfad();
        if (storedPath.status == ReadStatus::Failed)
            return;
        if (storedPath.status == ReadStatus::Ok)
            path = storedPath.value;

        aufrufArt = mode;
        if (mode == REGISTRY) {
            const auto command = reader.acrobatOpenCommand();
            if (command && !command->empty())
                acroReaderPfad = ProgramOfOpenCommand(*command);
        } else if (mode == PFAD) {
            acroReaderPfad = path;
        }
    } catch (...) {
        // Loading never fails loudly; the fields keep what they have.
    }
}

bool WriteDisplaySettings(SettingsStorePort& store, std::int32_t aufrufArt,
                          const std::string& acroReaderPfad)
{
    try {
        return store.write(aufrufArt, aufrufArt == PFAD
                                          ? std::optional<std::string>(acroReaderPfad)
                                          : std::nullopt);
    } catch (...) {
        return false;
    }
}

} // namespace perimax
