// The search as the user meets it, timed: the program's search field,
// results panel and search service in a main window of the program's size,
// over the sixteen codes. For queries that hit more than 1000 pages:
//   first results  Enter (or the last key typed) → the end of the first
//                  repaint that shows hits of that query in the list
//   complete       → the end of the first repaint after every row of the
//                  query's results is in the list
// "as you type" includes the field's pause after the last key
// (SearchView::kTypingPauseMs).
//
//   search_view_bench --documents DIR [--runs N]
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "bench/bench_probe.h"
#include "bench/percentile.h"
#include "gui/search_view.h"
#include "search/search_service.h"

using namespace perimax;
using namespace perimax::bench;

namespace {

// Calls back at the end of every repaint pass of a window (expose or update
// request, every dirty widget painted, the backing store flushed).
class PassProbe : public QObject {
public:
    explicit PassProbe(std::function<void(std::int64_t)> ended) : ended_(std::move(ended))
    {
        qApp->installEventFilter(this);
    }
    ~PassProbe() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event == current_ || depth_ != 0)
            return false;
        const QEvent::Type type = event->type();
        if ((type != QEvent::Expose && type != QEvent::UpdateRequest) ||
            !(watched->isWindowType() ||
              (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())))
            return false;
        current_ = event;
        ++depth_;
        qApp->notify(watched, event);
        --depth_;
        current_ = nullptr;
        ended_(nowNs());
        return true;
    }

private:
    std::function<void(std::int64_t)> ended_;
    QEvent* current_ = nullptr;
    int depth_ = 0;
};

// Rows of the list once every result of the query is in it: a group per
// code with its hits and a "… weitere Seiten" row, then the codes that
// could not be searched.
int expectedRows(const search::SearchResults& r)
{
    int rows = static_cast<int>(r.unsearchable.size());
    for (const search::CodeResults& c : r.codes)
        rows += 1 + static_cast<int>(c.hits.size()) + (c.count > c.hits.size() ? 1 : 0);
    return rows;
}

int rowsIn(const QTreeWidget* tree)
{
    int rows = tree->topLevelItemCount();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows += tree->topLevelItem(i)->childCount();
    return rows;
}

void key(QWidget* to, int code, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Timing {
    double first = -1;
    double complete = -1;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString documents;
    int runs = 10;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--documents")
            documents = args[++i];
        else if (args[i] == "--runs")
            runs = std::max(1, args[++i].toInt());
    }
    if (documents.isEmpty()) {
        std::fprintf(stderr, "search_view_bench --documents DIR [--runs N]\n");
        return 2;
    }

    QTemporaryDir work;
    search::SearchService service(work.filePath("search.sqlite"));
    QMainWindow window;
    window.resize(958, 641); // the main window's size
    window.setCentralWidget(new QWidget);
    SearchView view(&window);
    view.setService(&service);
    window.addToolBar(QStringLiteral("Suche"))->addWidget(view.field());
    window.show();
    QEventLoop indexing;
    QObject::connect(&service.indexer(), &search::Indexer::finished, &indexing, &QEventLoop::quit);
    service.indexer().start(documents);
    indexing.exec();
    QTreeWidget* tree = view.panel()->tree();

    // One measurement: `act` enters the query; the loop runs until the
    // complete list has been painted.
    QString query;
    int rows = 0;
    std::int64_t t0 = 0;
    Timing timing;
    QEventLoop measuring;
    PassProbe probe([&](std::int64_t t) {
        if (t0 == 0 || view.query() != query || !view.resultsShown())
            return;
        if (timing.first < 0 && tree->topLevelItemCount() > 0 &&
            tree->topLevelItem(0)->childCount() > 0)
            timing.first = msBetween(t0, t);
        if (timing.first >= 0 && rowsIn(tree) == rows) {
            timing.complete = msBetween(t0, t);
            measuring.quit();
        }
    });
    auto measure = [&](const std::function<void()>& act) {
        view.field()->clear();
        view.closeResults();
        wait(300);
        view.field()->setFocus();
        timing = {};
        t0 = 0;
        act();
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &measuring, &QEventLoop::quit);
        timeout.start(5000);
        measuring.exec();
        t0 = 0;
        return timing;
    };

    std::printf("| %-44s | %8s | %8s | %8s | %8s | %s |\n", "query (pages)", "first", "p95",
                "complete", "p95", "target held");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(10, '-').c_str(),
                std::string(10, '-').c_str(), std::string(10, '-').c_str(),
                std::string(10, '-').c_str(), std::string(13, '-').c_str());
    bool held = true;
    const QStringList queries = {QStringLiteral("der"), QStringLiteral("zu"),
                                 QStringLiteral("\"die Bauaufsichtsbehörde\"")};
    for (const QString& q : queries) {
        const search::SearchResults r = service.searcher().search(q);
        query = q;
        rows = expectedRows(r);
        for (const bool typed : {false, true}) {
            std::vector<double> first, complete;
            for (int k = 0; k < runs + 1; ++k) { // the first is a warm-up
                const Timing t = measure([&] {
                    if (typed) {
                        // Key by key, a key every 80 ms; timed from the last.
                        for (int c = 0; c < q.size(); ++c) {
                            if (c > 0)
                                wait(80);
                            if (c + 1 == q.size())
                                t0 = nowNs();
                            key(view.field(), Qt::Key_unknown, q.mid(c, 1));
                        }
                    } else {
                        view.field()->setText(q);
                        t0 = nowNs();
                        key(view.field(), Qt::Key_Return);
                    }
                });
                if (k > 0) {
                    first.push_back(t.first);
                    complete.push_back(t.complete);
                }
            }
            const double f50 = percentile(first, 0.5), f95 = percentile(first, 0.95);
            const double c50 = percentile(complete, 0.5), c95 = percentile(complete, 0.95);
            const bool measured = !first.empty() && !complete.empty();
            const bool ok = typed || (measured && f95 <= 50 && c95 <= 150);
            held = held && ok;
            const QByteArray label = QStringLiteral("%1 (%2), %3")
                                         .arg(q)
                                         .arg(r.totalCount())
                                         .arg(typed ? "as you type" : "Enter")
                                         .toUtf8();
            std::printf("| %-44s | %5.1f ms | %5.1f ms | %5.1f ms | %5.1f ms | %-11s |\n",
                        label.constData(), f50, f95, c50, c95,
                        typed ? "reported" : (ok ? "held" : "MISSED"));
        }
    }
    std::printf("\nfirst results: median and p95 of %d runs; targets from Enter: first ≤ 50 ms, "
                "complete ≤ 150 ms (p95); as you type includes the %d ms pause after the last "
                "key\n",
                runs, SearchView::kTypingPauseMs);
    return held ? 0 : 1;
}
