#include "search/pdf_text.h"

#include <algorithm>

#include <QModelIndex>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfSelection>

namespace perimax::search {
namespace {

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
            const std::size_t at =
                foldCase(content.pages[static_cast<std::size_t>(page)]).find(foldCase(title));
            out.push_back({page, at == std::string::npos ? 0 : at, title});
        }
        collectBookmarks(model, item, content, out);
    }
}

} // namespace

std::optional<DocumentContent> extractDocumentText(const QString& file,
                                                   const std::atomic<bool>* stop)
{
    QPdfDocument pdf;
    if (pdf.load(file) != QPdfDocument::Error::None || pdf.status() != QPdfDocument::Status::Ready)
        return std::nullopt;
    const int pageCount = pdf.pageCount();
    if (pageCount <= 0)
        return std::nullopt;

    DocumentContent content;
    std::vector<Heading> textHeadings;
    content.pages.reserve(static_cast<std::size_t>(pageCount));
    for (int page = 0; page < pageCount; ++page) {
        if (stop && stop->load())
            return std::nullopt;
        PageText text = normalizePageText(pdf.getAllText(page).text().toStdString(), page);
        content.pages.push_back(std::move(text.text));
        textHeadings.insert(textHeadings.end(), text.headings.begin(), text.headings.end());
    }

    QPdfBookmarkModel bookmarks;
    bookmarks.setDocument(&pdf);
    collectBookmarks(bookmarks, QModelIndex(), content, content.headings);
    if (content.headings.empty())
        content.headings = std::move(textHeadings);
    std::stable_sort(content.headings.begin(), content.headings.end(),
                     [](const Heading& a, const Heading& b) {
                         return std::make_pair(a.page, a.pos) < std::make_pair(b.page, b.pos);
                     });
    return content;
}

} // namespace perimax::search
