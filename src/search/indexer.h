#pragma once
// Keeps the full-text index in the user's cache folder up to date: reads
// the codes in a background thread, follows the document folders while the
// program runs, and holds what the index says of each code. Searching and
// comparing read the index through its connection (reader()).
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "search/search_index.h"

class QFileSystemWatcher;
class QThread;
class QTimer;

namespace perimax::search {

class Indexer : public QObject {
    Q_OBJECT
public:
    // Quiet time after the last change in the document folder before the
    // changed codes are read: a copy arrives in many writes.
    static constexpr int kSettleMs = 500;

    explicit Indexer(const QString& indexFile, QObject* parent = nullptr);
    ~Indexer() override; // stops indexing and waits for it

    QString indexFile() const { return indexFile_; }
    // Why the index is not available, or cannot be brought up to date (a
    // folder that cannot be written): the file or folder and the cause.
    // Empty while there is none.
    QString indexProblem() const { return indexProblem_; }

    // Brings the index up to date with the codes in a background thread and
    // returns at once: each code's file as resolveCodeDocument finds it,
    // the one in `userFolder` (official texts the user read in) before the
    // one in `documentFolder` (the program's "Gesetze" folder). Call after
    // the window is shown. Calling again restarts. From then on both folders
    // are watched: a code changed, added or removed is read again (only that
    // one) a moment after the last change.
    void start(const QString& documentFolder, const QString& userFolder = QString());
    bool isIndexing() const;
    // False once indexing found that the index file cannot be opened at all.
    bool isIndexAvailable() const { return available_; }
    // The last run saw every code.
    bool isComplete() const { return complete_; }
    // The index may be read (indexing has checked the file).
    bool isReady() const { return ready_; }
    // Whole, but in a folder that cannot be written: read as it is.
    bool isReadOnly() const { return readOnly_; }
    // Stops indexing and waits for the thread; what was stored stays.
    void stop();
    // Reads what changed in the document folder, after the quiet time.
    void refreshSoon();
    // The same at once: the program itself has just put a code in place.
    void refreshNow();

    // The index for searching, on the user-interface thread; null before
    // indexing has checked the file, or when it cannot be opened.
    SearchIndex* reader();
    // A search failed on the stored file: it is built anew.
    void indexDamaged();

    // Whether a code's file is still the one the index holds (same size
    // and time; missing when the index has it missing). True before there
    // is anything to compare with.
    bool isDocumentCurrent(int code);
    // What the index holds of a code's file: its status, whether it is the
    // sample, its date of issue. Nothing before it has been read, or when
    // the file changed since.
    std::optional<DocumentRecord> documentRecord(int code);
    // The file a code is read from now.
    QString documentFile(int code) const;

    // What the indexer reads a code's text with: the file and a flag that
    // asks it to give up (then, or for a file it cannot read, nothing).
    using DocumentReader = std::function<std::optional<DocumentContent>(
        const QString& file, const std::atomic<bool>* stop)>;
    // The PDF module beside the program (readDocumentText) unless another
    // reader is given before start().
    void setDocumentReader(DocumentReader reader) { documentReader_ = std::move(reader); }
    // Whether indexing splits the codes into provisions (on unless the
    // benchmark measures what it costs). Takes effect with the next start().
    void setSplitProvisions(bool on) { splitProvisions_ = on; }

signals:
    // A run begins: what was made of the index before may be old.
    void started();
    // Before each document, and once more at the end with done == total.
    void progress(int done, int total, const QString& codeName);
    // A document's entry in the index changed: a search shown may be redone.
    void updated();
    // Indexing has ended (all documents seen, or stopped).
    void finished();

private:
    void launch(bool refresh);
    void run(const QString& folder, const QString& userFolder, bool rebuild, bool refresh,
             int generation);
    void post(std::function<void()> fn);
    void indexingEnded(int generation);
    void watchFolder();
    void watchFiles();
    void refresh();

    QString indexFile_;
    QString folder_;
    QString userFolder_;
    QThread* thread_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ready_{false}; // the writer has checked the file
    std::atomic<bool> complete_{false}; // the last run saw every document
    std::atomic<bool> available_{true};
    // The index is whole but its folder cannot be written: searched as it is.
    std::atomic<bool> readOnly_{false};
    QString indexProblem_; // of the user-interface thread
    bool damaged_ = false; // a search failed on the stored file
    std::unique_ptr<SearchIndex> reader_;
    // The index's entries of the codes as the indexer last saw them.
    std::vector<DocumentRecord> records_;
    std::atomic<bool> splitProvisions_{true};
    DocumentReader documentReader_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settle_ = nullptr;
    bool refreshPending_ = false; // a change came while indexing ran
    int generation_ = 0; // of the last run started
    bool running_ = false; // it has not reported its end yet
};

} // namespace perimax::search
