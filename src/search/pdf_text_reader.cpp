/*
 * Resolves the PDF module's two exported functions on first use, caches each in a function-local
 * static, and maps a missing module or a false return to the header's answers: ReaderMissing for a
 * check, nothing for page texts.
 */
#include "search/pdf_text.h"

#include "search/pdf_text_module.h"
#include "search/program_module.h"

namespace perimax::search {
namespace {

using ReadInto = ExtractDocumentTextFn;

ReadInto moduleReader()
{
    // Resolved only once: a null result stays cached for the rest of the run, so
    // documentTextReaderAvailable and readDocumentText agree on every call.
    static const auto reader = reinterpret_cast<ReadInto>(
        programModuleFunction(QStringLiteral("perimax_pdf"), "perimaxExtractDocumentText"));
    return reader;
}

using CheckInto = CheckDocumentFn;

CheckInto moduleChecker()
{
    static const auto checker = reinterpret_cast<CheckInto>(
        programModuleFunction(QStringLiteral("perimax_pdf"), "perimaxCheckDocument"));
    return checker;
}

} // namespace

DocumentCheck checkOfficialDocument(const QString& file)
{
    DocumentCheck check;
    const CheckInto checker = moduleChecker();
    if (!checker || !checker(file, &check))
        check.problem = DocumentProblem::ReaderMissing;
    return check;
}

bool documentTextReaderAvailable()
{
    return moduleReader() != nullptr;
}

std::optional<DocumentContent> readDocumentText(const QString& file, const std::atomic<bool>* stop)
{
    const ReadInto reader = moduleReader();
    DocumentContent content;
    if (!reader || !reader(file, stop, &content))
        return std::nullopt;
    return content;
}

} // namespace perimax::search
