#include "search/searcher.h"

#include <limits>

#include "core/states.h"
#include "search/indexer.h"
#include "search/query.h"

namespace perimax::search {

int SearchResults::totalCount() const
{
    int n = 0;
    for (const StateResults& s : states)
        n += s.count;
    return n;
}

QString snippetToHtml(const QString& snippet)
{
    QString html = snippet.toHtmlEscaped();
    html.replace(QChar(kHitBegin), QLatin1String("<b>"));
    html.replace(QChar(kHitEnd), QLatin1String("</b>"));
    return html;
}

SearchResults Searcher::search(const QString& text)
{
    int next = 0;
    return searchPart(text, 0, std::numeric_limits<int>::max(), &next);
}

SearchResults Searcher::searchPart(const QString& text, int firstState, int enoughHits,
                                   int* nextState)
{
    *nextState = kStateCount;
    SearchResults results;
    results.query = text;
    results.complete = indexer_.isComplete();
    results.indexAvailable = indexer_.isIndexAvailable();
    results.indexProblem = indexer_.indexProblem();
    SearchIndex* index = indexer_.reader();
    if (!index)
        return results;

    for (const DocumentRecord& r : index->documents()) {
        if (r.id >= 0 && r.id < kStateCount && r.status != DocumentStatus::Indexed)
            results.unsearchable.append(r.id);
    }
    const Query query = parseQuery(text.toStdString());
    // The whole search is one pass over the index; a part goes state by
    // state until it has enough.
    const bool whole = firstState <= 0 && enoughHits == std::numeric_limits<int>::max();
    int state = std::max(firstState, 0);
    int hits = 0;
    while (state < kStateCount && hits < enoughHits) {
        const int last = whole ? kStateCount - 1 : state;
        const std::optional<IndexSearchResult> found =
            index->search(query, kMaxHitsPerState, state, last);
        if (!found) {
            indexer_.indexDamaged();
            results.complete = false;
            results.states.clear();
            return results;
        }
        for (const IndexDocumentHits& d : found->documents) {
            if (d.document < 0 || d.document >= kStateCount)
                continue;
            StateResults part;
            part.state = d.document;
            part.stateName = QString::fromUtf8(kStates[static_cast<std::size_t>(d.document)].name);
            part.count = d.pageCount;
            for (const IndexHit& h : d.hits)
                part.hits.append({d.document, h.page, QString::fromUtf8(h.heading),
                                  QString::fromUtf8(h.snippet), h.matches});
            hits += static_cast<int>(part.hits.size());
            results.states.append(std::move(part));
        }
        state = last + 1;
    }
    *nextState = state;
    return results;
}

int Searcher::pageOf(int state, const Provision& provision, const QString& phrase)
{
    SearchIndex* index = indexer_.reader();
    if (!index)
        return provision.firstPage;
    const Query query = parseQuery((QLatin1Char('"') + phrase + QLatin1Char('"')).toStdString());
    const std::optional<IndexSearchResult> found =
        index->search(query, std::numeric_limits<std::size_t>::max(), state, state);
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
