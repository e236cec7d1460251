/*
 * Keeps the word counts of all provisions (a shared ProvisionCorpus) that comparisons need, and
 * answers comparisons from the indexer's open reader. The counts are built either on a
 * low-priority thread by prepare(), which opens its own SearchIndex on the index file, or
 * synchronously by corpus() on first use. generation_ rises whenever the indexer starts or
 * updates, and a result from an older generation is given back on arrival. The thread's finished
 * handler then starts a new build while the counts are still wanted. release() clears wanted_, so
 * that no result is accepted until prepare() sets it again.
 */
#include "search/comparer.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QThread>

#include "core/states.h"
#include "core/utf8_path.h"
#include "search/indexer.h"
#include "search/provision_corpus.h"
#include "search/references.h"
#include "search/search_index.h"

namespace perimax::search {

Comparer::Comparer(Indexer& indexer, QObject* parent) : QObject(parent), indexer_(indexer)
{
    // Both start and update change the index content the counts were made from.
    connect(&indexer_, &Indexer::started, this, &Comparer::drop);
    connect(&indexer_, &Indexer::updated, this, &Comparer::drop);
    // Made after a run, off the user-interface thread, so that the first
    // comparison does not wait for them.
    connect(&indexer_, &Indexer::finished, this, [this] {
        // Only where prepare() was called since the last release() and nothing has been built yet.
        if (wanted_ && !corpus_)
            prepare();
    });
}

Comparer::~Comparer()
{
    // Its end would have deleted it through this object's event queue.
    if (thread_) {
        // A QThread must not be destroyed while it still runs, so the build is waited for first.
        thread_->wait();
        delete thread_;
    }
}

bool Comparer::isIndexing() const
{
    return indexer_.isIndexing();
}

void Comparer::drop()
{
    giveBack(std::move(corpus_));
    // Marks any build still in flight as stale, so its result is given back instead of being kept.
    ++generation_;
}

void Comparer::release()
{
    wanted_ = false;
    giveBack(std::move(corpus_));
}

void Comparer::giveBack(std::shared_ptr<const ProvisionCorpus> corpus)
{
    // While another shared_ptr still holds the counts, resetting this one frees nothing, so
    // trimming would gain nothing.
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

void Comparer::prepare()
{
    wanted_ = true;
    // While indexing runs, its end makes them.
    if (corpus_ || thread_ || indexer_.isIndexing() || !indexer_.isReady())
        return;
    const std::filesystem::path file = pathFromUtf8(indexer_.indexFile().toStdString());
    const SearchIndex::Mode mode =
        indexer_.isReadOnly() ? SearchIndex::Mode::ReadOnly : SearchIndex::Mode::Read;
    const int generation = generation_;
    // generation is captured at start; the corpus is handed to this object's thread through a
    // queued call, so corpus_ is written only there.
    thread_ = QThread::create([this, file, mode, generation] {
        const std::unique_ptr<SearchIndex> index = SearchIndex::open(file, mode);
        if (!index)
            return;
        auto corpus = std::make_shared<const ProvisionCorpus>(index->provisionCorpus());
        QMetaObject::invokeMethod(
            this,
            [this, corpus, generation]() mutable {
                // Accepted only if the index has not changed since, corpus() has not built one in
                // the meantime, and release() has not come in between.
                if (generation == generation_ && !corpus_ && wanted_)
                    corpus_ = std::move(corpus);
                else
                    giveBack(std::move(corpus));
            },
            Qt::QueuedConnection);
    });
    connect(thread_, &QThread::finished, this, [this, generation] {
        thread_->deleteLater();
        // Clearing thread_ lets the next prepare() start a new build.
        thread_ = nullptr;
        // The codes changed while they were made: made again.
        if (generation != generation_ && wanted_ && !corpus_)
            prepare();
    });
    thread_->start(QThread::LowPriority);
}

const ProvisionCorpus& Comparer::corpus()
{
    // Synchronous fallback on the caller's thread, used when no background build has delivered
    // yet.
    if (!corpus_)
        corpus_ = std::make_shared<const ProvisionCorpus>(indexer_.reader()->provisionCorpus());
    return *corpus_;
}

std::optional<Comparison> Comparer::checked(std::optional<Comparison> comparison)
{
    // compareTopic and compareProvisions return nothing when a provision they matched cannot be
    // read back from the index, which is taken as damage.
    if (!comparison) {
        drop();
        indexer_.indexDamaged();
    }
    return comparison;
}

std::optional<Comparison> Comparer::compare(const QString& input)
{
    SearchIndex* index = indexer_.reader();
    if (!index)
        return std::nullopt;
    // simplified() collapses whitespace, so the reference parser sees single spaces.
    const std::string text = input.simplified().toStdString();
    if (const std::optional<ProvisionReference> ref = parseProvisionReference(text)) {
        std::vector<Provision> named;
        std::string missing;
        // Numbers the code has are compared together; only the first missing one is kept, for the
        // notice.
        for (const std::string& number : ref->numbers) {
            if (std::optional<Provision> p = index->findProvision(ref->document, number))
                named.push_back(std::move(*p));
            else if (missing.empty())
                missing = number;
        }
        const std::string code = codeReferenceName(ref->document);
        // Every state gets an empty row and no matching is run at all.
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

std::optional<Comparison> Comparer::compareWith(std::int64_t provisionId)
{
    SearchIndex* index = indexer_.reader();
    if (!index)
        return std::nullopt;
    const std::optional<Provision> p = index->provision(provisionId);
    if (!p)
        return std::nullopt;
    const std::string name = provisionName(p->document, p->number);
    return checked(compareProvisions(*index, {*p}, corpus(), name));
}

std::vector<Provision> Comparer::provisions(int state)
{
    SearchIndex* index = indexer_.reader();
    return index ? index->provisions(state) : std::vector<Provision>{};
}

std::optional<Provision> Comparer::provision(std::int64_t id)
{
    SearchIndex* index = indexer_.reader();
    return index ? index->provision(id) : std::nullopt;
}

} // namespace perimax::search
