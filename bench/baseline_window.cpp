// Baseline for start-up and memory at rest: a bare QMainWindow of the main
// window's size, built with the same Qt and measured the same way.
//
//   baseline_window [--spawn-ns N] [--settle-ms N] [--stop-after-paint 1]
//
// Prints first_paint_ms (process start → end of the first repaint) and
// rss_rest_kb (peak RSS after --settle-ms idle).
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "bench/bench_probe.h"

using namespace perimax::bench;

int main(int argc, char** argv)
{
    const Options options(argc, argv);
    const std::int64_t start = processStartNs(options);
    report("main_ms", msBetween(start, nowNs()));
    const int settleMs = int(options.number("settle-ms", 300));

    QApplication app(argc, argv);
    report("platform", QGuiApplication::platformName().toStdString());
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.resize(958, 641);
    report("form_created_ms", msBetween(start, nowNs()));

    PaintProbe probe;
    probe.watchWindow(&window, [&](std::int64_t painted) {
        report("first_paint_ms", msBetween(start, painted));
        report("first_pass_began_ms", msBetween(start, probe.windowPassStart()));
        QTimer::singleShot(options.number("stop-after-paint", 0) ? 0 : settleMs, &window, [&] {
            report("rss_rest_kb", peakRssKb());
            dumpSmaps(options.get("smaps"), "rest");
            report("unwrapped_paints", long(probe.unwrappedPaints()));
            window.close();
        });
    });
    QTimer::singleShot(60000, &app, [] {
        std::fprintf(stderr, "baseline_window: no result within 60 s\n");
        QCoreApplication::exit(1);
    });
    window.show();
    return app.exec();
}
