// Baseline for opening a code inside the window: a bare program with QtPdf's
// view in a QMainWindow. Once its window has painted and stood idle it loads
// the file into the view, in the view modes the program uses (all pages
// below each other, fitted to the width).
//
//   baseline_pdf --file PDF [--view-size WxH] [--spawn-ns N] [--settle-ms N]
//
// --view-size gives the view the size the program's view has, so that both
// render the same page at the same size. Prints open_ms (load → end of the
// repaint that shows the first page rendered), rss_open_kb (peak RSS after
// --settle-ms), and the same checks as bench_perimax.
#include <QApplication>
#include <QMainWindow>
#include <QPdfDocument>
#include <QPdfView>
#include <QTimer>

#include "bench/bench_probe.h"

using namespace perimax::bench;

int main(int argc, char** argv)
{
    const Options options(argc, argv);
    const std::int64_t start = processStartNs(options);
    const int settleMs = int(options.number("settle-ms", 300));
    const QString file = QString::fromStdString(options.get("file"));
    if (file.isEmpty()) {
        std::fprintf(
            stderr,
            "usage: baseline_pdf --file PDF [--view-size WxH] [--spawn-ns N] [--settle-ms N]\n");
        return 2;
    }
    QSize viewSize(749, 465);
    const QStringList size =
        QString::fromStdString(options.get("view-size")).split(QLatin1Char('x'));
    if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0)
        viewSize = QSize(size[0].toInt(), size[1].toInt());

    QApplication app(argc, argv);
    report("platform", QGuiApplication::platformName().toStdString());
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Baseline PDF"));
    QPdfDocument document;
    auto* view = new QPdfView(&window);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setDocument(&document);
    window.setCentralWidget(view);
    window.resize(viewSize);

    int failed = 0;
    PaintProbe probe;
    probe.watchWindow(&window, [&](std::int64_t painted) {
        report("first_paint_ms", msBetween(start, painted));
        QTimer::singleShot(settleMs, &window, [&] {
            report("rss_rest_kb", peakRssKb());
            dumpSmaps(options.get("smaps"), "rest");
            const std::int64_t t0 = nowNs();
            probe.watchFirstPage([&, t0](std::int64_t shown) {
                report("open_ms", msBetween(t0, shown));
                QTimer::singleShot(settleMs, &window, [&] {
                    report("rss_open_kb", peakRssKb());
                    dumpSmaps(options.get("smaps"), "open");
                    report("pdfview_size",
                           std::to_string(view->width()) + "x" + std::to_string(view->height()));
                    report("page_image",
                           std::to_string(probe.pageImageSize().width()) + "x" +
                               std::to_string(probe.pageImageSize().height()));
                    report("page_renders", long(probe.pageRenders()));
                    report("page_passes", long(probe.pagePasses()));
                    report("pages", long(document.pageCount()));
                    report("page_ink_pct", pageInkPercent(view));
                    report("unwrapped_paints", long(probe.unwrappedPaints()));
                    window.close();
                });
            });
            if (document.load(file) != QPdfDocument::Error::None) {
                std::fprintf(stderr, "baseline_pdf: cannot load %s\n", qPrintable(file));
                failed = 1;
                QCoreApplication::exit(1);
            }
        });
    });
    QTimer::singleShot(60000, &app, [&] {
        std::fprintf(stderr, "baseline_pdf: no result within 60 s\n");
        failed = 1;
        QCoreApplication::exit(1);
    });
    window.show();
    const int code = app.exec();
    return failed ? 1 : code;
}
