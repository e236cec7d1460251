#pragma once
// Opening a state's building code: the document folder beside the program,
// a state's file in it, and handing the file to the program the display mode
// names or to the window.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/message_port.h"
#include "core/shell_port.h"
#include "core/states.h"
#include "core/system_port.h"

namespace perimax {

// How a building code is shown. Stored as its number; a stored number
// outside these is opened like ChosenProgram.
enum class DisplayMode : std::int32_t {
    InsideWindow = 0, // in the main window's browser panel
    AcrobatOpenCommand = 1, // the program of the "acrobat" class's open command
    ChosenProgram = 2, // the program the user chose
    StandardHandler = 3, // the desktop's standard handler; the default
};

constexpr std::int32_t modeCode(DisplayMode mode)
{
    return static_cast<std::int32_t>(mode);
}

inline constexpr DisplayMode kDefaultDisplayMode = DisplayMode::StandardHandler;

// What the main window keeps of the display settings: the stored mode's
// number and the program for modes 1 and 2.
struct DisplaySettings {
    std::int32_t mode = modeCode(kDefaultDisplayMode);
    std::string readerProgram;
};

inline constexpr const char* kDocumentFolderName = "Gesetze";
inline constexpr const char* kDocumentNotShownText =
    "Das Dokument kann nicht angezeigt werden, da der Acrobat Reader möglicherweise "
    "nicht, oder nicht richtig installiert ist!";

// The warning for a state's code that is not there to be opened.
std::string documentMissingText(const State& state, const std::filesystem::path& document);
// The warning for one that is there but closed to this user.
std::string documentUnreadableText(const State& state, const std::filesystem::path& document);
// The warning for a file that is no PDF (empty, another kind of file).
std::string notPdfText(const std::filesystem::path& document);
// The warning for a chosen program (mode 2) that is not there.
std::string programMissingText(const std::string& program);

// Whether a file that can be opened shows no PDF header in its first
// kilobyte (an empty file, text). False when it cannot be opened.
bool lacksPdfHeader(const std::filesystem::path& document);

// The document folder beside the program.
std::filesystem::path documentFolder(const std::filesystem::path& programFolder);

// Path of a code's document beside the program (its id in the table of
// codes: a state's index, or kModelCode); nothing for an id outside the
// table. The file in use may be the user's own instead: resolveCodeDocument
// (core/official_documents.h) says which.
std::optional<std::filesystem::path> codeDocumentPath(const std::filesystem::path& programFolder,
                                                      std::int64_t code);

// Hands a document to an external program as the display mode says; warns
// when nothing could be started, naming a chosen program that `system`
// does not find.
void openExternal(const std::filesystem::path& document, const DisplaySettings& settings,
                  ShellPort& shell, MessagePort& messages, SystemPort* system = nullptr);

using ShowInBrowserFn = std::function<void(const std::string& address)>;

// What a click on a state button does: inside the window in mode 0, else
// by an external program, once the code is found readable (the user's own
// file first, then the one beside the program; warns which file is missing
// otherwise). An
// index outside the table does nothing.
void openStateDocument(std::int64_t state, const DisplaySettings& settings, SystemPort& system,
                       ShellPort& shell, MessagePort& messages,
                       const ShowInBrowserFn& showInBrowser);

} // namespace perimax
