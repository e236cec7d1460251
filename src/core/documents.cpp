#include "core/documents.h"
#include "core/codes.h"

#include <fstream>

#include "core/official_documents.h"
#include "core/utf8_path.h"

namespace perimax {

std::string documentMissingText(const State& state, const std::filesystem::path& document)
{
    return "Die Bauordnung für " + std::string(state.name) +
        " wurde nicht gefunden: " + utf8FromPath(document);
}

std::string documentUnreadableText(const State& state, const std::filesystem::path& document)
{
    return "Die Bauordnung für " + std::string(state.name) +
        " kann nicht gelesen werden: " + utf8FromPath(document);
}

std::string notPdfText(const std::filesystem::path& document)
{
    return "Die Datei „" + utf8FromPath(document) + "“ ist kein lesbares PDF-Dokument.";
}

std::string programMissingText(const std::string& program)
{
    return "Das gewählte Programm „" + program + "“ wurde nicht gefunden.";
}

bool lacksPdfHeader(const std::filesystem::path& document)
{
    std::ifstream in(document, std::ios::binary);
    if (!in)
        return false;
    // Readers take the header anywhere in the first kilobyte.
    std::string head(1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head.find("%PDF-") == std::string::npos;
}

std::filesystem::path documentFolder(const std::filesystem::path& programFolder)
{
    return programFolder / kDocumentFolderName / "";
}

std::optional<std::filesystem::path> codeDocumentPath(const std::filesystem::path& programFolder,
                                                      std::int64_t code)
{
    const Code* entry = codeAt(code);
    if (!entry)
        return std::nullopt;
    return documentFolder(programFolder) / pathFromUtf8(std::string(entry->fileName));
}

void openExternal(const std::filesystem::path& document, const DisplaySettings& settings,
                  ShellPort& shell, MessagePort& messages, SystemPort* system)
{
    bool started = false;
    if (settings.mode == modeCode(DisplayMode::StandardHandler)) {
        started = shell.openWithStandardHandler(document) || shell.openWithReaderByName(document);
    } else {
        // An empty program path fails to start and so warns.
        started =
            !settings.readerProgram.empty() && shell.startProgram(settings.readerProgram, document);
    }
    if (started)
        return;
    // A program the user chose that is not there is not the reader's fault.
    if (system && settings.mode != modeCode(DisplayMode::StandardHandler) &&
        settings.mode != modeCode(DisplayMode::AcrobatOpenCommand) &&
        !settings.readerProgram.empty() &&
        !system->fileExists(pathFromUtf8(settings.readerProgram))) {
        messages.showMessage(MessageKind::Warning, programMissingText(settings.readerProgram));
        return;
    }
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
        // A state's code has the state's index.
        const auto document = resolveCodeDocument(system, state);
        if (!document)
            return;
        if (settings.mode == modeCode(DisplayMode::InsideWindow)) {
            // The panel says itself when the file is missing.
            showInBrowser(utf8FromPath(*document));
        } else if (!system.fileExists(*document)) {
            // A reader handed a missing file would fail and be blamed.
            messages.showMessage(MessageKind::Warning, documentMissingText(*entry, *document));
        } else if (!system.fileReadable(*document)) {
            messages.showMessage(MessageKind::Warning, documentUnreadableText(*entry, *document));
        } else if (lacksPdfHeader(*document)) {
            // Said here, as inside the window: a viewer would fail on it,
            // and a handler chosen by its content would be another program.
            messages.showMessage(MessageKind::Warning, notPdfText(*document));
        } else {
            openExternal(*document, settings, shell, messages, &system);
        }
    } catch (...) { }
}

} // namespace perimax
