// Drawing the map of one figure across the states: the whole map (title,
// sixteen outlines, names, legend, source) into an 800 × 1000 image, against
// a baseline drawn into the same image beside it: sixteen rectangles filled
// and sixteen names written, with the same antialiasing. Interleaved, one of
// each per round. Also the three exports, for the record.
//
//   map_bench [--runs N]        default 200 draws of each
//
// The exit status is non-zero when the map's p95 misses 50 ms.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "bench/percentile.h"
#include "core/states.h"
#include "gui/state_map.h"

using namespace perimax;

namespace {

using bench::percentile;

// The p95 of the timed map draws must stay at or below this many milliseconds, both for the held
// column and for a zero exit status.
constexpr double kTargetMs = 50;

MapValues sampleValues()
{
    MapValues values;
    // Exactly sixteen depths, one per state, so kStateCount must not exceed sixteen.
    const double depths[] = {0.4, 0.4, 0.4, 0.5, 0.4, 0.4, 0.4,  0.4,
                             0.5, 0.4, 0.4, 0.4, 0.4, 0.4, 0.25, 0.4};
    for (int i = 0; i < kStateCount; ++i)
        values[i] = MapValue{depths[i], QString::number(depths[i]).replace('.', ',') + " H"};
    // The sixth state is left without a value, so the figure drawn includes a state with nothing
    // to show.
    values[5] = std::nullopt;
    return values;
}

// Lays the states out as a 4 × 4 grid; in the 800 × 1000 target each cell is 200 × 250, and state
// 6 sits at column 2, row 1, its cell starting at (400, 250).
void drawBaseline(QPainter& painter, const QRectF& target)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(target, Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    const qreal w = target.width() / 4, h = target.height() / 4;
    for (int i = 0; i < kStateCount; ++i) {
        const QRectF cell(target.left() + (i % 4) * w, target.top() + (i / 4) * h, w, h);
        painter.setPen(QColor(0x55, 0x55, 0x55));
        // Hue steps of 20 give each of the sixteen states its own fill, from 0 to 300.
        painter.setBrush(QColor::fromHsv(i * 20, 80, 230));
        // Inset by 2 px on every side, so neighbouring outlines leave a gap.
        painter.drawRect(cell.adjusted(2, 2, -2, -2));
        painter.setPen(Qt::black);
        const std::string_view name = stateName(i);
        painter.drawText(cell, Qt::AlignCenter,
                         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Only images are drawn, so without a chosen platform the offscreen one is used and no display
    // is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 200;
    // Only --runs is read, from the argument after it; a value atoi cannot read gives 0 and so one
    // run.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));

    StateMap map;
    map.resize(800, 1000);
    map.setFigure(QStringLiteral("Abstandsflächen: Tiefe"), sampleValues());
    QImage image(800, 1000, QImage::Format_ARGB32_Premultiplied);
    const QRectF target(0, 0, 800, 1000);
    // Each draw opens a fresh QPainter on the same image, so painter setup is inside every timed
    // call on both sides.
    auto drawMap = [&] {
        QPainter painter(&image);
        map.paint(painter, target);
    };
    auto drawBase = [&] {
        QPainter painter(&image);
        drawBaseline(painter, target);
    };
    // The first draw reads the outlines and finds the names' places.
    const double first = timed(drawMap);
    // Drawn once untimed, so neither side's first timed draw is its first draw at all.
    drawBase();

    std::vector<double> ours, base, ratios;
    // Map and baseline alternate each round, and each round's ratio is kept, so the per-pair
    // column is the median of ratios, not a ratio of medians.
    for (int i = 0; i < runs; ++i) {
        const double o = timed(drawMap);
        const double b = timed(drawBase);
        ours.push_back(o);
        base.push_back(b);
        ratios.push_back(o / b);
    }

    QTemporaryDir folder;
    std::vector<std::pair<const char*, double>> exports;
    // Each format is saved five times over the same file in the temporary folder; error texts are
    // dropped, and the median is the third-fastest.
    for (const char* suffix : {"png", "svg", "pdf"}) {
        std::vector<double> times;
        for (int i = 0; i < 5; ++i)
            times.push_back(timed([&] {
                QString error;
                map.saveAs(folder.filePath(QStringLiteral("karte.") + suffix), &error);
            }));
        exports.emplace_back(suffix, percentile(times, 0.5));
    }

    // percentile takes fractions: for 200 runs, 0.95 picks sorted index 189 (0.95 × 199 + 0.5,
    // truncated).
    const double p95 = percentile(ours, 0.95);
    std::printf("| figure (%d draws each, 800 × 1000 image) | median | p95 | baseline median "
                "| baseline p95 | per pair | target | held |\n",
                runs);
    std::printf("|---|---:|---:|---:|---:|---:|---:|:---:|\n");
    std::printf("| the map drawn | %.1f ms | %.1f ms | %.2f ms | %.2f ms | × %.1f | ≤ %.0f ms | %s "
                "|\n",
                percentile(ours, 0.5), p95, percentile(base, 0.5), percentile(base, 0.95),
                percentile(ratios, 0.5), kTargetMs, p95 <= kTargetMs ? "yes" : "NO");
    std::printf("| the first draw (outlines read, names placed) | %.1f ms | | | | | reported | – "
                "|\n",
                first);
    for (const auto& [suffix, ms] : exports)
        std::printf("| saved as %s (median of 5) | %.1f ms | | | | | reported | – |\n", suffix, ms);
    return p95 <= kTargetMs ? 0 : 1;
}
