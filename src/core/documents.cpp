#include "core/documents.h"

#include "core/official_documents.h"
#include "core/utf8_path.h"

namespace perimax {

std::string documentMissingText(const State& state, const std::filesystem::path& document)
{
    return "Die Bauordnung für " + std::string(state.name) +
        " wurde nicht gefunden: " + utf8FromPath(document);
}

std::filesystem::path documentFolder(const std::filesystem::path& programFolder)
{
    return programFolder / kDocumentFolderName / "";
}

std::optional<std::filesystem::path> stateDocumentPath(const std::filesystem::path& programFolder,
                                                       std::int64_t state)
{
    const State* entry = stateAt(state);
    if (!entry)
        return std::nullopt;
    return documentFolder(programFolder) / pathFromUtf8(std::string(entry->fileName));
}

void openExternal(const std::filesystem::path& document, const DisplaySettings& settings,
                  ShellPort& shell, MessagePort& messages)
{
    bool started = false;
    if (settings.mode == modeCode(DisplayMode::StandardHandler)) {
        started = shell.openWithStandardHandler(document) || shell.openWithReaderByName(document);
    } else {
        // An empty program path fails to start and so warns.
        started =
            !settings.readerProgram.empty() && shell.startProgram(settings.readerProgram, document);
    }
    if (!started)
        messages.showMessage(MessageKind::Warning, kDocumentNotShownText);
}

void openStateDocument(std::int64_t state, const DisplaySettings& settings, SystemPort& system,
                       ShellPort& shell, MessagePort& messages,
                       const ShowInBrowserFn& showInBrowser)
{
    // The top of a user's click: whatever fails here ends it quietly.
    try {
        const State* entry = stateAt(state);
        if (!entry)
            return;
        const auto document = resolveStateDocument(system, state);
        if (!document)
            return;
        if (settings.mode == modeCode(DisplayMode::InsideWindow)) {
            // The panel says itself when the file is missing.
            showInBrowser(utf8FromPath(*document));
        } else if (!system.fileReadable(*document)) {
            // A reader handed a missing file would fail and be blamed.
            messages.showMessage(MessageKind::Warning, documentMissingText(*entry, *document));
        } else {
            openExternal(*document, settings, shell, messages);
        }
    } catch (...) { }
}

} // namespace perimax
