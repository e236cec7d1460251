#pragma once
// The benches' codes: a folder given on the command line, or the sample
// codes make_documents (beside the bench) writes into `scratch`; and a
// service's index built over them.
#include <cstdio>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include "search/search_service.h"

namespace perimax::bench {

// `documents` as given, or the samples written now; false when they cannot be.
inline bool sampleCodes(QString& documents, const QTemporaryDir& scratch)
{
    if (!documents.isEmpty())
        return true;
    documents = scratch.filePath(QStringLiteral("Gesetze"));
    const QString maker = QCoreApplication::applicationDirPath() + "/make_documents";
    if (QProcess::execute(maker, {documents}) != 0) {
        std::fprintf(stderr, "make_documents failed\n");
        return false;
    }
    return true;
}

// Runs the indexer over `documents` to its end.
inline void buildIndex(search::SearchService& service, const QString& documents)
{
    QEventLoop indexed;
    QObject::connect(&service.indexer(), &search::Indexer::finished, &indexed, &QEventLoop::quit);
    service.indexer().start(documents);
    indexed.exec();
}

} // namespace perimax::bench
