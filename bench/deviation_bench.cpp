// The deviations from the model code over the program's sample codes (the
// index built): the table made in the background (every provision of the
// model code against the sixteen codes), the longest pause of the window's
// event loop meanwhile (a 5 ms timer's late ticks), and the table shown
// and painted. Beside them, as baselines: a comparison of one topic (what
// each row of the table costs) and a stock QTableWidget of the same size
// given the same texts and painted.
//
//   deviation_bench [--documents DIR] [--runs N]
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "bench/paint_watch.h"
#include "bench/percentile.h"
#include "bench/sample_index.h"
#include "core/states.h"
#include "gui/deviation_view.h"
#include "search/deviation_table.h"
#include "search/search_service.h"

using namespace perimax;

namespace {

using bench::percentile;
using bench::untilPainted;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString documents;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--documents")
            documents = args[++i];
        else if (args[i] == "--runs")
            runs = std::max(1, args[++i].toInt());
    }
    QTemporaryDir scratch;
    if (!bench::sampleCodes(documents, scratch))
        return 2;
    search::SearchService service(scratch.filePath(QStringLiteral("deviations.sqlite")));
    bench::buildIndex(service, documents);

    // Baseline: one topic compared on this thread.
    std::vector<double> topic;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        (void)service.comparer().compare(QStringLiteral("Abstandsflächen"));
        topic.push_back(clock.nsecsElapsed() / 1e6);
    }

    search::DeviationTable& table = service.deviations();
    std::vector<double> made;
    std::vector<double> pauses;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        QElapsedTimer sinceTick;
        double longest = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6 - 5.0);
            sinceTick.restart();
        });
        QEventLoop done;
        const auto conn = QObject::connect(&table, &search::DeviationTable::computingChanged,
                                           [&](bool computing) {
                                               if (!computing)
                                                   done.quit();
                                           });
        clock.start();
        sinceTick.start();
        tick.start(5);
        table.start();
        done.exec();
        made.push_back(clock.nsecsElapsed() / 1e6);
        tick.stop();
        pauses.push_back(std::max(0.0, longest));
        QObject::disconnect(conn);
    }

    // Shown: the view given the table made, painted.
    std::vector<double> shown;
    std::vector<double> stock;
    for (int i = 0; i < runs; ++i) {
        DeviationView view;
        view.resize(1200, 700);
        shown.push_back(untilPainted(view.table()->viewport(), [&] {
            view.setTable(&table);
            view.show();
        }));
        QTableWidget baseline(table.rowCount(), table.columnCount());
        baseline.resize(1200, 700);
        stock.push_back(untilPainted(baseline.viewport(), [&] {
            for (int r = 0; r < table.rowCount(); ++r)
                for (int c = 0; c < table.columnCount(); ++c)
                    baseline.setItem(r, c,
                                     new QTableWidgetItem(table.index(r, c).data().toString()));
            baseline.show();
        }));
    }
    const double m = percentile(made, 50);
    const double t = percentile(topic, 50);
    std::printf("| measure (%d runs, %d provisions × %d states) | median ms | p95 ms | target |\n",
                runs, table.rowCount(), kStateCount);
    std::printf("|---|---:|---:|---|\n");
    std::printf("| table made in the background | %.0f | %.0f | ≤ 5000 |\n", m,
                percentile(made, 95));
    std::printf("| longest pause of the window meanwhile | %.1f | %.1f | ≤ 50 |\n",
                percentile(pauses, 50), percentile(pauses, 95));
    std::printf("| baseline: one topic compared | %.1f | %.1f | |\n", t, percentile(topic, 95));
    std::printf("| table ÷ (topic × provisions) | %.2f | | |\n",
                m / std::max(1e-9, t * std::max(1, table.rowCount())));
    std::printf("| table shown and painted | %.1f | %.1f | ≤ 100 |\n", percentile(shown, 50),
                percentile(shown, 95));
    std::printf("| baseline: stock table filled and painted | %.1f | %.1f | |\n",
                percentile(stock, 50), percentile(stock, 95));
    const bool ok = m <= 5000 && percentile(pauses, 50) <= 50 && percentile(shown, 50) <= 100;
    return ok ? 0 : 1;
}
