#include "search/search_service.h"

#include <algorithm>

#include <QDir>
#include <QStandardPaths>
#include <QThread>

#include "core/documents.h"
#include "core/utf8_path.h"
#include "search/pdf_text.h"
#include "search/query.h"
#include "search/search_index.h"

namespace perimax::search {
namespace {

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::filesystem::path toPath(const QString& file) { return pathFromUtf8(file.toStdString()); }

void removeIndexFiles(const QString& file)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

} // namespace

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

SearchService::SearchService(QObject* parent) : SearchService(defaultIndexFile(), parent) {}

SearchService::SearchService(const QString& indexFile, QObject* parent)
    : QObject(parent), indexFile_(indexFile)
{
}

SearchService::~SearchService() { stop(); }

QString SearchService::defaultIndexFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QLatin1String("/Tolvane/Perimax2016/search.sqlite");
}

void SearchService::start(const QString& documentFolder)
{
    stop();
    folder_ = documentFolder;
    stop_ = false;
    complete_ = false;
    available_ = true;
    // A search that failed on the stored file asks for a new one; the
    // reader lets go of it first.
    const bool rebuild = damaged_;
    damaged_ = false;
    reader_.reset();
    ready_ = false;
    thread_ = QThread::create([this, documentFolder, rebuild] { run(documentFolder, rebuild); });
    thread_->start(QThread::LowPriority);
}

bool SearchService::isIndexing() const { return thread_ && thread_->isRunning(); }

void SearchService::stop()
{
    if (!thread_)
        return;
    stop_ = true;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

void SearchService::post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void SearchService::run(const QString& folder, bool rebuild)
{
    if (rebuild)
        removeIndexFiles(indexFile_);
    auto index = SearchIndex::open(toPath(indexFile_), SearchIndex::Mode::Write);
    if (!index) {
        available_ = false;
        complete_ = true;
        post([this] {
            emit progress(kStateCount, kStateCount, QString());
            emit finished();
        });
        return;
    }
    ready_ = true;

    bool changed = false;
    for (int i = 0; i < kStateCount && !stop_; ++i) {
        const State& doc = kStates[static_cast<std::size_t>(i)];
        const QString name = fromUtf8(doc.name);
        post([this, i, name] { emit progress(i, kStateCount, name); });

        const std::string fileName(doc.fileName);
        const QString file = QDir(folder).filePath(fromUtf8(doc.fileName));
        const std::optional<FileFacts> facts = readFileFacts(toPath(file));
        if (!needsIndexing(index->document(i), fileName, facts))
            continue;
        // Without the PDF module nothing is recorded, so that the code is
        // read once it is back. Asked only now: an index that is up to date
        // does not load the module.
        if (facts && !documentTextReaderAvailable())
            continue;
        DocumentRecord record{i, fileName, 0, 0, 0, DocumentStatus::Missing};
        bool stored = false;
        if (facts) {
            record.size = facts->size;
            record.mtime = facts->mtime;
            std::optional<DocumentContent> content = readDocumentText(file, &stop_);
            if (stop_)
                break;
            if (content) {
                const bool hasText = std::any_of(content->pages.begin(), content->pages.end(),
                                                 [](const std::string& p) { return !p.empty(); });
                record.status = hasText ? DocumentStatus::Indexed : DocumentStatus::NoText;
                record.pageCount = static_cast<int>(content->pages.size());
                stored = index->store(record, *content);
            } else {
                record.status = DocumentStatus::Unreadable;
            }
        }
        if (!stored)
            stored = index->storeWithoutContent(record);
        changed = changed || stored;
        if (stored)
            post([this] { emit updated(); });
    }
    // Entries of documents the table no longer names.
    for (const DocumentRecord& r : index->documents()) {
        if (r.id < 0 || r.id >= kStateCount)
            index->remove(r.id);
    }
    if (changed && !stop_)
        index->optimize();
    if (!stop_)
        complete_ = true;
    post([this] {
        emit progress(kStateCount, kStateCount, QString());
        emit finished();
    });
}

SearchResults SearchService::search(const QString& text)
{
    SearchResults results;
    results.query = text;
    results.complete = complete_;
    results.indexAvailable = available_;
    if (!ready_)
        return results;
    if (!reader_) {
        reader_ = SearchIndex::open(toPath(indexFile_), SearchIndex::Mode::Read);
        if (!reader_)
            return results;
    }

    for (const DocumentRecord& r : reader_->documents()) {
        if (r.id >= 0 && r.id < kStateCount && r.status != DocumentStatus::Indexed)
            results.unsearchable.append(r.id);
    }
    const Query query = parseQuery(text.toStdString());
    const std::optional<IndexSearchResult> found = reader_->search(query, kMaxHitsPerState);
    if (!found) {
        // A damaged file: the next start() builds a new one.
        reader_.reset();
        damaged_ = true;
        results.complete = false;
        if (!isIndexing())
            start(folder_);
        return results;
    }
    for (const IndexDocumentHits& d : found->documents) {
        if (d.document < 0 || d.document >= kStateCount)
            continue;
        StateResults state;
        state.state = d.document;
        state.stateName = fromUtf8(kStates[static_cast<std::size_t>(d.document)].name);
        state.count = d.pageCount;
        for (const IndexHit& h : d.hits)
            state.hits.append({d.document, h.page, fromUtf8(h.heading), fromUtf8(h.snippet), h.matches});
        results.states.append(std::move(state));
    }
    return results;
}

} // namespace perimax::search
