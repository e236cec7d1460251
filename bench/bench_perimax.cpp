// Runs the program's real start-up (the same adapters, checks and main
// window as `perimax`) and measures it from inside through the start-up hook:
//
//   bench_perimax --mode 0|3 --handler PATH [--state N] [--settle-ms N]
//                 [--spawn-ns N] [--cache DIR] [--stop-after-paint 1]
//
// --cache is the XDG cache folder (the search index lives there); without it
// a fresh one per run. --prepare-index 1 only starts the program and waits
// until its search index is up to date, so that the measured runs find it so.
//
// Each run has a desktop of its own: temporary XDG folders in which PATH
// (bench_started) is the default application for PDF files, and a settings
// file holding the display mode. The program itself reads neither options nor
// environment; the environment is how its real adapters find that desktop.
//
// Printed, one "key value" a line:
//   first_paint_ms   process start → end of the main window's first repaint
//   rss_rest_kb      peak RSS once the window has stood idle for --settle-ms
//   mode 0: open_ms  click on the state button → end of the repaint that shows
//                    the code's first page rendered; rss_open_kb peak RSS after
//                    another --settle-ms; pdfview_size, pages, page_ink_pct
//   mode 3: external_ms  click → the handler's main() runs
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include "app/program.h"
#include "bench/bench_desktop.h"
#include "bench/bench_probe.h"
#include "gui/main_window.h"
#include "search/search_service.h"

namespace fs = std::filesystem;
using namespace perimax;
using namespace perimax::bench;

namespace {

// bench_started writes "<its clock at main()> <argument>" and renames it in
// place, so a file that exists is complete.
long long readStamp(const fs::path& file)
{
    std::ifstream in(file);
    long long ns = 0;
    in >> ns;
    return ns;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options(argc, argv);
    const std::int64_t start = processStartNs(options);
    // Where start-up time goes, for the log: loading and static set-up, then
    // the application object, the checks and the window's construction.
    report("main_ms", msBetween(start, nowNs()));
    const int mode = int(options.number("mode", 0));
    const int state = int(options.number("state", 1));
    const int settleMs = int(options.number("settle-ms", 300));
    const std::string handler = options.get("handler");
    // For profiling start-up alone (callgrind, perf): end at the first paint.
    const bool stopAfterPaint = options.number("stop-after-paint", 0) != 0;
    const bool prepareIndex = options.number("prepare-index", 0) != 0;
    if (handler.empty() || (mode != 0 && mode != 3)) {
        std::fprintf(stderr,
                     "usage: bench_perimax --mode 0|3 --handler PATH [--state N] "
                     "[--settle-ms N] [--spawn-ns N] [--cache DIR]\n");
        return 2;
    }
    Desktop desktop(handler, mode, options.get("cache"));

    PaintProbe* probe = nullptr;
    int failed = 0;
    auto fail = [&failed](const char* why) {
        std::fprintf(stderr, "bench_perimax: %s\n", why);
        failed = 1;
        QCoreApplication::exit(1);
    };

    const int code = RunPerimax(argc, argv, [&](MainWindow& form) {
        report("form_created_ms", msBetween(start, nowNs()));
        report("platform", QGuiApplication::platformName().toStdString());
        probe = new PaintProbe(&form);
        // A run that hangs is a failed run, never a long one.
        QTimer::singleShot(60000, &form, [&] { fail("no result within 60 s"); });

        probe->watchWindow(&form, [&, start](std::int64_t painted) {
            report("first_paint_ms", msBetween(start, painted));
            report("first_pass_began_ms", msBetween(start, probe->windowPassStart()));
            if (stopAfterPaint) {
                QTimer::singleShot(0, &form, [&] { form.close(); });
                return;
            }
            if (prepareIndex) {
                auto* service = form.findChild<search::SearchService*>();
                if (!service) {
                    report("index", std::string("none"));
                    QTimer::singleShot(0, &form, [&] { form.close(); });
                    return;
                }
                const std::int64_t t0 = nowNs();
                QObject::connect(&service->indexer(), &search::Indexer::finished, &form, [&, t0] {
                    report("index_ms", msBetween(t0, nowNs()));
                    form.close();
                });
                return;
            }
            QTimer::singleShot(settleMs, &form, [&] {
                report("rss_rest_kb", peakRssKb());
                dumpSmaps(options.get("smaps"), "rest");
                const QString name = QStringLiteral("dxBarLargeButton%1").arg(state + 1);
                auto* button = form.findChild<QToolButton*>(name);
                if (!button || !button->isVisible())
                    return fail("state button not found or hidden");

                if (mode == 0) {
                    const std::int64_t t0 = nowNs();
                    probe->watchFirstPage([&, t0](std::int64_t shown) {
                        report("open_ms", msBetween(t0, shown));
                        QTimer::singleShot(settleMs, &form, [&] {
                            report("rss_open_kb", peakRssKb());
                            dumpSmaps(options.get("smaps"), "open");
                            // By name: the view comes from the PDF module.
                            QAbstractScrollArea* view = probe->pageView();
                            if (!view || !view->inherits("QPdfView"))
                                return fail("the painted page is not in a QPdfView");
                            report("pdfview_size",
                                   std::to_string(view->width()) + "x" +
                                       std::to_string(view->height()));
                            report("page_image",
                                   std::to_string(probe->pageImageSize().width()) + "x" +
                                       std::to_string(probe->pageImageSize().height()));
                            report("page_renders", long(probe->pageRenders()));
                            report("page_passes", long(probe->pagePasses()));
                            const auto* document = view->property("document").value<QObject*>();
                            report("pages",
                                   document ? long(document->property("pageCount").toInt()) : -1L);
                            report("page_ink_pct", pageInkPercent(view));
                            report("unwrapped_paints", long(probe->unwrappedPaints()));
                            form.close();
                        });
                    });
                    click(button);
                } else {
                    const std::int64_t t0 = nowNs();
                    click(button);
                    auto* poll = new QTimer(&form);
                    QObject::connect(poll, &QTimer::timeout, &form, [&, t0, poll] {
                        const long long started = readStamp(desktop.stampFile());
                        if (started <= 0)
                            return;
                        poll->stop();
                        report("external_ms", msBetween(t0, started));
                        report("unwrapped_paints", long(probe->unwrappedPaints()));
                        form.close();
                    });
                    poll->start(1);
                }
            });
        });
    });
    return failed ? 1 : code;
}
