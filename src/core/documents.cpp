#include "core/documents.h"

#include "core/utf8_path.h"

namespace perimax {

std::filesystem::path DocumentFolder(const std::filesystem::path& programFolder)
{
    return programFolder / kDocumentFolderName / "";
}

std::optional<std::filesystem::path> StateDocumentPath(
    const std::filesystem::path& programFolder, std::int64_t index)
{
    if (static_cast<std::uint64_t>(index) >= kStateDocuments.size())
        return std::nullopt;
    return DocumentFolder(programFolder) /
           pathFromUtf8(std::string(kStateDocuments[static_cast<std::size_t>(index)].fileName));
}

void OpenExternal(const std::filesystem::path& document, std::int32_t aufrufArt,
                  const std::string& acroReaderPfad, ShellPort& shell,
                  MessagePort& messages)
{
    bool started = false;
    if (aufrufArt == SHELLREGISTRY) {
        started = shell.openWithStandardHandler(document) ||
                  shell.openWithReaderByName(document);
    } else {
        // An empty program path fails to start and so warns.
        started = !acroReaderPfad.empty() && shell.startProgram(acroReaderPfad, document);
    }
    if (!started)
        messages.showMessage(MessageKind::Warning, kDocumentNotShownText);
}

void OpenStateDocument(std::int64_t index, std::int32_t aufrufArt,
                       const std::string& acroReaderPfad,
                       const std::filesystem::path& programFolder, ShellPort& shell,
                       MessagePort& messages, const ShowInBrowserFn& showInBrowser)
{
    try {
        const auto document = StateDocumentPath(programFolder, index);
        if (!document)
            return;
        if (aufrufArt == NORMAL)
            showInBrowser(utf8FromPath(*document));
        else
            OpenExternal(*document, aufrufArt, acroReaderPfad, shell, messages);
    } catch (...) {
        // A click that fails has no effect.
    }
}

} // namespace perimax
