/*
 * Reads PDF files with QtPdf outside the viewer. checkDocument loads a file, sorts it into a
 * problem (locked, no pages, not a PDF, no text) and gathers its title, first page text, sample
 * flag and issue date. extractDocumentText turns every page into normalised text and collects
 * headings. The headings come from the bookmark outline when it yields any, placed where their
 * title first occurs in the case-folded page text; otherwise they come from the headings
 * normalizePageText found in the text. Either way they end sorted by page and position, and
 * extraction can be stopped between pages through an atomic flag.
 */
#include "search/pdf_text.h"

#include <algorithm>

#include <QModelIndex>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfSelection>

#include "core/official_documents.h"

namespace perimax::search {
namespace {

// Walks the bookmark tree depth first, pushing each item before its children. A bookmark whose
// page lies outside content.pages, or whose normalised title is empty, is dropped, but its
// children are still visited.
void collectBookmarks(const QPdfBookmarkModel& model, const QModelIndex& parent,
                      const DocumentContent& content, std::vector<Heading>& out)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex item = model.index(row, 0, parent);
        const int page = model.data(item, int(QPdfBookmarkModel::Role::Page)).toInt();
        const std::string title =
            normalizePageText(
                model.data(item, int(QPdfBookmarkModel::Role::Title)).toString().toStdString(),
                page)
                .text;
        if (page >= 0 && page < static_cast<int>(content.pages.size()) && !title.empty()) {
            // The offset of the first case-folded match of the title in the case-folded page; a
            // title not found on its page is placed at 0, the page's start.
            const std::size_t at =
                foldCase(content.pages[static_cast<std::size_t>(page)]).find(foldCase(title));
            out.push_back({page, at == std::string::npos ? 0 : at, title});
        }
        collectBookmarks(model, item, content, out);
    }
}

// A sample is known by the keyword in the Keywords metadata, or else by the older creator and
// subject prefix pair.
bool isSample(const QPdfDocument& pdf)
{
    const QString keywords = pdf.metaData(QPdfDocument::MetaDataField::Keywords).toString();
    if (keywords.contains(QLatin1String(kSampleKeyword)))
        return true;
    // Samples written before they carried the keyword.
    return pdf.metaData(QPdfDocument::MetaDataField::Creator).toString() ==
        QLatin1String("Perimax 2016") &&
        pdf.metaData(QPdfDocument::MetaDataField::Subject)
            .toString()
            .startsWith(QStringLiteral("Musterdokument"));
}

// The title page and the one after it: where a code says of when it is.
std::string issueDate(QPdfDocument& pdf)
{
    std::string front;
    // Reads only pages 0 and 1; std::min keeps a one-page document from being asked for a second
    // page, and the newline keeps the two pages' text apart.
    for (int page = 0; page < std::min(2, pdf.pageCount()); ++page)
        front += pdf.getAllText(page).text().toStdString() + "\n";
    return issueDateIn(front);
}

} // namespace

DocumentCheck checkDocument(const QString& file)
{
    DocumentCheck check;
    QPdfDocument pdf;
    const QPdfDocument::Error error = pdf.load(file);
    // A password-protected file is reported as Locked, and nothing more is read from it.
    if (error == QPdfDocument::Error::IncorrectPassword) {
        check.problem = DocumentProblem::Locked;
        return check;
    }
    // A file without pages loads without an error, but not as ready.
    if (error == QPdfDocument::Error::None && pdf.pageCount() <= 0) {
        check.problem = DocumentProblem::NoPages;
        return check;
    }
    // Any other load error, or a document that is not Ready, counts as NotPdf.
    if (error != QPdfDocument::Error::None || pdf.status() != QPdfDocument::Status::Ready) {
        check.problem = DocumentProblem::NotPdf;
        return check;
    }
    if (pdf.pageCount() <= 0) {
        check.problem = DocumentProblem::NoPages;
        return check;
    }
    check.title = pdf.metaData(QPdfDocument::MetaDataField::Title).toString();
    check.firstPage = pdf.getAllText(0).text();
    check.sample = isSample(pdf);
    check.issued = QString::fromStdString(issueDate(pdf));
    // The document has text if the trimmed text of any page is non-empty; the loop stops at the
    // first such page, so a first page with text ends the check at once.
    bool text = !check.firstPage.trimmed().isEmpty();
    for (int page = 1; !text && page < pdf.pageCount(); ++page)
        text = !pdf.getAllText(page).text().trimmed().isEmpty();
    check.problem = text ? DocumentProblem::None : DocumentProblem::NoText;
    return check;
}

std::optional<DocumentContent> extractDocumentText(const QString& file,
                                                   const std::atomic<bool>* stop)
{
    QPdfDocument pdf;
    // A load failure, an empty document or a set stop flag all give nullopt rather than partial
    // content.
    if (pdf.load(file) != QPdfDocument::Error::None || pdf.status() != QPdfDocument::Status::Ready)
        return std::nullopt;
    const int pageCount = pdf.pageCount();
    if (pageCount <= 0)
        return std::nullopt;

    DocumentContent content;
    std::vector<Heading> textHeadings;
    content.pages.reserve(static_cast<std::size_t>(pageCount));
    for (int page = 0; page < pageCount; ++page) {
        // The flag is checked before each page, so a stop takes effect within one page's
        // extraction and the partly filled content is thrown away.
        if (stop && stop->load())
            return std::nullopt;
        PageText text = normalizePageText(pdf.getAllText(page).text().toStdString(), page);
        content.pages.push_back(std::move(text.text));
        textHeadings.insert(textHeadings.end(), text.headings.begin(), text.headings.end());
    }

    content.sample = isSample(pdf);
    // Uses the same two front pages as issueDate does, but in their normalised form; pages[0]
    // exists because pageCount is above 0.
    content.issued =
        issueDateIn(content.pages[0] + "\n" + (pageCount > 1 ? content.pages[1] : std::string()));

    QPdfBookmarkModel bookmarks;
    bookmarks.setDocument(&pdf);
    collectBookmarks(bookmarks, QModelIndex(), content, content.headings);
    // Text-found headings are used only when the outline gave none, so the two sources are never
    // mixed.
    if (content.headings.empty())
        content.headings = std::move(textHeadings);
    // The stable sort keeps headings with equal page and position in the order the tree walk or
    // the page loop gave them.
    std::stable_sort(content.headings.begin(), content.headings.end(),
                     [](const Heading& a, const Heading& b) {
                         return std::make_pair(a.page, a.pos) < std::make_pair(b.page, b.pos);
                     });
    return content;
}

} // namespace perimax::search
