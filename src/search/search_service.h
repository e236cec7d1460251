#pragma once
// Search across all codes, in three parts that share one index: the indexer
// keeps it up to date in the background, the searcher answers queries, the
// comparer puts one provision of all codes side by side, the deviation
// table reads every state against the model code. The window holds
// one SearchService and hands each part to the view that needs it.
#include <QObject>
#include <QString>

#include "search/comparer.h"
#include "search/deviation_table.h"
#include "search/indexer.h"
#include "search/searcher.h"

namespace perimax::search {

class SearchService : public QObject {
    Q_OBJECT
public:
    // The index lives in $XDG_CACHE_HOME/Tolvane/Perimax2016/search.sqlite.
    explicit SearchService(QObject* parent = nullptr);
    // Tests and the benchmark give their own file.
    explicit SearchService(const QString& indexFile, QObject* parent = nullptr);

    static QString defaultIndexFile();

    Indexer& indexer() { return indexer_; }
    Searcher& searcher() { return searcher_; }
    Comparer& comparer() { return comparer_; }
    DeviationTable& deviations() { return deviations_; }

private:
    Indexer indexer_;
    Searcher searcher_{indexer_};
    Comparer comparer_{indexer_};
    DeviationTable deviations_{indexer_};
};

} // namespace perimax::search
