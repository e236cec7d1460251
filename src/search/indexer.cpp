#include "search/indexer.h"

#include <algorithm>
#include <limits>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include "core/codes.h"
#include "core/documents.h"
#include "core/failure_cause.h"
#include "core/official_documents.h"
#include "core/utf8_path.h"
#include "search/pdf_text.h"
#include "search/search_index.h"

namespace perimax::search {
namespace {

std::filesystem::path toPath(const QString& file)
{
    return pathFromUtf8(file.toStdString());
}

// A code's file as opening finds it: the user's own first. Empty for a
// code without one.
QString codeFile(const QString& folder, const QString& userFolder, int id)
{
    const DocumentFolders folders{
        toPath(folder), userFolder.isEmpty() ? std::filesystem::path() : toPath(userFolder)};
    const std::optional<std::filesystem::path> file =
        resolveCodeDocument(folders, id, [](const std::filesystem::path& candidate) {
            std::error_code ec;
            return std::filesystem::is_regular_file(candidate, ec);
        });
    return file ? QString::fromStdString(utf8FromPath(*file)) : QString();
}

} // namespace

Indexer::Indexer(const QString& indexFile, QObject* parent) : QObject(parent), indexFile_(indexFile)
{ }

Indexer::~Indexer()
{
    stop();
}

void Indexer::start(const QString& documentFolder, const QString& userFolder)
{
    stop();
    folder_ = documentFolder;
    userFolder_ = userFolder;
    refreshPending_ = false;
    watchFolder();
    launch(false);
}

void Indexer::launch(bool refresh)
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
    emit started();
    const QString folder = folder_;
    const QString userFolder = userFolder_;
    const int generation = ++generation_;
    running_ = true;
    thread_ = QThread::create([this, folder, userFolder, rebuild, refresh, generation] {
        run(folder, userFolder, rebuild, refresh, generation);
    });
    thread_->start(QThread::LowPriority);
}

void Indexer::watchFolder()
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
        connect(settle_, &QTimer::timeout, this, &Indexer::refresh);
    }
    settle_->stop();
    const QStringList watched = watcher_->files() + watcher_->directories();
    if (!watched.isEmpty())
        watcher_->removePaths(watched);
    watchFiles();
}

void Indexer::watchFiles()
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
    for (int i = 0; i < kCodeCount; ++i) {
        const QString file = codeFile(folder_, userFolder_, i);
        if (QFileInfo(file).isFile())
            files << file;
    }
    if (!files.isEmpty())
        watcher_->addPaths(files);
}

void Indexer::refreshSoon()
{
    if (settle_ && !settle_->isActive())
        settle_->start();
}

void Indexer::refreshNow()
{
    if (settle_)
        settle_->stop();
    refresh();
}

void Indexer::refresh()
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

void Indexer::indexingEnded(int generation)
{
    const bool current = generation == generation_ && thread_;
    if (current)
        running_ = false;
    emit progress(kCodeCount, kCodeCount, QString());
    emit finished();
    if (current && refreshPending_ && generation == generation_) {
        refreshPending_ = false;
        refresh();
    }
}

bool Indexer::isIndexing() const
{
    // Until its end is told: the thread runs on for a moment after it
    // posted that, and what waits for the end must not see it as done
    // before it hears of it.
    return thread_ && running_;
}

void Indexer::stop()
{
    if (!thread_)
        return;
    stop_ = true;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    running_ = false;
}

void Indexer::post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void Indexer::run(const QString& folder, const QString& userFolder, bool rebuild, bool refresh,
                  int generation)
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
    // Each code by its id, which is what the index keys it by.
    for (int i = 0; i < kCodeCount && !stop_; ++i) {
        const QString name = QString::fromUtf8(codeName(i));
        // A refresh names only the codes it reads.
        if (!refresh)
            post([this, i, name] { emit progress(i, kCodeCount, name); });

        // The whole path: a code that moves between the two folders is read anew.
        const QString file = codeFile(folder, userFolder, i);
        const std::string fileName = file.toStdString();
        const std::optional<FileFacts> facts = readFileFacts(toPath(file));
        if (!needsIndexing(index->document(i), fileName, facts))
            continue;
        if (refresh)
            post([this, i, name] { emit progress(i, kCodeCount, name); });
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
                emit updated();
            });
    }
    // Entries of documents the table no longer names.
    for (const DocumentRecord& r : index->documents()) {
        if (!codeAt(r.id))
            index->remove(r.id);
    }
    // Merging rewrites the whole index: not for a code or two.
    if (changed && !stop_ && !refresh)
        index->optimize();
    if (!stop_)
        complete_ = true;
    // Closed before the end is told: the last connection to close writes
    // the journal back and deletes it, and nobody should see the file change
    // after "finished".
    index.reset();
    post([this, generation] { indexingEnded(generation); });
}

SearchIndex* Indexer::reader()
{
    if (!ready_)
        return nullptr;
    if (!reader_)
        reader_ = SearchIndex::open(
            toPath(indexFile_), readOnly_ ? SearchIndex::Mode::ReadOnly : SearchIndex::Mode::Read);
    return reader_.get();
}

bool Indexer::isDocumentCurrent(int code)
{
    if (!codeAt(code) || folder_.isEmpty())
        return true;
    SearchIndex* index = reader();
    if (!index)
        return true;
    const QString file = codeFile(folder_, userFolder_, code);
    return !needsIndexing(index->document(code), file.toStdString(), readFileFacts(toPath(file)));
}

std::optional<DocumentRecord> Indexer::documentRecord(int code)
{
    if (!codeAt(code))
        return std::nullopt;
    const auto stored = std::find_if(records_.begin(), records_.end(),
                                     [code](const DocumentRecord& r) { return r.id == code; });
    if (stored == records_.end())
        return std::nullopt;
    std::optional<DocumentRecord> record = *stored;
    // An entry of another file, or of this one before it changed, says
    // nothing of the file in use.
    const QString file = documentFile(code);
    if (needsIndexing(record, file.toStdString(), readFileFacts(toPath(file))))
        return std::nullopt;
    return record;
}

QString Indexer::documentFile(int code) const
{
    if (folder_.isEmpty())
        return {};
    return codeFile(folder_, userFolder_, code);
}

void Indexer::indexDamaged()
{
    // The next start() builds a new file.
    reader_.reset();
    damaged_ = true;
    if (!isIndexing())
        start(folder_, userFolder_);
}

} // namespace perimax::search
