#pragma once
// Search across all sixteen codes: keeps the full-text index in the user's
// cache folder up to date in a background thread, follows the document
// folder while the program runs, and answers queries on the calling
// (user-interface) thread.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QObject>
#include <QString>

#include "search/comparison.h"
#include "search/provisions.h"
#include "search/search_index.h"

class QFileSystemWatcher;
class QThread;
class QTimer;

namespace perimax::search {

class SearchIndex;

// Shown beside a state whose document could not be searched.
inline const QString kNotSearchableText = QStringLiteral("nicht durchsuchbar");

struct SearchHit {
    int state = 0; // index in kStates
    int page = 0; // 0-based, as QPdfDocument counts; shown as page + 1
    QString heading; // nearest section heading before the hit; may be empty
    QString snippet; // text around the hit; hits between QChar(1) and QChar(2)
    int matches = 0; // places on the page where a term occurs
    int shownPage() const { return page + 1; }
};

struct StateResults {
    int state = 0;
    QString stateName;
    int count = 0; // pages with hits in this code
    QList<SearchHit> hits; // in page order; at most SearchService::kMaxHitsPerState
};

struct SearchResults {
    QString query;
    QList<StateResults> states; // table order; only states with hits
    QList<int> unsearchable; // states whose document is missing, unreadable or without text
    bool complete = false; // false: indexing still runs, more hits may come
    bool indexAvailable = true; // false: the index file cannot be opened at all
    // Why the index is not available, or cannot be brought up to date (a
    // folder that cannot be written): the file or folder and the cause.
    QString indexProblem;
    int totalCount() const;
};

// The snippet as rich text: escaped, hits in <b>.
QString snippetToHtml(const QString& snippet);

class SearchService : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxHitsPerState = 200;
    // Quiet time after the last change in the document folder before the
    // changed codes are read: a copy arrives in many writes.
    static constexpr int kSettleMs = 500;

    // The index lives in $XDG_CACHE_HOME/Tolvane/Perimax2016/search.sqlite.
    explicit SearchService(QObject* parent = nullptr);
    // Tests and the benchmark give their own file.
    explicit SearchService(const QString& indexFile, QObject* parent = nullptr);
    ~SearchService() override; // stops indexing and waits for it

    static QString defaultIndexFile();
    QString indexFile() const { return indexFile_; }
    // See SearchResults::indexProblem; empty while there is none.
    QString indexProblem() const { return indexProblem_; }

    // Brings the index up to date with the codes in a background thread and
    // returns at once: each state's file as resolveStateDocument finds it,
    // the one in `userFolder` (official texts the user read in) before the
    // one in `documentFolder` (the program's "Gesetze" folder). Call after
    // the window is shown. Calling again restarts. From then on both folders
    // are watched: a code changed, added or removed is read again (only that
    // one) a moment after the last change.
    void start(const QString& documentFolder, const QString& userFolder = QString());
    bool isIndexing() const;
    // False once indexing found that the index file cannot be opened at all:
    // searches then find nothing and say so (SearchResults::indexAvailable).
    bool isIndexAvailable() const { return available_; }
    // Stops indexing and waits for the thread; what was stored stays.
    void stop();

    // Searches what is indexed so far. Words must all occur on a page; text
    // in double quotes is one phrase; case does not matter; any fragment of
    // a word matches. Never throws; an empty or blank query finds nothing.
    SearchResults search(const QString& text);
    // The same in parts, so that the first hits show at once: the states
    // from `firstState` on, in table order, up to the first at which
    // `enoughHits` hits are gathered. `nextState` gets the state to go on
    // with; kStateCount once every state is searched.
    SearchResults searchPart(const QString& text, int firstState, int enoughHits, int* nextState);

    // Whether `state`'s file is still the one the index holds (same size
    // and time; missing when the index has it missing). True before there
    // is anything to compare with.
    bool isDocumentCurrent(int state);

    // One provision across all sixteen codes, from what is indexed so far:
    // `input` is a topic ("Abstandsflächen") or a provision of one state
    // ("Art. 6 BayBO", "§ 5 NBauO"). Nothing when there is no index to ask.
    // The word counts comparisons need (some MB) are made only for a user
    // who compares: this makes them in the background now and after each
    // indexing run from here on. Without it the first comparison makes them.
    void prepareComparisons();
    // Lets go of them (and stops making them) until the next
    // prepareComparisons() or comparison: for a user who has closed the
    // comparison.
    void releaseComparisons();
    bool comparisonsPrepared() const { return corpus_ != nullptr; }
    std::optional<Comparison> compare(const QString& input);
    // The same for a provision picked from a code (its id in the index).
    std::optional<Comparison> compareWith(std::int64_t provisionId);
    // A state's provisions in the order of the code (for choosing by hand).
    std::vector<Provision> provisions(int state);
    std::optional<Provision> provision(std::int64_t id);
    // The page of a provision on which `phrase` stands (a paragraph's first
    // words); its first page when the index cannot tell.
    int pageOf(int state, const Provision& provision, const QString& phrase);
    // Reads what changed in the document folder, after the quiet time.
    void refreshSoon();
    // The same at once: the program itself has just put a code in place.
    void refreshNow();

    // What the index holds of a state's file: its status, whether it is
    // the sample, its date of issue. Nothing before it has been read.
    std::optional<DocumentRecord> documentRecord(int state);
    // The file a state's code is read from now.
    QString documentFile(int state) const;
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
    // Before each document, and once more at the end with done == total.
    void progress(int done, int total, const QString& stateName);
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
    SearchIndex* reader();
    void indexDamaged();
    const ProvisionCorpus& corpus(); // of the open reader
    // Frees word counts no longer wanted and hands the memory back.
    static void giveBack(std::shared_ptr<const ProvisionCorpus> corpus);
    std::optional<Comparison> checked(std::optional<Comparison> comparison);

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
    // All provisions folded, with their word counts: made once comparisons
    // are asked for (by the indexer after its run, by a thread of their own,
    // or on first use), dropped when a code changes.
    std::shared_ptr<const ProvisionCorpus> corpus_;
    std::atomic<bool> wantCorpus_{false};
    QThread* corpusThread_ = nullptr;
    std::atomic<bool> splitProvisions_{true};
    DocumentReader documentReader_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settle_ = nullptr;
    bool refreshPending_ = false; // a change came while indexing ran
    int generation_ = 0; // of the last run started
    bool running_ = false; // it has not reported its end yet
};

} // namespace perimax::search
