/*
 * Reads the stored display mode and program path into the main window's settings, picking the
 * reader program by mode, and writes them back, keeping the path only for a chosen program.
 */
#include "core/display_settings.h"

#include <optional>

namespace perimax {

std::string programOfOpenCommand(const std::string& command)
{
    const auto slash = command.find('/');
    // With no "/" the whole command is the program; "\"C:\\Acro.exe\" /p \"%1\"" gives
    // "\"C:\\Acro.exe\" " with its trailing blank.
    return slash == std::string::npos ? command : command.substr(0, slash);
}

void loadDisplaySettings(SettingsStorePort& store, ReaderPort& reader, DisplaySettings& settings)
{
    std::int32_t mode = modeCode(kDefaultDisplayMode);
    std::string path;
    const auto storedMode = store.readAufruf();
    // Both values are read before any field is set, so a failed read leaves the settings exactly
    // as they were; a status that is neither Ok nor Failed keeps the default.
    if (storedMode.status == ReadStatus::Failed)
        return;
    if (storedMode.status == ReadStatus::Ok)
        mode = storedMode.value;
    const auto storedPath = store.readAcrobatReaderPfad();
    if (storedPath.status == ReadStatus::Failed)
        return;
    if (storedPath.status == ReadStatus::Ok)
        path = storedPath.value;

    settings.mode = mode;
    // Modes 0 and 3 leave readerProgram as it was.
    if (mode == modeCode(DisplayMode::AcrobatOpenCommand)) {
        const auto command = reader.acrobatOpenCommand();
        if (command && !command->empty())
            settings.readerProgram = programOfOpenCommand(*command);
    } else if (mode == modeCode(DisplayMode::ChosenProgram)) {
        settings.readerProgram = path;
    }
}

bool writeDisplaySettings(SettingsStorePort& store, const DisplaySettings& settings)
{
    const bool withPath = settings.mode == modeCode(DisplayMode::ChosenProgram);
    return store.write(settings.mode,
                       withPath ? std::optional<std::string>(settings.readerProgram)
                                : std::nullopt);
}

} // namespace perimax
