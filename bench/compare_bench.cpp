// Comparing one topic across the sixteen codes: the time from the request
// (the field's Enter) to the sixteen rows painted, the index built, on the
// real SearchService over the program's sample codes. Beside it, as the
// baseline, a stock QTreeWidget given the same sixteen rows and painted; and
// the view's own share, a comparison built here shown and painted. And
// four of its provisions ticked to the side-by-side table painted, against
// a stock table given the same texts, wrapped, rows fitted.
//
//   compare_bench [--documents DIR] [--runs N] [--topic TEXT]
//
// Without --documents it has make_documents (beside this program) write the
// sample codes into a temporary folder.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "bench/paint_watch.h"
#include "bench/percentile.h"
#include "bench/sample_index.h"
#include "core/states.h"
#include "gui/compare_view.h"
#include "gui/side_by_side.h"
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
    QString topic = QStringLiteral("Abstandsflächen");
    int runs = 30;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--documents")
            documents = args[++i];
        else if (args[i] == "--runs")
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == "--topic")
            topic = args[++i];
    }
    QTemporaryDir scratch;
    if (!bench::sampleCodes(documents, scratch))
        return 2;

    search::SearchService service(scratch.filePath(QStringLiteral("compare.sqlite")));
    bench::buildIndex(service, documents);

    CompareView view;
    view.setService(&service);
    view.resize(1100, 700);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view);

    QTreeWidget baseline;
    baseline.setColumnCount(3);
    baseline.resize(1100, 400);
    baseline.show();
    (void)QTest::qWaitForWindowExposed(&baseline);

    // Once to warm up; what it found is what every run shows.
    view.field()->setText(topic);
    view.compareInput();
    int found = 0;
    for (int state = 0; state < kStateCount; ++state)
        found += view.shownProvision(state) ? 1 : 0;
    const bool answered = view.rows()->model()->rowCount() == kStateCount;

    // The view's own share: a comparison of sixteen provisions of the
    // sample codes' size, built here, shown and painted.
    search::Comparison built;
    built.topic = "Abstandsflächen";
    for (int state = 0; state < kStateCount; ++state) {
        search::Provision p;
        p.id = state + 1;
        p.document = state;
        p.number = "§ 6";
        p.heading = "Abstandsflächen, Abstände";
        p.firstPage = 5;
        p.lastPage = 6;
        for (int paragraph = 1; paragraph <= 8; ++paragraph)
            p.text += "(" + std::to_string(paragraph) +
                ") Vor den Außenwänden von Gebäuden sind Abstandsflächen von oberirdischen "
                "Gebäuden freizuhalten; sie müssen auf dem Grundstück selbst liegen.\n";
        built.states.push_back(
            {state, {{p, 0.9, true, {false, true, "", 12}}, {p, 0.4, false, {}}}});
    }

    // The runs: each time the rows filled anew after other rows.
    auto measure = [&](const std::function<void()>& request) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            view.showComparison({});
            QCoreApplication::processEvents();
            times.push_back(untilPainted(view.rows()->viewport(), request));
        }
        return times;
    };
    std::vector<double> ours;
    if (answered)
        ours = measure([&] {
            view.field()->setText(topic);
            view.compareInput();
        });
    const std::vector<double> viewAlone = measure([&] { view.showComparison(built); });
    std::vector<double> base;
    for (int run = 0; run < runs; ++run) {
        baseline.clear();
        QCoreApplication::processEvents();
        base.push_back(untilPainted(baseline.viewport(), [&] {
            QList<QTreeWidgetItem*> items;
            for (int state = 0; state < kStateCount; ++state) {
                auto* item = new QTreeWidgetItem;
                for (int column = 0; column < 3; ++column)
                    item->setText(column,
                                  view.rows()->model()->index(state, column).data().toString());
                items.append(item);
            }
            baseline.addTopLevelItems(items);
        }));
    }

    // Side by side: four ticked, the paragraphs lined up and marked.
    view.showComparison(built);
    QCoreApplication::processEvents();
    const QList<int> four{0, 1, 2, 3};
    std::vector<double> side;
    for (int run = 0; run < runs; ++run) {
        for (const int state : four)
            view.setChosen(state, false);
        QCoreApplication::processEvents();
        side.push_back(untilPainted(view.sideBySide()->viewport(), [&] {
            for (const int state : four)
                view.setChosen(state, true);
        }));
    }
    QTableWidget stock;
    stock.resize(view.sideBySide()->size());
    stock.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    stock.setWordWrap(true);
    stock.show();
    (void)QTest::qWaitForWindowExposed(&stock);
    std::vector<double> sideBase;
    for (int run = 0; run < runs; ++run) {
        stock.clear();
        QCoreApplication::processEvents();
        sideBase.push_back(untilPainted(stock.viewport(), [&] {
            const SideBySideTable* shown = view.sideBySide();
            stock.setColumnCount(shown->columnCount());
            stock.setRowCount(shown->rowCount());
            for (int r = 0; r < shown->rowCount(); ++r)
                for (int c = 0; c < shown->columnCount(); ++c)
                    stock.setItem(r, c, new QTableWidgetItem(shown->item(r, c)->text()));
            stock.resizeRowsToContents();
        }));
    }
    const double sideP95 = percentile(side, 0.95);
    const double sideBaseP95 = percentile(sideBase, 0.95);

    const double p95 = percentile(ours, 0.95);
    const double baseP95 = percentile(base, 0.95);
    const double viewP95 = percentile(viewAlone, 0.95);
    std::printf("Comparing \"%s\" across the codes in %s: %s\n", qPrintable(topic),
                qPrintable(QDir::toNativeSeparators(documents)),
                answered ? qPrintable(QStringLiteral("a provision in %1 of 16").arg(found))
                         : "the service answered nothing (no figure for the whole way)");
    // One row of the table; widths counted in characters, not bytes.
    auto row = [](const QString& figure, const QString& ourCell, const QString& baseCell,
                  const QString& ratio, const QString& target, const QString& held) {
        std::printf("| %s | %s | %s | %s | %s | %s |\n", qPrintable(figure.leftJustified(50)),
                    qPrintable(ourCell.rightJustified(10)), qPrintable(baseCell.rightJustified(10)),
                    qPrintable(ratio.rightJustified(8)), qPrintable(target.rightJustified(9)),
                    qPrintable(held.leftJustified(4)));
    };
    auto ms = [](double v) { return QStringLiteral("%1 ms").arg(v, 0, 'f', 1); };
    auto times = [](double v) { return QStringLiteral("× %1").arg(v, 0, 'f', 2); };
    row(QStringLiteral("figure"), QStringLiteral("ours"), QStringLiteral("baseline"),
        QStringLiteral("ratio"), QStringLiteral("target"), QStringLiteral("held"));
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(52, '-').c_str(), std::string(12, '-').c_str(),
                std::string(12, '-').c_str(), std::string(10, '-').c_str(),
                std::string(11, '-').c_str(), std::string(6, '-').c_str());
    const QString whole = QStringLiteral("comparison: request → 16 rows painted, p95");
    if (answered)
        row(whole, ms(p95), ms(baseP95), times(baseP95 > 0 ? p95 / baseP95 : 0),
            QStringLiteral("≤ 100 ms"), p95 <= 100 ? QStringLiteral("yes") : QStringLiteral("NO"));
    else
        row(whole, QStringLiteral("–"), ms(baseP95), QStringLiteral("–"),
            QStringLiteral("≤ 100 ms"), QStringLiteral("–"));
    row(QStringLiteral("  view alone: built comparison → rows painted"), ms(viewP95), ms(baseP95),
        times(baseP95 > 0 ? viewP95 / baseP95 : 0), QStringLiteral("reported"),
        QStringLiteral("–"));
    row(QStringLiteral("side by side: 4 ticked → table painted, p95"), ms(sideP95), ms(sideBaseP95),
        times(sideBaseP95 > 0 ? sideP95 / sideBaseP95 : 0), QStringLiteral("reported"),
        QStringLiteral("–"));
    return answered && p95 <= 100 ? 0 : 1;
}
