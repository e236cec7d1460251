// Reference for start-up and memory at rest, not a target: a window of the
// main window's kind of content built from stock Qt widgets — a tab row
// with a line edit, nineteen large buttons with two-line captions, eleven
// picture links with captions under a bold header, a 640 × 480 picture —
// in one font, with pictures drawn in code, measured like the bare window.
// It shows what such content costs over a window without any.
//
//   reference_window [--spawn-ns N] [--settle-ms N] [--stop-after-paint 1]
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QTabBar>
#include <QToolButton>

#include "bench/bench_probe.h"

using namespace perimax::bench;

namespace {

// Draws a filled circle on a transparent size × size pixmap, inset 2 px on each side, so a 32 px
// icon holds a 28 px disc; no picture files are read.
QIcon disc(int size, const QColor& colour)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.drawEllipse(2, 2, size - 4, size - 4);
    return QIcon(pixmap);
}

// A flat tool button with its caption under an icon of iconSize pixels; it has no parent until a
// layout places it, and the layout's widget then owns it.
QToolButton* largeButton(const QString& caption, const QIcon& icon, int iconSize)
{
    auto* button = new QToolButton;
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setIcon(icon);
    button->setText(caption);
    return button;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options(argc, argv);
    const std::int64_t start = processStartNs(options);
    // main_ms is the time from the start point to here, before any Qt object is built.
    report("main_ms", msBetween(start, nowNs()));

    QApplication app(argc, argv);
    report("platform", QGuiApplication::platformName().toStdString());
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Reference"));
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    // No margins and no spacing in the outer column, so the rows sit edge to edge.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* tabRow = new QHBoxLayout;
    auto* tabs = new QTabBar;
    tabs->addTab(QStringLiteral("Start"));
    tabs->addTab(QStringLiteral("Hilfe"));
    tabRow->addWidget(tabs);
    // The stretch pushes the search field to the right end of the tab row.
    tabRow->addStretch();
    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Suchen"));
    tabRow->addWidget(field);
    column->addLayout(tabRow);

    // Nineteen captions: the sixteen states, then three more buttons for the ribbon.
    const char* const captions[] = {"Baden-Württemberg",
                                    "Bayern",
                                    "Berlin",
                                    "Brandenburg",
                                    "Bremen",
                                    "Hamburg",
                                    "Hessen",
                                    "Mecklenburg-Vorpommern",
                                    "Niedersachsen",
                                    "Nordrhein-Westfalen",
                                    "Rheinland-Pfalz",
                                    "Saarland",
                                    "Sachsen",
                                    "Sachsen-Anhalt",
                                    "Schleswig-Holstein",
                                    "Thüringen",
                                    "Einstellungen",
                                    "Über Perimax",
                                    "Beenden"};
    auto* ribbon = new QHBoxLayout;
    ribbon->setSpacing(0);
    int i = 0;
    for (const char* text : captions) {
        QString caption = QString::fromUtf8(text);
        // Only the first hyphen breaks a caption, just after it: "Baden-Württemberg" becomes
        // "Baden-" over "Württemberg"; hyphen > 0 leaves a leading hyphen alone.
        const int hyphen = caption.indexOf(QLatin1Char('-'));
        if (hyphen > 0)
            caption.insert(hyphen + 1, QLatin1Char('\n'));
        // Hue steps of 18 keep all nineteen discs distinct, from 0 to 324.
        ribbon->addWidget(largeButton(caption, disc(32, QColor::fromHsv(i++ * 18, 200, 200)), 32));
    }
    // The trailing stretch keeps the buttons packed to the left instead of spread across the
    // width.
    ribbon->addStretch();
    column->addLayout(ribbon);

    auto* body = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    auto* header = new QLabel(QStringLiteral("Weitere Programme"));
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    links->addWidget(header);
    // Eleven link buttons with 48 px discs, hues 0 to 300 in steps of 30.
    for (int n = 0; n < 11; ++n)
        links->addWidget(largeButton(QStringLiteral("Perimax Programm %1").arg(n + 1),
                                     disc(48, QColor::fromHsv(n * 30, 120, 220)), 48));
    links->addStretch();
    body->addLayout(links);
    // A new pixmap has undefined contents; the gradient fill covers all of it before it is shown.
    QPixmap background(640, 480);
    {
        QPainter p(&background);
        // The gradient runs diagonally from white at the top-left corner to light blue at the
        // bottom-right.
        QLinearGradient gradient(0, 0, 640, 480);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, QColor(180, 200, 230));
        p.fillRect(background.rect(), gradient);
    }
    auto* picture = new QLabel;
    picture->setPixmap(background);
    picture->setAlignment(Qt::AlignCenter);
    // Stretch factor 1 gives the picture the spare width beside the links; the body's own factor 1
    // below gives it the spare height.
    body->addWidget(picture, 1);
    column->addLayout(body, 1);

    window.setCentralWidget(central);
    // The same window size every run, so the layout does not vary between runs.
    window.resize(958, 641);
    // Taken once the whole widget tree is built and before anything is shown.
    report("form_created_ms", msBetween(start, nowNs()));

    // Showing, painting, the rest of the measuring and the exit status are left to
    // showAndMeasureWindow, which is given the same start point.
    return showAndMeasureWindow(app, window, options, start, "reference_window");
}
