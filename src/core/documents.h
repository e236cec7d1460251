#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/message_port.h"
#include "core/shell_port.h"

namespace perimax {

// Display modes (how a building code is shown).
enum AufrufArt : std::int32_t {
    NORMAL = 0,        // inside the main window
    REGISTRY = 1,      // program of the "acrobat" class's open command
    PFAD = 2,          // program the user chose
    SHELLREGISTRY = 3, // the system's standard handler; the default
};

struct StateDocument {
    std::string_view state;
    std::string_view fileName;
};

// Indexed by the state button's Tag.
inline constexpr std::array<StateDocument, 16> kStateDocuments{{
    {"Baden-Württemberg", "Bw1.pdf"},
    {"Bayern", "By1.pdf"},
    {"Berlin", "Bln1.pdf"},
    {"Brandenburg", "Bbg1.pdf"},
    {"Bremen", "Brem1.pdf"},
    {"Hamburg", "Hh1.pdf"},
    {"Hessen", "Hs1.pdf"},
    {"Mecklenburg-Vorpommern", "Mv1.pdf"},
    {"Niedersachsen", "Ns1.pdf"},
    {"Nordrhein-Westfalen", "Nw1.pdf"},
    {"Rheinland-Pfalz", "Rp1.pdf"},
    {"Saarland", "Saa1.pdf"},
    {"Sachsen", "Sa1.pdf"},
    {"Sachsen-Anhalt", "Lsa1.pdf"},
    {"Schleswig-Holstein", "Sh1.pdf"},
    {"Thüringen", "Th1.pdf"},
}};

inline constexpr const char* kDocumentFolderName = "Gesetze";
inline constexpr const char* kDocumentNotShownText =
    "Das Dokument kann nicht angezeigt werden, da der Acrobat Reader möglicherweise "
    "nicht, oder nicht richtig installiert ist!";

// The document folder beside the program.
std::filesystem::path DocumentFolder(const std::filesystem::path& programFolder);

// Path of a state's document; nothing for an index outside the table
// (compared unsigned, so negative ones are outside too).
std::optional<std::filesystem::path> StateDocumentPath(
    const std::filesystem::path& programFolder, std::int64_t index);

// Hands a document to an external program as the display mode says; warns
// when nothing could be started.
void OpenExternal(const std::filesystem::path& document, std::int32_t aufrufArt,
                  const std::string& acroReaderPfad, ShellPort& shell,
                  MessagePort& messages);

using ShowInBrowserFn = std::function<void(const std::string& address)>;

// What a click on a state button does. Every failure ends quietly.
void OpenStateDocument(std::int64_t index, std::int32_t aufrufArt,
                       const std::string& acroReaderPfad,
                       const std::filesystem::path& programFolder, ShellPort& shell,
                       MessagePort& messages, const ShowInBrowserFn& showInBrowser);

} // namespace perimax
