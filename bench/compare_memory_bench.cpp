// Opening and closing the comparison many times in the real program (the
// same start-up, adapters and main window as `perimax`, through its start-up
// hook), the sample codes beside it indexed: resident memory before the
// rounds, after them and what it grew by. Beside it, as the baseline, the
// same rounds with the comparison left out, measured in the same run.
//
//   compare_memory_bench [--rounds N] [--warmup N] [--cache DIR] [--smaps PREFIX]
//
// A round as a user makes it: "Vergleichen" on the ribbon's "Extras" tab, a
// topic typed and Enter, two rows ticked for their texts side by side, then
// Bayern's button on the first tab, which shows its code where the
// comparison was. A baseline round switches to "Extras" and back and clicks
// Bayern's button too. Codes are shown inside the window (display mode 0).
//
// Printed: one "key value" a line (kB) for the log,
// {baseline,compare}_{cold,before,after}_{rss,file,heap}_kb ("cold" before
// the rounds to warm up), then a table of the figures. With --smaps PREFIX a copy of
// /proc/self/smaps at each reading, for finding where memory goes.
//
// The target is the growth over the rounds (≤ 2 MB): memory a round takes
// and does not give back. What the first openings keep (code pages, fonts,
// the view itself, index pages) is reported beside it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <malloc.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include "app/program.h"
#include "bench/bench_desktop.h"
#include "bench/bench_probe.h"
#include "core/object_names.h"
#include "gui/compare_view.h"
#include "gui/main_window.h"
#include "search/search_service.h"
#include "widgets/ribbon.h"

using namespace perimax;
using namespace perimax::bench;

namespace {

constexpr int kBayern = 1;
constexpr int kNiedersachsen = 8;

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The event loop run for a while and what was handed to deleteLater gone:
// memory is read in the state the program rests in.
void settle(int ms)
{
    wait(ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    wait(ms);
}

// What the heap holds in use, in kB (glibc's count): growth here is kept
// objects; growth of the resident set alone is memory not given back.
long heapKb()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

void key(QWidget* to, int code, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &release);
}

// Typed as a user types, a key every 40 ms, then Enter.
void type(QWidget* to, const QString& text)
{
    for (const QChar c : text) {
        key(to, Qt::Key_unknown, QString(c));
        wait(40);
    }
    key(to, Qt::Key_Return);
}

// One reading of the memory, in kB.
struct Memory {
    long rss = 0;
    long file = 0; // of it, pages of files (the index, libraries, fonts)
    long heap = 0;
};

Memory memoryNow()
{
    return {rssKb(), statusKb("RssFile:"), heapKb()};
}

struct Figures {
    Memory cold; // before the first round
    Memory before; // after the rounds to warm up
    Memory after;
    long growth() const { return after.rss - before.rss; }
};

} // namespace

int main(int argc, char** argv)
{
    const Options options(argc, argv);
    const int rounds = int(options.number("rounds", 50));
    // One per topic: the view made, each topic's code paths, fonts and
    // index pages read once.
    const int warmup = int(options.number("warmup", 3));
    Desktop desktop("/bin/true", 0, options.get("cache"));

    int failed = 0;
    auto fail = [&failed](const char* why) {
        std::fprintf(stderr, "compare_memory_bench: %s\n", why);
        failed = 1;
        QCoreApplication::exit(1);
    };

    const int code = RunPerimax(argc, argv, [&](MainWindow& form) {
        QTimer::singleShot(0, &form, [&] {
            Ribbon* ribbon = form.ribbon();
            QTabBar* tabs = ribbon->tabBar();
            QToolButton* bayern = ribbon->largeButton(QLatin1String(names::kStateButtonPrefix) +
                                                      QString::number(kBayern + 1));
            QToolButton* compare = ribbon->largeButton(QLatin1String(names::kCommandCompare));
            auto* service = form.findChild<search::SearchService*>();
            if (!bayern || !compare || !service)
                return fail("the state button, the command or the search service is missing");

            // The index complete, as it is for a user some seconds after
            // start. A refresh may follow the first run at once (the
            // folder's watch): done is finished and nothing running for
            // half a second.
            bool finished = false;
            QObject::connect(&service->indexer(), &search::Indexer::finished, &form,
                             [&finished] { finished = true; });
            const std::int64_t t0 = nowNs();
            for (int quiet = 0; quiet < 5 && msBetween(t0, nowNs()) < 180000;) {
                wait(100);
                quiet = finished && !service->indexer().isIndexing() ? quiet + 1 : 0;
            }
            if (!finished || service->indexer().isIndexing())
                return fail("the index was not complete within 180 s");

            const QStringList topics{QStringLiteral("Abstandsflächen"),
                                     QStringLiteral("Rettungsweg"), QStringLiteral("Stellplatz")};
            int round = 0;
            auto showBayern = [&] {
                tabs->setCurrentIndex(0);
                QCoreApplication::processEvents();
                click(bayern);
                wait(60);
            };
            auto withComparison = [&] {
                tabs->setCurrentIndex(1);
                QCoreApplication::processEvents();
                click(compare);
                CompareView* view = form.compareView();
                if (!view || !view->isVisible())
                    return fail("the comparison did not open");
                type(view->field(), topics.at(round++ % topics.size()));
                view->setChosen(kBayern, true);
                view->setChosen(kNiedersachsen, true);
                wait(60);
                showBayern();
            };
            auto withoutComparison = [&] {
                tabs->setCurrentIndex(1);
                QCoreApplication::processEvents();
                wait(60);
                showBayern();
            };
            int dumps = 0;
            auto read = [&] {
                settle(300);
                dumpSmaps(options.get("smaps"), std::to_string(dumps++).c_str());
                return memoryNow();
            };
            auto measure = [&](const std::function<void()>& oneRound) {
                Figures f;
                f.cold = read();
                for (int i = 0; i < warmup && !failed; ++i)
                    oneRound();
                f.before = read();
                for (int i = 0; i < rounds && !failed; ++i)
                    oneRound();
                f.after = read();
                return f;
            };
            showBayern();
            const Figures base = measure(withoutComparison);
            const Figures ours = measure(withComparison);
            if (failed)
                return;

            for (const auto& [prefix, f] :
                 {std::pair{"baseline", base}, std::pair{"compare", ours}})
                for (const auto& [when, m] :
                     {std::pair{"cold", f.cold}, std::pair{"before", f.before},
                      std::pair{"after", f.after}}) {
                    const std::string key = std::string(prefix) + "_" + when + "_";
                    report((key + "rss_kb").c_str(), m.rss);
                    report((key + "file_kb").c_str(), m.file);
                    report((key + "heap_kb").c_str(), m.heap);
                }

            auto mb = [](long kb) { return QStringLiteral("%1 MB").arg(kb / 1024.0, 0, 'f', 1); };
            auto signedMb = [](long kb) {
                return QStringLiteral("%1%2 MB")
                    .arg(kb < 0 ? QStringLiteral("−") : QStringLiteral("+"))
                    .arg(std::abs(kb) / 1024.0, 0, 'f', 1);
            };
            auto row = [](const QString& figure, const QString& ourCell, const QString& baseCell,
                          const QString& difference, const QString& target, const QString& held) {
                std::printf(
                    "| %s | %s | %s | %s | %s | %s |\n", qPrintable(figure.leftJustified(50)),
                    qPrintable(ourCell.rightJustified(10)), qPrintable(baseCell.rightJustified(10)),
                    qPrintable(difference.rightJustified(10)), qPrintable(target.rightJustified(9)),
                    qPrintable(held.leftJustified(4)));
            };
            auto rowOf = [&](const QString& figure, long ourKb, long baseKb, const QString& target,
                             const QString& held, bool growth) {
                row(figure, growth ? signedMb(ourKb) : mb(ourKb),
                    growth ? signedMb(baseKb) : mb(baseKb), signedMb(ourKb - baseKb), target, held);
            };
            const QString reported = QStringLiteral("reported");
            const QString none = QStringLiteral("–");
            std::printf("Opening and closing the comparison %d times after %d to warm up (%s, "
                        "sixteen sample codes indexed; baseline: the same rounds without it)\n",
                        rounds, warmup, qPrintable(QGuiApplication::platformName()));
            row(QStringLiteral("figure"), QStringLiteral("ours"), QStringLiteral("baseline"),
                QStringLiteral("difference"), QStringLiteral("target"), QStringLiteral("held"));
            std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(52, '-').c_str(),
                        std::string(12, '-').c_str(), std::string(12, '-').c_str(),
                        std::string(12, '-').c_str(), std::string(11, '-').c_str(),
                        std::string(6, '-').c_str());
            rowOf(QStringLiteral("resident memory before the rounds"), ours.before.rss,
                  base.before.rss, reported, none, false);
            rowOf(QStringLiteral("resident memory after the rounds"), ours.after.rss,
                  base.after.rss, reported, none, false);
            const bool held = ours.growth() <= 2048;
            rowOf(QStringLiteral("growth over the rounds"), ours.growth(), base.growth(),
                  QStringLiteral("≤ +2 MB"), held ? QStringLiteral("yes") : QStringLiteral("NO"),
                  true);
            rowOf(QStringLiteral("  of it pages of files (index, libraries)"),
                  ours.after.file - ours.before.file, base.after.file - base.before.file, reported,
                  none, true);
            rowOf(QStringLiteral("  heap in use"), ours.after.heap - ours.before.heap,
                  base.after.heap - base.before.heap, reported, none, true);
            rowOf(QStringLiteral("kept from the rounds to warm up, once closed"),
                  ours.before.rss - ours.cold.rss, base.before.rss - base.cold.rss, reported, none,
                  true);
            rowOf(QStringLiteral("  of it heap in use"), ours.before.heap - ours.cold.heap,
                  base.before.heap - base.cold.heap, reported, none, true);
            std::fflush(stdout);
            if (!held)
                failed = 1;
            form.close();
        });
    });
    return failed ? 1 : code;
}
