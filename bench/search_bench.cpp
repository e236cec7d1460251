// Search across all codes: indexing time, the longest pause of the event
// loop while indexing runs, index size against the extracted text, query
// times against pdfgrep over the same files, what splitting the codes into
// provisions adds to indexing, and comparing a provision across the codes.
//
//   search_bench [--documents DIR] [--debian DIR] [--runs N]
//
// Without --documents it has make_documents (beside this program) write the
// sample codes into a temporary folder, or, without it, writes sixteen codes
// of 100 pages of its own. --debian names a folder holding l2kurz.pdf and
// microtype-DE.pdf (texlive-lang-german's documentation, see
// tools/fetch_debian_pdfs.sh); without it the usual places are tried.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "bench/percentile.h"
#include "core/codes.h"
#include "core/documents.h"
#include "search/search_index.h"
#include "search/search_service.h"
#include "support/sample_codes.h"

using namespace perimax;
using namespace perimax::search;

namespace {

// Pages per code when the bench writes its own sixteen sample codes.
constexpr int kSamplePages = 100;

using bench::percentile;

QString stateName(int i)
{
    return QString::fromUtf8(kStates[static_cast<std::size_t>(i)].name.data());
}
// The file name that code i is expected under in the documents folder; it is used to write the
// samples here and to pick the files handed to pdfgrep.
QString fileName(int i)
{
    return QString::fromUtf8(kCodes[static_cast<std::size_t>(i)].fileName.data());
}

// One indexing run: its wall time in seconds and the longest gap between two ticks of the 5 ms
// timer.
struct IndexRun {
    double seconds = 0;
    double longestPauseMs = 0;
};

// Indexes the folder from scratch and waits, ticking a 5 ms timer on this
// thread to see how long the event loop is held up.
IndexRun indexFolder(SearchService& service, const QString& folder)
{
    IndexRun run;
    QEventLoop loop;
    QObject::connect(&service.indexer(), &search::Indexer::finished, &loop, &QEventLoop::quit);
    QElapsedTimer tick;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The gap since the previous tick (or since the start, for the first tick), so an event
        // loop that is never held up still reads about 5 ms; only a longer value shows a pause.
        run.longestPauseMs = std::max(run.longestPauseMs, tick.nsecsElapsed() / 1e6);
        tick.restart();
    });
    QElapsedTimer clock;
    clock.start();
    // tick starts just before the timer, so the first gap is measured from the timer's start.
    tick.start();
    timer.start();
    service.indexer().start(folder);
    loop.exec();
    timer.stop();
    // The time covers starting the indexer and the wait for finished, in seconds.
    run.seconds = clock.nsecsElapsed() / 1e9;
    // Stopped after each run, before a later call starts the indexer again on the same service.
    service.indexer().stop();
    return run;
}

struct IndexFigures {
    int pages = 0;
    double text = 0; // bytes of extracted text
    double size = 0; // bytes of index file
};

// Reads the figures from the index opened for reading; when it cannot be opened, all three stay
// zero and the ratios below print 0.
IndexFigures indexFigures(const QString& indexFile)
{
    IndexFigures f;
    const auto index = SearchIndex::open(indexFile.toStdString(), SearchIndex::Mode::Read);
    if (!index)
        return f;
    f.text = static_cast<double>(index->textBytes());
    // The size includes the SQLite write-ahead log beside the file, since written pages can sit
    // there before they reach the main file.
    f.size =
        static_cast<double>(QFileInfo(indexFile).size() + QFileInfo(indexFile + "-wal").size());
    for (const DocumentRecord& r : index->documents())
        f.pages += r.pageCount;
    return f;
}

// Processor time used by the calling thread alone, in ms, from the POSIX per-thread clock; work
// done on other threads is not counted.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall-clock times of a query; its processor times go to `cpu` (on a busy
// machine the two part).
std::vector<double> queryTimes(SearchService& service, const QString& query, int runs, int* pages,
                               std::vector<double>* cpu = nullptr)
{
    std::vector<double> ms;
    for (int k = 0; k < runs; ++k) {
        QElapsedTimer t;
        // The processor clock is read just before the wall clock starts, so both spans cover the
        // same search call.
        const double c0 = threadCpuMs();
        t.start();
        const SearchResults r = service.searcher().search(query);
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (cpu)
            cpu->push_back(threadCpuMs() - c0);
        *pages = r.totalCount();
    }
    return ms;
}

// pdfgrep -i over the files, whole process; the median of a few runs.
double pdfgrepMs(const QStringList& files, const QString& word, int runs, int* lines)
{
    std::vector<double> ms;
    for (int k = 0; k < runs; ++k) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // pdfgrep runs under a fixed UTF-8 locale, whatever the bench's own environment.
        env.insert("LC_ALL", "C.UTF-8");
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        // Each run is a whole process: start-up, then reading and searching every file;
        // --page-number prefixes each matching line with its page.
        p.start("pdfgrep", QStringList{"-i", "--page-number", word} + files);
        // A run longer than ten minutes gives -1 for the whole measurement, and the callers then
        // skip their ratio.
        if (!p.waitForFinished(600000))
            return -1;
        ms.push_back(t.nsecsElapsed() / 1e6);
        *lines = static_cast<int>(p.readAllStandardOutput().count('\n'));
    }
    // For three runs the median is the second-fastest: 0.5 × 2 + 0.5 gives index 1.
    return percentile(ms, 0.5);
}

// The file directly in the folder, or where the package puts it below.
QString debianFile(const QString& folder, const QString& name, const QString& sub)
{
    // Only the direct path is checked; otherwise the path below sub is returned whether it exists
    // or not.
    return QFile::exists(folder + "/" + name) ? folder + "/" + name
                                              : folder + "/" + sub + "/" + name;
}

QString findDebianFolder(const QString& given)
{
    // Candidates in order: the folder given, PERIMAX_DEBIAN_PDFS, debian-pdfs beside the program,
    // then the TeX Live documentation folder; empty entries, such as an unset variable, are
    // skipped.
    QStringList candidates;
    if (!given.isEmpty())
        candidates << given;
    candidates << qEnvironmentVariable("PERIMAX_DEBIAN_PDFS")
               << QCoreApplication::applicationDirPath() + "/debian-pdfs";
    candidates << "/usr/share/doc/texlive-doc/latex";
    for (const QString& c : candidates) {
        // A candidate counts only when both PDFs are found in it, each directly or in its package
        // subfolder; the first such candidate wins, and none gives an empty string.
        if (!c.isEmpty() && QFile::exists(debianFile(c, "l2kurz.pdf", "lshort-german")) &&
            QFile::exists(debianFile(c, "microtype-DE.pdf", "microtype-de")))
            return c;
    }
    return {};
}

// One table row, marked held when value ≤ target (or value ≥ target when lowerIsBetter is false)
// and MISSED otherwise.
void report(const char* label, double value, const char* unit, double target,
            bool lowerIsBetter = true)
{
    const bool held = lowerIsBetter ? value <= target : value >= target;
    std::printf("| %-58s | %10.3f %-3s | %8.3g | %s |\n", label, value, unit, target,
                held ? "held" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    // Keeps any platform already chosen and otherwise uses offscreen, so no display is needed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QString documents, debian;
    int runs = 200;
    const QStringList args = app.arguments();
    // A flag is read only when a value follows it, so a trailing flag is ignored; a --runs value
    // below 1, or one that is not a number, gives 1.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--documents")
            documents = args[++i];
        else if (args[i] == "--debian")
            debian = args[++i];
        else if (args[i] == "--runs")
            runs = std::max(1, args[++i].toInt());
    }

    QTemporaryDir work;
    const QString makeDocuments = QCoreApplication::applicationDirPath() + "/make_documents";
    // Sources of the codes, in order: the folder given; else the samples from make_documents when
    // that program exists beside this one; else sixteen PDFs written here.
    if (documents.isEmpty() && QFile::exists(makeDocuments)) {
        documents = work.filePath("Gesetze");
        QProcess make;
        make.start(makeDocuments, {documents});
        // Waits at most ten minutes; a timeout or a non-zero exit ends the bench with status 1.
        if (!make.waitForFinished(600000) || make.exitCode() != 0) {
            std::fprintf(stderr, "make_documents failed\n");
            return 1;
        }
        std::printf("Sample codes by make_documents\n");
    } else if (documents.isEmpty()) {
        documents = work.filePath("Gesetze");
        QDir().mkpath(documents);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 16; ++i) {
            // Code i gets kSamplePages pages headed with its state's name; any failed write ends
            // the bench with status 1.
            if (!writeSamplePdf(
                    documents + "/" + fileName(i),
                    sampleCodePages(1000 + i, kSamplePages, "Landesbauordnung " + stateName(i)))) {
                std::fprintf(stderr, "cannot write the sample codes\n");
                return 1;
            }
        }
        std::printf("Wrote 16 sample codes of %d pages in %.1f s\n", kSamplePages,
                    t.nsecsElapsed() / 1e9);
    }
    QStringList files;
    // Only the sixteen expected file names that exist go to pdfgrep; the indexer, however, is
    // pointed at the whole folder.
    for (int i = 0; i < 16; ++i) {
        if (QFile::exists(documents + "/" + fileName(i)))
            files << documents + "/" + fileName(i);
    }
    std::printf("Documents: %s (%lld files)\n", qPrintable(documents),
                static_cast<long long>(files.size()));

    const QString indexFile = work.filePath("cache/search.sqlite");
    SearchService service(indexFile);
    // The first run indexes from scratch; the second, on the same service and file, finds nothing
    // changed.
    const IndexRun cold = indexFolder(service, documents);
    const IndexRun warm = indexFolder(service, documents); // nothing changed: only checks
    const IndexFigures figures = indexFigures(indexFile);
    const double text = figures.text, size = figures.size;
    std::printf("Indexed %d pages, %.0f kB of text, index file %.0f kB\n\n", figures.pages,
                text / 1024, size / 1024);

    std::printf("| %-58s | %14s | %8s | %s |\n", "figure", "measured", "target", "");
    std::printf("|%s|%s|%s|%s|\n", std::string(60, '-').c_str(), std::string(16, '-').c_str(),
                std::string(10, '-').c_str(), "------");
    report("indexing all codes from scratch", cold.seconds, "s", 10);
    report("longest event-loop pause while indexing", cold.longestPauseMs, "ms", 50);
    report("checking an unchanged index at start", warm.seconds, "s", 1);
    // Without any text this prints 0, which meets the target.
    report("index size / extracted text", text > 0 ? size / text : 0, "x", 5);

    const QStringList queries = {
        "Abstandsfl", "brandschutz", "\"die Bauaufsichtsbehörde\"", "Stellplätze Rettungsweg",
        "der",        "zu"};
    std::vector<double> all, allCpu;
    // Each query is timed runs times, and its wall and processor times are also pooled for the two
    // summary rows.
    for (const QString& q : queries) {
        int pages = 0;
        std::vector<double> cpu;
        const std::vector<double> ms = queryTimes(service, q, runs, &pages, &cpu);
        all.insert(all.end(), ms.begin(), ms.end());
        allCpu.insert(allCpu.end(), cpu.begin(), cpu.end());
        const QByteArray label =
            QStringLiteral("query %1 (%2 pages), p95").arg(q).arg(pages).toUtf8();
        report(label.constData(), percentile(ms, 0.95), "ms", 30);
        const QByteArray cpuLabel =
            QStringLiteral("  the same, processor time of the thread, p95").toUtf8();
        report(cpuLabel.constData(), percentile(cpu, 0.95), "ms", 30);
    }
    report("all queries above, p95", percentile(all, 0.95), "ms", 30);
    report("all queries above, processor time, p95", percentile(allCpu, 0.95), "ms", 30);

    // Provisions: what splitting adds to indexing from scratch (runs with
    // and without, interleaved, fresh files), and comparing one provision
    // across the sixteen codes on the user-interface thread.
    constexpr int kSplitRounds = 3;
    std::vector<double> withSplit, withoutSplit;
    for (int k = 0; k < kSplitRounds; ++k) {
        // In each round the run without splitting comes first, and each run gets its own new index
        // file named after round and flag, so neither reads what the other wrote.
        for (const bool split : {false, true}) {
            SearchService s(
                work.filePath(QStringLiteral("cache/split-%1-%2.sqlite").arg(k).arg(split)));
            s.indexer().setSplitProvisions(split);
            (split ? withSplit : withoutSplit).push_back(indexFolder(s, documents).seconds);
        }
    }
    // The median of three rounds is the middle one; the target 1.25 lets splitting add up to a
    // quarter to indexing time.
    const double splitRatio = percentile(withSplit, 0.5) / percentile(withoutSplit, 0.5);
    std::printf("|%s|%s|%s|%s|\n", std::string(60, '-').c_str(), std::string(16, '-').c_str(),
                std::string(10, '-').c_str(), "------");
    const QByteArray splitLabel = QStringLiteral("indexing with / without provisions (%1 s / %2 s)")
                                      .arg(percentile(withSplit, 0.5), 0, 'f', 2)
                                      .arg(percentile(withoutSplit, 0.5), 0, 'f', 2)
                                      .toUtf8();
    report(splitLabel.constData(), splitRatio, "x", 1.25);

    const QStringList topics = {"Abstandsflächen", "Rettungsweg", "Stellplatz", "Aufzug"};
    // Without the comparison view opened, nothing made the word counts yet:
    // the first comparison makes them. Each time on a new service over the
    // same index (starting it only checks the codes); the median of a few.
    constexpr int kFirstRounds = 5;
    std::vector<double> firstMs, firstCpu;
    for (int k = 0; k < kFirstRounds; ++k) {
        // Built on the existing index file, so indexFolder only checks the unchanged codes before
        // the first comparison is timed.
        SearchService fresh(service.indexer().indexFile());
        indexFolder(fresh, documents);
        QElapsedTimer first;
        first.start();
        const double cpu = threadCpuMs();
        // Only the first topic is compared, on this thread; both figures are medians over five
        // fresh services.
        fresh.comparer().compare(topics.front());
        firstCpu.push_back(threadCpuMs() - cpu);
        firstMs.push_back(first.nsecsElapsed() / 1e6);
    }
    report("first comparison, word counts not made before, median", percentile(firstMs, 0.5), "ms",
           150);
    report("  the same, processor time of the thread, median", percentile(firstCpu, 0.5), "ms",
           150);
    {
        // What the word counts hold in memory, against the text they are
        // made from.
        const auto index = SearchIndex::open(indexFile.toStdString(), SearchIndex::Mode::Read);
        // malloc_trim first returns free heap to the system; uordblks, the bytes in use, is read
        // before and after building the corpus, and the difference is what the live corpus holds.
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        const ProvisionCorpus corpus = index->provisionCorpus();
        const double heap = static_cast<double>(mallinfo2().uordblks - before);
        const QByteArray label = QStringLiteral("word counts in memory / extracted text (%1 MB)")
                                     .arg(heap / 1e6, 0, 'f', 1)
                                     .toUtf8();
        // Reported against the extracted text, with no target.
        std::printf("| %-58s | %10.3f %-3s | %8s | %s |\n", label.constData(),
                    text > 0 ? heap / text : 0, "x", "-", "reported");
    }
    {
        // As when the view opens: made in the background, then the first.
        SearchService fresh(service.indexer().indexFile());
        // The indexer is started and preparation requested together, as when the view opens.
        fresh.indexer().start(documents);
        fresh.comparer().prepare();
        QElapsedTimer waited;
        waited.start();
        // Waits at most a minute, processing events in slices of up to 5 ms; whenever the comparer
        // is neither prepared nor indexing, preparation is requested again.
        while (!fresh.comparer().isPrepared() && waited.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!fresh.comparer().isIndexing())
                fresh.comparer().prepare();
        }
        QElapsedTimer first;
        first.start();
        // Timed once, after preparation has finished or the minute has run out.
        fresh.comparer().compare(topics.front());
        report("first comparison once the view has opened", first.nsecsElapsed() / 1e6, "ms", 100);
    }
    std::vector<double> compareMs;
    // runs rounds over the four topics, so the p95 is taken over 4 × runs times; a topic without a
    // comparison is named on stderr but still timed.
    for (int k = 0; k < runs; ++k) {
        for (const QString& t : topics) {
            QElapsedTimer c;
            c.start();
            const auto comparison = service.comparer().compare(t);
            compareMs.push_back(c.nsecsElapsed() / 1e6);
            if (!comparison)
                std::fprintf(stderr, "no comparison for %s\n", qPrintable(t));
        }
    }
    report("compare a topic across the sixteen codes, p95", percentile(compareMs, 0.95), "ms", 20);
    std::vector<double> withMs;
    // Provisions of the code at index 1; run k compares provision k modulo their count, cycling
    // through them, and with none the row reports 0.
    const std::vector<Provision> bavaria = service.comparer().provisions(1);
    for (int k = 0; k < runs && !bavaria.empty(); ++k) {
        QElapsedTimer c;
        c.start();
        service.comparer().compareWith(bavaria[static_cast<std::size_t>(k) % bavaria.size()].id);
        withMs.push_back(c.nsecsElapsed() / 1e6);
    }
    report("compare a provision of Bavaria's code, p95", percentile(withMs, 0.95), "ms", 20);

    int pdfgrepLines = 0, pages = 0;
    // Timed again on its own for the pdfgrep ratio, without processor times.
    const std::vector<double> ours = queryTimes(service, "Abstandsfl", runs, &pages);
    const double grep = pdfgrepMs(files, "Abstandsfl", 3, &pdfgrepLines);
    std::printf("\npdfgrep -i over the same files: %.0f ms (%d lines); in-process p95 %.3f ms\n",
                grep, pdfgrepLines, percentile(ours, 0.95));
    // Only when pdfgrep gave a time; the target 0.05 needs the in-process p95 to be at most a
    // twentieth of one pdfgrep run.
    if (grep > 0)
        report("query \"Abstandsfl\" p95 / pdfgrep -i", percentile(ours, 0.95) / grep, "", 0.05);

    // The two real PDFs of Debian's German TeX documentation, as two codes.
    const QString deb = findDebianFolder(debian);
    // Without the two PDFs the bench ends here with status 0.
    if (deb.isEmpty()) {
        std::printf("\nDebian PDFs not found (tools/fetch_debian_pdfs.sh fetches them): skipped\n");
        return 0;
    }
    const QString realFolder = work.filePath("real");
    QDir().mkpath(realFolder);
    const QString l2kurz = debianFile(deb, "l2kurz.pdf", "lshort-german");
    const QString microtype = debianFile(deb, "microtype-DE.pdf", "microtype-de");
    // Copied under the first two codes' file names so the indexer takes them as two codes; the
    // folder is new, so QFile::copy finds no file in the way.
    QFile::copy(l2kurz, realFolder + "/" + fileName(0));
    QFile::copy(microtype, realFolder + "/" + fileName(1));
    SearchService real(work.filePath("cache/real.sqlite"));
    // Indexed into its own file, apart from the sample index.
    const IndexRun realRun = indexFolder(real, realFolder);
    const IndexFigures realFigures = indexFigures(work.filePath("cache/real.sqlite"));
    std::printf("\nDebian PDFs (l2kurz.pdf, microtype-DE.pdf): %d pages, %.0f kB of text indexed "
                "in %.2f s; "
                "index %.0f kB = %.2f x the text\n",
                realFigures.pages, realFigures.text / 1024, realRun.seconds,
                realFigures.size / 1024,
                realFigures.text > 0 ? realFigures.size / realFigures.text : 0);
    for (const QString& q :
         {QStringLiteral("schrift"), QStringLiteral("Abschnitt"), QStringLiteral("\"mit dem\"")}) {
        int hitPages = 0, lines = 0;
        const std::vector<double> ms = queryTimes(real, q, runs, &hitPages);
        QString word = q;
        // pdfgrep gets the phrase without its quotes, as a plain string; the ratio prints 0 when
        // pdfgrep gave no time.
        word.remove('"');
        const double g = pdfgrepMs({l2kurz, microtype}, word, 3, &lines);
        std::printf("  %-12s %3d pages, p95 %.3f ms; pdfgrep %.0f ms; ratio %.5f\n", qPrintable(q),
                    hitPages, percentile(ms, 0.95), g, g > 0 ? percentile(ms, 0.95) / g : 0);
    }
    // Like the early return above, this gives 0 whatever rows were marked MISSED; only setup
    // failures exit with 1.
    return 0;
}
