#include "search/pdf_text.h"

#include <atomic>

#include <QCoreApplication>
#include <QLibrary>

namespace perimax::search {
namespace {

std::atomic<DocumentTextReader> linkedReader{nullptr};

DocumentTextReader moduleReader()
{
    static const DocumentTextReader reader = [] {
        QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/perimax_pdf"));
        return reinterpret_cast<DocumentTextReader>(module.resolve("perimaxExtractDocumentText"));
    }();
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
    if (!reader || !reader(file, stop, &content))
        return std::nullopt;
    return content;
}

} // namespace perimax::search
