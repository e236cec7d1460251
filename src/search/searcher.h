#pragma once
// Queries across all codes, answered from the index on the calling
// (user-interface) thread.
#include <QList>
#include <QString>

#include "search/search_index.h"

namespace perimax::search {

class Indexer;

// Shown beside a code whose document could not be searched.
inline const QString kNotSearchableText = QStringLiteral("nicht durchsuchbar");

// Codes are named by their id in the table of codes (core/codes.h): a
// state's code by the state's index, the model code after them.
struct SearchHit {
    int code = 0; // id in kCodes
    int page = 0; // 0-based, as QPdfDocument counts; shown as page + 1
    QString heading; // nearest section heading before the hit; may be empty
    QString snippet; // text around the hit; hits between QChar(1) and QChar(2)
    int matches = 0; // places on the page where a term occurs
    int shownPage() const { return page + 1; }
};

struct CodeResults {
    int code = 0;
    QString name; // "Bayern", "Musterbauordnung"
    int count = 0; // pages with hits in this code
    QList<SearchHit> hits; // in page order; at most Searcher::kMaxHitsPerCode
};

struct SearchResults {
    QString query;
    QList<CodeResults> codes; // table order; only codes with hits
    QList<int> unsearchable; // codes whose document is missing, unreadable or without text
    bool complete = false; // false: indexing still runs, more hits may come
    bool indexAvailable = true; // false: the index file cannot be opened at all
    // Why the index is not available, or cannot be brought up to date (a
    // folder that cannot be written): the file or folder and the cause.
    QString indexProblem;
    int totalCount() const;
};

// The snippet as rich text: escaped, hits in <b>.
QString snippetToHtml(const QString& snippet);

class Searcher {
public:
    static constexpr int kMaxHitsPerCode = 200;

    explicit Searcher(Indexer& indexer) : indexer_(indexer) { }

    // Searches what is indexed so far. Words must all occur on a page; text
    // in double quotes is one phrase; case does not matter; any fragment of
    // a word matches. Never throws; an empty or blank query finds nothing.
    SearchResults search(const QString& text);
    // The same in parts, so that the first hits show at once: the codes
    // from `firstCode` on, in table order, up to the first at which
    // `enoughHits` hits are gathered. `nextCode` gets the code to go on
    // with; kCodeCount once every code is searched.
    SearchResults searchPart(const QString& text, int firstCode, int enoughHits, int* nextCode);

    // The page of a provision on which `phrase` stands (a paragraph's first
    // words); its first page when the index cannot tell.
    int pageOf(int code, const Provision& provision, const QString& phrase);

private:
    Indexer& indexer_;
};

} // namespace perimax::search
