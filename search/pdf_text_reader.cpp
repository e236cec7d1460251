/*
 * Reads a PDF's texts through a reader function. One handed to useDocumentTextReader comes first;
 * otherwise the one found in the perimax_pdf module is used.
 */
#include "search/pdf_text.h"

#include <atomic>

#include "platform/qt/program_module.h"

namespace perimax::search {
namespace {

std::atomic<DocumentTextReader> linkedReader{nullptr};

DocumentTextReader moduleReader()
{
    // Looked up on the first call only. The static keeps the result, null included, so a missing
    // module is not searched again.
    static const auto reader = reinterpret_cast<DocumentTextReader>(
        programModuleFunction(QStringLiteral("perimax_pdf"), "perimaxExtractDocumentText"));
    return reader;
}

} // namespace

void useDocumentTextReader(DocumentTextReader reader) { linkedReader = reader; }

bool DocumentTextReaderAvailable() { return linkedReader.load() || moduleReader(); }

std::optional<DocumentContent> ReadDocumentText(const QString& file, const std::atomic<bool>* stop)
{
    DocumentTextReader reader = linkedReader.load();
    if (!reader)
        reader = moduleReader();
    DocumentContent content;
    // Having no reader, or a reader that reports failure, gives nothing.
    if (!reader || !reader(file, stop, &content))
        return std::nullopt;
    return content;
}

} // namespace perimax::search
