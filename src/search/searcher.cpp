/*
 * Answers queries from the index that the indexer holds, and stamps each result with the indexer's
 * completeness, availability and problem text. It also lists the codes whose document is not
 * indexed. search is one index search over every code. searchPart goes one code at a time until
 * enough hits are in, and reports where to go on. pageOf looks a quoted phrase up in a single
 * code.
 */
#include "search/searcher.h"

#include <limits>

#include "core/codes.h"
#include "search/indexer.h"
#include "search/query.h"

namespace perimax::search {

int SearchResults::totalCount() const
{
    int n = 0;
    for (const CodeResults& c : codes)
        n += c.count;
    return n;
}

QString snippetToHtml(const QString& snippet)
{
    QString html = snippet.toHtmlEscaped();
    // Escaping comes first, so that only the hit markers, which escaping leaves as they are, turn
    // into tags.
    html.replace(QChar(kHitBegin), QLatin1String("<b>"));
    html.replace(QChar(kHitEnd), QLatin1String("</b>"));
    return html;
}

SearchResults Searcher::search(const QString& text)
{
    int next = 0;
    return searchPart(text, 0, std::numeric_limits<int>::max(), &next);
}

SearchResults Searcher::searchPart(const QString& text, int firstCode, int enoughHits,
                                   int* nextCode)
{
    *nextCode = kCodeCount;
    SearchResults results;
    results.query = text;
    results.complete = indexer_.isComplete();
    results.indexAvailable = indexer_.isIndexAvailable();
    results.indexProblem = indexer_.indexProblem();
    SearchIndex* index = indexer_.reader();
    if (!index)
        return results;

    for (const DocumentRecord& r : index->documents()) {
        if (codeAt(r.id) && r.status != DocumentStatus::Indexed)
            results.unsearchable.append(r.id);
    }
    const Query query = parseQuery(text.toStdString());
    // The whole search is one pass over the index; a part goes code by code
    // until it has enough.
    const bool whole = firstCode <= 0 && enoughHits == std::numeric_limits<int>::max();
    int code = std::max(firstCode, 0);
    int hits = 0;
    while (code < kCodeCount && hits < enoughHits) {
        // In parts, each pass covers one code: from code 3 with enoughHits 20, codes 3, 4, … are
        // searched until 20 hits are kept, and nextCode is the one after.
        const int last = whole ? kCodeCount - 1 : code;
        const std::optional<IndexSearchResult> found =
            index->search(query, kMaxHitsPerCode, code, last);
        if (!found) {
            // Hits gathered by earlier passes are dropped along with the failed one.
            indexer_.indexDamaged();
            results.complete = false;
            results.codes.clear();
            return results;
        }
        for (const IndexDocumentHits& d : found->documents) {
            if (!codeAt(d.document))
                continue;
            CodeResults part;
            part.code = d.document;
            part.name = QString::fromUtf8(codeName(d.document));
            part.count = d.pageCount;
            for (const IndexHit& h : d.hits)
                part.hits.append({d.document, h.page, QString::fromUtf8(h.heading),
                                  QString::fromUtf8(h.snippet), h.matches});
            // Counts kept hits, at most kMaxHitsPerCode per code; the page count goes into
            // `count`.
            hits += static_cast<int>(part.hits.size());
            results.codes.append(std::move(part));
        }
        code = last + 1;
    }
    *nextCode = code;
    return results;
}

int Searcher::pageOf(int code, const Provision& provision, const QString& phrase)
{
    SearchIndex* index = indexer_.reader();
    if (!index)
        return provision.firstPage;
    // The quotes make the whole phrase one term; with no hit limit, the first hit inside the
    // provision's pages wins.
    const Query query = parseQuery((QLatin1Char('"') + phrase + QLatin1Char('"')).toStdString());
    const std::optional<IndexSearchResult> found =
        index->search(query, std::numeric_limits<std::size_t>::max(), code, code);
    if (found) {
        for (const IndexDocumentHits& d : found->documents) {
            for (const IndexHit& hit : d.hits) {
                if (hit.page >= provision.firstPage && hit.page <= provision.lastPage)
                    return hit.page;
            }
        }
    }
    return provision.firstPage;
}

} // namespace perimax::search
