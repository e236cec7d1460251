#include "search/search_service.h"

#include <algorithm>
#include <limits>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include "core/documents.h"
#include "core/failure_cause.h"
#include "core/official_documents.h"
#include "core/utf8_path.h"
#include "search/comparison.h"
#include "search/pdf_text.h"
#include "search/query.h"
#include "search/search_index.h"

namespace perimax::search {
namespace {

std::filesystem::path toPath(const QString& file)
{
    return pathFromUtf8(file.toStdString());
}

// The state's file as opening finds it: the user's own first.
QString stateFile(const QString& folder, const QString& userFolder, int state)
{
    const DocumentFolders folders{
        toPath(folder), userFolder.isEmpty() ? std::filesystem::path() : toPath(userFolder)};
    const std::optional<std::filesystem::path> file =
        resolveStateDocument(folders, state, [](const std::filesystem::path& candidate) {
            std::error_code ec;
            return std::filesystem::is_regular_file(candidate, ec);
        });
    return file ? QString::fromStdString(utf8FromPath(*file)) : QString();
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

SearchService::SearchService(QObject* parent) : SearchService(defaultIndexFile(), parent)
{ }

SearchService::SearchService(const QString& indexFile, QObject* parent)
    : QObject(parent), indexFile_(indexFile)
{ }

SearchService::~SearchService()
{
    stop();
    // Its end would have deleted it through this object's event queue.
    if (corpusThread_) {
        corpusThread_->wait();
        delete corpusThread_;
    }
}

QString SearchService::defaultIndexFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
        QLatin1String("/Tolvane/Perimax2016/search.sqlite");
}

void SearchService::start(const QString& documentFolder, const QString& userFolder)
{
    stop();
    folder_ = documentFolder;
    userFolder_ = userFolder;
    refreshPending_ = false;
    watchFolder();
    launch(false);
}

void SearchService::launch(bool refresh)
{
    stop_ = false;
    complete_ = false;
    available_ = true;
    // A search that failed on the stored file asks for a new one; the
    // reader lets go of it first.
    const bool rebuild = damaged_;
    damaged_ = false;
    if (rebuild || !refresh) {
        reader_.reset();
        ready_ = false;
    }
    corpus_.reset();
    const QString folder = folder_;
    const QString userFolder = userFolder_;
    const int generation = ++generation_;
    running_ = true;
    thread_ = QThread::create([this, folder, userFolder, rebuild, refresh, generation] {
        run(folder, userFolder, rebuild, refresh, generation);
    });
    thread_->start(QThread::LowPriority);
}

void SearchService::watchFolder()
{
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(this);
        settle_ = new QTimer(this);
        settle_->setSingleShot(true);
        settle_->setInterval(kSettleMs);
        // Every change starts the quiet time again: a burst is read once.
        connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_,
                qOverload<>(&QTimer::start));
        connect(watcher_, &QFileSystemWatcher::fileChanged, settle_, qOverload<>(&QTimer::start));
        connect(settle_, &QTimer::timeout, this, &SearchService::refresh);
    }
    settle_->stop();
    const QStringList watched = watcher_->files() + watcher_->directories();
    if (!watched.isEmpty())
        watcher_->removePaths(watched);
    watchFiles();
}

void SearchService::watchFiles()
{
    // The folders tell of files added, removed or renamed over; the files
    // themselves of writes in place. The user's folder may come only with
    // the first code read in.
    for (const QString& folder : {folder_, userFolder_}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir() &&
            !watcher_->directories().contains(folder))
            watcher_->addPath(folder);
    }
    // A file replaced by rename is a new inode, and the old one's watch
    // went with it: watch what is there now.
    if (!watcher_->files().isEmpty())
        watcher_->removePaths(watcher_->files());
    QStringList files;
    for (int i = 0; i < kStateCount; ++i) {
        const QString file = stateFile(folder_, userFolder_, i);
        if (QFileInfo(file).isFile())
            files << file;
    }
    if (!files.isEmpty())
        watcher_->addPaths(files);
}

void SearchService::refreshSoon()
{
    if (settle_ && !settle_->isActive())
        settle_->start();
}

void SearchService::refreshNow()
{
    if (settle_)
        settle_->stop();
    refresh();
}

void SearchService::refresh()
{
    if (folder_.isEmpty())
        return;
    watchFiles();
    if (thread_ && running_) {
        refreshPending_ = true;
        return;
    }
    // The last run is past its last step: waiting for it is short.
    stop();
    launch(true);
}

void SearchService::indexingEnded(int generation)
{
    const bool current = generation == generation_ && thread_;
    if (current)
        running_ = false;
    // Asked for while the run was past the point where it makes them.
    if (current && wantCorpus_ && !corpus_)
        prepareComparisons();
    emit progress(kStateCount, kStateCount, QString());
    emit finished();
    if (current && refreshPending_ && generation == generation_) {
        refreshPending_ = false;
        refresh();
    }
}

bool SearchService::isIndexing() const
{
    return thread_ && thread_->isRunning();
}

void SearchService::stop()
{
    if (!thread_)
        return;
    stop_ = true;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    running_ = false;
}

void SearchService::post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void SearchService::run(const QString& folder, const QString& userFolder, bool rebuild,
                        bool refresh, int generation)
{
    if (rebuild)
        SearchIndex::removeFiles(toPath(indexFile_));
    std::string why;
    auto index = SearchIndex::open(toPath(indexFile_), SearchIndex::Mode::Write, &why);
    if (!index) {
        const std::filesystem::path folderPath = toPath(QFileInfo(indexFile_).absolutePath());
        const std::string problem = writeProblem(folderPath);
        const QString folderName = QDir::toNativeSeparators(QFileInfo(indexFile_).absolutePath());
        // A whole index where nothing can be written is searched as it is.
        std::unique_ptr<SearchIndex> whole = problem.empty()
            ? nullptr
            : SearchIndex::open(toPath(indexFile_), SearchIndex::Mode::ReadOnly);
        QString text;
        if (whole) {
            text = QStringLiteral("Der Suchindex im Ordner „%1“ kann nicht aktualisiert werden "
                                  "(%2); gesucht wird in seinem letzten Stand.")
                       .arg(folderName, QString::fromStdString(problem));
            readOnly_ = true;
            ready_ = true;
        } else if (!problem.empty()) {
            text = QStringLiteral("Der Suchindex kann im Ordner „%1“ nicht angelegt werden (%2).")
                       .arg(folderName, QString::fromStdString(problem));
        } else {
            text = QStringLiteral("Die Datei „%1“ kann nicht als Suchindex geöffnet werden (%2).")
                       .arg(QDir::toNativeSeparators(indexFile_), QString::fromStdString(why));
        }
        available_ = whole != nullptr;
        complete_ = true;
        post([this, text, records = whole ? whole->documents() : std::vector<DocumentRecord>{},
              generation] {
            if (generation != generation_)
                return;
            indexProblem_ = text;
            records_ = records;
        });
        post([this, generation] { indexingEnded(generation); });
        return;
    }
    readOnly_ = false;
    post([this, generation] {
        if (generation == generation_)
            indexProblem_.clear();
    });
    ready_ = true;
    // What the window shows of each code comes from here, so that it need
    // not open the index on its own thread just for that.
    post([this, records = index->documents(), generation] {
        if (generation == generation_)
            records_ = records;
    });

    bool changed = false;
    for (int i = 0; i < kStateCount && !stop_; ++i) {
        const State& doc = kStates[static_cast<std::size_t>(i)];
        const QString name = QString::fromUtf8(doc.name);
        // A refresh names only the codes it reads.
        if (!refresh)
            post([this, i, name] { emit progress(i, kStateCount, name); });

        // The whole path: a code that moves between the two folders is read anew.
        const QString file = stateFile(folder, userFolder, i);
        const std::string fileName = file.toStdString();
        const std::optional<FileFacts> facts = readFileFacts(toPath(file));
        if (!needsIndexing(index->document(i), fileName, facts))
            continue;
        if (refresh)
            post([this, i, name] { emit progress(i, kStateCount, name); });
        // Without the PDF module nothing is recorded, so that the code is
        // read once it is back. Asked only now: an index that is up to date
        // does not load the module.
        if (facts && !documentReader_ && !documentTextReaderAvailable())
            continue;
        DocumentRecord record;
        record.id = i;
        record.fileName = fileName;
        bool stored = false;
        if (facts) {
            record.size = facts->size;
            record.mtime = facts->mtime;
            std::optional<DocumentContent> content =
                documentReader_ ? documentReader_(file, &stop_) : readDocumentText(file, &stop_);
            if (stop_)
                break;
            if (content) {
                record.sample = content->sample;
                record.issued = content->issued;
                const bool hasText = std::any_of(content->pages.begin(), content->pages.end(),
                                                 [](const std::string& p) { return !p.empty(); });
                record.status = hasText ? DocumentStatus::Indexed : DocumentStatus::NoText;
                record.pageCount = static_cast<int>(content->pages.size());
                stored = index->store(record, *content,
                                      splitProvisions_ ? Provisions::Split : Provisions::Skip);
            } else {
                record.status = DocumentStatus::Unreadable;
            }
        }
        if (!stored)
            stored = index->storeWithoutContent(record);
        changed = changed || stored;
        if (stored)
            post([this, records = index->documents()] {
                records_ = records;
                corpus_.reset();
                emit updated();
            });
    }
    // Entries of documents the table no longer names.
    for (const DocumentRecord& r : index->documents()) {
        if (r.id < 0 || r.id >= kStateCount)
            index->remove(r.id);
    }
    // Merging rewrites the whole index: not for a code or two.
    if (changed && !stop_ && !refresh)
        index->optimize();
    if (!stop_)
        complete_ = true;
    if (!stop_ && wantCorpus_) {
        // Made here, off the user-interface thread, so that the first
        // comparison does not wait for it.
        std::shared_ptr<const ProvisionCorpus> corpus =
            std::make_shared<const ProvisionCorpus>(index->provisionCorpus());
        post([this, corpus, generation]() mutable {
            if (generation == generation_ && wantCorpus_)
                corpus_ = std::move(corpus);
            else
                giveBack(std::move(corpus));
        });
    }
    // Closed before the end is told: the last connection to close writes
    // the journal back and deletes it, and nobody should see the file change
    // after "finished".
    index.reset();
    post([this, generation] { indexingEnded(generation); });
}

SearchIndex* SearchService::reader()
{
    if (!ready_)
        return nullptr;
    if (!reader_)
        reader_ = SearchIndex::open(
            toPath(indexFile_), readOnly_ ? SearchIndex::Mode::ReadOnly : SearchIndex::Mode::Read);
    return reader_.get();
}

bool SearchService::isDocumentCurrent(int state)
{
    if (state < 0 || state >= kStateCount || folder_.isEmpty())
        return true;
    SearchIndex* index = reader();
    if (!index)
        return true;
    const QString file = stateFile(folder_, userFolder_, state);
    return !needsIndexing(index->document(state), file.toStdString(), readFileFacts(toPath(file)));
}

std::optional<DocumentRecord> SearchService::documentRecord(int state)
{
    if (state < 0 || state >= kStateCount)
        return std::nullopt;
    const auto stored = std::find_if(records_.begin(), records_.end(),
                                     [state](const DocumentRecord& r) { return r.id == state; });
    if (stored == records_.end())
        return std::nullopt;
    std::optional<DocumentRecord> record = *stored;
    // An entry of another file, or of this one before it changed, says
    // nothing of the file in use.
    const QString file = documentFile(state);
    if (needsIndexing(record, file.toStdString(), readFileFacts(toPath(file))))
        return std::nullopt;
    return record;
}

QString SearchService::documentFile(int state) const
{
    if (state < 0 || state >= kStateCount || folder_.isEmpty())
        return {};
    return stateFile(folder_, userFolder_, state);
}

SearchResults SearchService::search(const QString& text)
{
    int next = 0;
    return searchPart(text, 0, std::numeric_limits<int>::max(), &next);
}

SearchResults SearchService::searchPart(const QString& text, int firstState, int enoughHits,
                                        int* nextState)
{
    *nextState = kStateCount;
    SearchResults results;
    results.query = text;
    results.complete = complete_;
    results.indexAvailable = available_;
    results.indexProblem = indexProblem_;
    if (!reader())
        return results;

    for (const DocumentRecord& r : reader_->documents()) {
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
            reader_->search(query, kMaxHitsPerState, state, last);
        if (!found) {
            indexDamaged();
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

void SearchService::indexDamaged()
{
    // The next start() builds a new file.
    reader_.reset();
    corpus_.reset();
    damaged_ = true;
    if (!isIndexing())
        start(folder_, userFolder_);
}

std::optional<Comparison> SearchService::checked(std::optional<Comparison> comparison)
{
    if (!comparison)
        indexDamaged();
    return comparison;
}

void SearchService::prepareComparisons()
{
    wantCorpus_ = true;
    // While indexing runs, its end makes them.
    if (corpus_ || corpusThread_ || running_ || !ready_)
        return;
    const QString file = indexFile_;
    const int generation = generation_;
    corpusThread_ = QThread::create([this, file, generation] {
        const std::unique_ptr<SearchIndex> index =
            SearchIndex::open(toPath(file), SearchIndex::Mode::Read);
        if (!index)
            return;
        auto corpus = std::make_shared<const ProvisionCorpus>(index->provisionCorpus());
        post([this, corpus, generation]() mutable {
            if (generation == generation_ && !corpus_ && wantCorpus_)
                corpus_ = std::move(corpus);
            else
                giveBack(std::move(corpus));
        });
    });
    connect(corpusThread_, &QThread::finished, this, [this] {
        corpusThread_->deleteLater();
        corpusThread_ = nullptr;
    });
    corpusThread_->start(QThread::LowPriority);
}

void SearchService::releaseComparisons()
{
    wantCorpus_ = false;
    giveBack(std::move(corpus_));
}

void SearchService::giveBack(std::shared_ptr<const ProvisionCorpus> corpus)
{
    if (!corpus || corpus.use_count() > 1)
        return;
    corpus.reset();
#ifdef __GLIBC__
    // glibc keeps freed memory for the process, scattered among what is
    // still in use and in the arenas of the threads that made the counts:
    // without this the system would see none of the word counts come back.
    malloc_trim(0);
#endif
}

const ProvisionCorpus& SearchService::corpus()
{
    if (!corpus_)
        corpus_ = std::make_shared<const ProvisionCorpus>(reader_->provisionCorpus());
    return *corpus_;
}

std::optional<Comparison> SearchService::compare(const QString& input)
{
    SearchIndex* index = reader();
    if (!index)
        return std::nullopt;
    const std::string text = input.simplified().toStdString();
    if (const std::optional<ProvisionReference> ref = parseProvisionReference(text)) {
        std::vector<Provision> named;
        std::string missing;
        for (const std::string& number : ref->numbers) {
            if (std::optional<Provision> p = index->findProvision(ref->document, number))
                named.push_back(std::move(*p));
            else if (missing.empty())
                missing = number;
        }
        const std::string code = codeReferenceName(ref->document);
        if (named.empty()) {
            // A number the code does not have: said so, not a row of "keine".
            Comparison none;
            none.topic = text;
            for (int i = 0; i < kStateCount; ++i)
                none.states.push_back({i, {}});
            none.notice = "Die " + code + " hat keinen " + missing + ".";
            return none;
        }
        std::string name =
            named.size() == 1 ? provisionName(ref->document, named.front().number) : text;
        std::optional<Comparison> c =
            checked(compareProvisions(*index, named, corpus(), std::move(name)));
        if (c && !missing.empty())
            c->notice = "Die " + code + " hat keinen " + missing + ".";
        return c;
    }
    return checked(compareTopic(*index, text, corpus()));
}

std::optional<Comparison> SearchService::compareWith(std::int64_t provisionId)
{
    SearchIndex* index = reader();
    if (!index)
        return std::nullopt;
    const std::optional<Provision> p = index->provision(provisionId);
    if (!p)
        return std::nullopt;
    const std::string name = provisionName(p->document, p->number);
    return checked(compareProvisions(*index, {*p}, corpus(), name));
}

std::vector<Provision> SearchService::provisions(int state)
{
    SearchIndex* index = reader();
    return index ? index->provisions(state) : std::vector<Provision>{};
}

int SearchService::pageOf(int state, const Provision& provision, const QString& phrase)
{
    SearchIndex* index = reader();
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

std::optional<Provision> SearchService::provision(std::int64_t id)
{
    SearchIndex* index = reader();
    return index ? index->provision(id) : std::nullopt;
}

} // namespace perimax::search
