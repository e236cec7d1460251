// Baseline for start-up and memory at rest: a bare QMainWindow of the main
// window's size, built with the same Qt and measured the same way.
//
//   baseline_window [--spawn-ns N] [--settle-ms N] [--stop-after-paint 1]
//
// Prints first_paint_ms (process start → end of the first repaint) and
// rss_rest_kb (peak RSS after --settle-ms idle).
#include <QApplication>
#include <QMainWindow>

#include "bench/bench_probe.h"

using namespace perimax::bench;

int main(int argc, char** argv)
{
    const Options options(argc, argv);
    const std::int64_t start = processStartNs(options);
    report("main_ms", msBetween(start, nowNs()));

    QApplication app(argc, argv);
    report("platform", QGuiApplication::platformName().toStdString());
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.resize(958, 641);
    report("form_created_ms", msBetween(start, nowNs()));

    return showAndMeasureWindow(app, window, options, start, "baseline_window");
}
