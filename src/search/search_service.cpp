#include "search/search_service.h"

#include <QStandardPaths>

namespace perimax::search {

SearchService::SearchService(QObject* parent) : SearchService(defaultIndexFile(), parent)
{ }

SearchService::SearchService(const QString& indexFile, QObject* parent)
    : QObject(parent), indexer_(indexFile)
{ }

QString SearchService::defaultIndexFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
        QLatin1String("/Tolvane/Perimax2016/search.sqlite");
}

} // namespace perimax::search
