// Draws the program's pictures (ribbon and navigation images, background,
// dialog pictures, program icon) into a folder. Run by hand when a picture
// changes; the results are kept in src/gui/pictures/ so that a normal build
// needs no drawing step.
//
//   make_pictures <folder>      (usually src/gui/pictures)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

namespace {

// Pairs a ribbon label with the base colour of its shield. StateImage draws the abbreviation as
// Latin-1 text and shades its gradient and outline from the colour.
struct State {
    const char* abbreviation;
    QColor colour;
};

// Ribbon order of the sixteen states; colours loosely after their flags, kept
// apart so neighbouring buttons are easy to tell.
const std::array<State, 16> kStates{{
    {"BW", QColor(0xC8, 0xA2, 0x00)},
    {"BY", QColor(0x1E, 0x7B, 0xC8)},
    {"BE", QColor(0xC4, 0x1E, 0x2A)},
    {"BB", QColor(0xB0, 0x24, 0x24)},
    {"HB", QColor(0xD6, 0x3A, 0x3A)},
    {"HH", QColor(0xA8, 0x10, 0x20)},
    {"HE", QColor(0x2F, 0x6F, 0xB5)},
    {"MV", QColor(0x1A, 0x4E, 0x9C)},
    {"NI", QColor(0x3B, 0x8E, 0x3B)},
    {"NW", QColor(0x2C, 0x9A, 0x50)},
    {"RP", QColor(0x6C, 0x4A, 0x9E)},
    {"SL", QColor(0x1D, 0x5F, 0x8A)},
    {"SN", QColor(0x2E, 0x8B, 0x57)},
    {"ST", QColor(0xD8, 0x8A, 0x10)},
    {"SH", QColor(0x1F, 0x4F, 0xA8)},
    {"TH", QColor(0xB8, 0x2D, 0x5A)},
}};

// Base colour for the opaque blueprint pictures, Background and AboutStrip; kBlueprintLine is the
// pale stroke colour for their drawn lines and dimensions.
const QColor kBlueprint(0x1B, 0x3F, 0x73);
const QColor kBlueprintLine(0xD8, 0xE8, 0xF8);

QFont Font(double pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QImage Transparent(int w, int h)
{
    // Premultiplied ARGB is filled with transparent, so every pixel a picture does not paint stays
    // fully clear in the saved PNG.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage Opaque(int w, int h, const QColor& fill)
{
    // RGB32 carries no alpha, so pictures built on it are fully opaque, as JPEG output and the
    // white dialog headers need.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

bool Save(const QImage& image, const QString& path, const char* format, int quality = -1)
{
    // Creates the parent folders first, so the large, small and nav subfolders exist before the
    // first write. The result is not checked here; a folder that cannot be made shows up as a
    // failed save below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage out = image;
    // PNG output with alpha is converted from the premultiplied painting format to straight ARGB
    // before saving. JPEG output and opaque images are saved as they are, and quality -1 leaves
    // the choice to Qt.
    if (qstrcmp(format, "png") == 0 && image.hasAlphaChannel())
        out = image.convertToFormat(QImage::Format_ARGB32);
    // A failed write is reported on stderr and returns false, but it does not stop the run; main
    // collects the results.
    if (!out.save(path, format, quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Builds a shield outline inside r: a flat top, straight sides down to 52% of the height, then two
// cubic curves that meet in a point at the bottom centre. For r = (1.5, 0.5, 13, 15) the sides end
// at y = 8.3 and the point lies at (8, 15.5).
QPainterPath ShieldPath(const QRectF& r)
{
    QPainterPath path;
    const double w = r.width();
    const double h = r.height();
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.top() + h * 0.52);
    path.cubicTo(r.right(), r.top() + h * 0.80, r.left() + w * 0.72, r.top() + h * 0.92,
                 r.center().x(), r.bottom());
    path.cubicTo(r.left() + w * 0.28, r.top() + h * 0.92, r.left(), r.top() + h * 0.80, r.left(),
                 r.top() + h * 0.52);
    path.closeSubpath();
    return path;
}

void DrawText(QPainter& p, const QRectF& r, const QString& text, const QFont& font,
              const QColor& colour, int flags = Qt::AlignCenter)
{
    // Font and pen are left set on the painter after the call, so later strokes keep the text
    // colour unless the caller sets a new pen.
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

// A coloured shield with the state's abbreviation.
QImage StateImage(const State& state, int size)
{
    // All measures are in units of m = size / 16, so one layout serves both sizes: m is 1 at 16 px
    // and 2 at 32 px.
    QImage image = Transparent(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double m = size / 16.0;
    // The shield is inset 1.5m at each side and 0.5m at top and bottom. At size 32 this gives (3,
    // 1, 26, 30).
    const QRectF r(m * 1.5, m * 0.5, size - m * 3.0, size - m * 1.0);
    const QPainterPath shield = ShieldPath(r);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, state.colour.lighter(135));
    g.setColorAt(1, state.colour.darker(125));
    p.fillPath(shield, g);
    // The outline is never thinner than 1 px. At 16 px, m * 0.8 = 0.8 is raised to 1.0; at 32 px
    // it is 1.6.
    p.setPen(QPen(state.colour.darker(170), std::max(1.0, m * 0.8)));
    p.drawPath(shield);
    // The inner rim is added only at 32 px and above. It follows the shield shape inset by 1.4m,
    // with 1.6m at the bottom.
    if (size >= 32) {
        // A thin inner rim and a band at the top, as on a state's coat of arms.
        p.setPen(QPen(QColor(255, 255, 255, 110), m * 0.6));
        p.drawPath(ShieldPath(r.adjusted(m * 1.4, m * 1.4, -m * 1.4, -m * 1.6)));
    }
    // Small pictures use the condensed face so that "MW"-wide pairs fit.
    const QRectF textRect(0, r.top() + (size >= 32 ? m * 1.2 : 0), size,
                          r.height() * (size >= 32 ? 0.72 : 0.80));
    // Text size is 36% of the picture at 32 px (11.52, rounded to 12) and 45% at 16 px (7.2,
    // rounded to 7).
    QFont font = Font(size >= 32 ? size * 0.36 : size * 0.45, true);
    if (size < 32)
        font.setFamily(QStringLiteral("DejaVu Sans Condensed"));
    DrawText(p, textRect, QString::fromLatin1(state.abbreviation), font, Qt::white);
    return image;
}

QImage InfoImage(int size)
{
    QImage image = Transparent(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double m = size / 16.0;
    const QRectF r(m * 0.75, m * 0.75, size - m * 1.5, size - m * 1.5);
    // The radial gradient's centre is moved up and to the left of the disc centre, so the light
    // spot sits there and the edge darkens toward the lower right.
    QRadialGradient g(r.center() - QPointF(r.width() * 0.2, r.height() * 0.25), r.width() * 0.75);
    g.setColorAt(0, QColor(0x7F, 0xB8, 0xF0));
    g.setColorAt(1, QColor(0x1A, 0x5A, 0xB0));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x10, 0x3C, 0x78), std::max(1.0, m * 0.7)));
    p.drawEllipse(r);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double cx = size / 2.0;
    // The dot and the bar of the "i" are placed in m units along the vertical centre line. At 16
    // px the dot is centred at y = 4.6 with radius 1.25, and the bar runs from y = 6.8 to 13.0.
    p.drawEllipse(QPointF(cx, m * 4.6), m * 1.25, m * 1.25);
    p.drawRoundedRect(QRectF(cx - m * 1.1, m * 6.8, m * 2.2, m * 6.2), m * 0.4, m * 0.4);
    return image;
}

QImage GearImage(int size)
{
    QImage image = Transparent(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double c = size / 2.0;
    const double outer = size * 0.47;
    const double inner = size * 0.36;
    const int teeth = 8;
    QPainterPath gear;
    // Walks 32 points around the centre, four per tooth, each 11.25° apart. Points with i % 4 of 1
    // or 2 lie on the outer radius and the others on the inner one, so every tooth is a
    // flat-topped step. At size 32 the radii are 15.04 and 11.52.
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = (i / double(teeth * 4)) * 2 * M_PI;
        const double rad = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
        const QPointF pt(c + rad * std::cos(a), c + rad * std::sin(a));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(c, c), size * 0.14, size * 0.14);
    // Subtracting the hole leaves its pixels unpainted, so they stay transparent. The outline
    // stroke then follows both the teeth and the hole's rim.
    gear = gear.subtracted(hole);
    QLinearGradient g(0, 0, size, size);
    g.setColorAt(0, QColor(0xC8, 0xCE, 0xD6));
    g.setColorAt(1, QColor(0x5A, 0x64, 0x72));
    p.fillPath(gear, g);
    // The pen grows with the picture but stays at least 1 px: 16 px gives 1.0, and 68 px (as in
    // SettingsHeader) gives about 2.83.
    p.setPen(QPen(QColor(0x38, 0x40, 0x4A), std::max(1.0, size / 24.0)));
    p.drawPath(gear);
    return image;
}

QImage ExitImage(int size)
{
    QImage image = Transparent(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double m = size / 16.0;
    const QRectF r(m * 0.75, m * 0.75, size - m * 1.5, size - m * 1.5);
    QRadialGradient g(r.center() - QPointF(r.width() * 0.2, r.height() * 0.25), r.width() * 0.75);
    g.setColorAt(0, QColor(0xF0, 0x80, 0x70));
    g.setColorAt(1, QColor(0xB0, 0x1C, 0x1C));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x70, 0x10, 0x10), std::max(1.0, m * 0.7)));
    p.drawEllipse(r);
    // The power sign: an open ring with a bar through its gap.
    QPen pen(Qt::white, m * 1.6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF ring = r.adjusted(m * 3.4, m * 3.6, -m * 3.4, -m * 3.2);
    // drawArc takes angles in sixteenths of a degree, so this starts at 120° and sweeps 240°
    // clockwise, leaving a 120° opening in the ring.
    p.drawArc(ring, 120 * 16, -240 * 16);
    // The bar of the power sign runs down the vertical centre line from 3.2m to 8.0m.
    p.drawLine(QPointF(size / 2.0, m * 3.2), QPointF(size / 2.0, m * 8.0));
    return image;
}

// Two pages side by side, their lines joined where they differ: comparing
// one provision across the states.
QImage CompareImage(int size)
{
    // Layout is in m = size / 16 units, as in the other ribbon pictures.
    QImage image = Transparent(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double m = size / 16.0;
    const QColor edge(0x3A, 0x5F, 0x94);
    const QColor lines(0x7A, 0x93, 0xB8);
    const QColor marked(0xF2, 0xB1, 0x1C);
    for (int side = 0; side < 2; ++side) {
        // The left page spans x 0.8m to 7.4m, and the right page spans 8.6m to 15.2m, 1.6m lower.
        // The offset makes the two pages read as separate sheets.
        const QRectF page(side == 0 ? m * 0.8 : m * 8.6, m * (side == 0 ? 1.2 : 2.8), m * 6.6,
                          m * 12.0);
        QLinearGradient g(page.topLeft(), page.bottomRight());
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(0xDD, 0xE6, 0xF2));
        p.setBrush(g);
        p.setPen(QPen(edge, std::max(1.0, m * 0.5)));
        p.drawRect(page);
        p.setPen(Qt::NoPen);
        for (int line = 0; line < 5; ++line) {
            const bool differs = line == 2;
            p.setBrush(differs ? marked : lines);
            const double width = page.width() - m * (line % 2 == 0 ? 2.0 : 3.0);
            // Line height is kept at least 1 px, so at 16 px the 0.9 px bars still show.
            p.drawRect(QRectF(page.left() + m, page.top() + m * (1.5 + line * 2.0), width,
                              std::max(1.0, m * 0.9)));
        }
    }
    // The arrow between the marked lines.
    QPen arrow(QColor(0xC0, 0x5A, 0x00), std::max(1.0, m * 0.9), Qt::SolidLine, Qt::RoundCap);
    p.setPen(arrow);
    const double y = m * 7.3;
    // The connector runs at y = 7.3m, between the two marked lines, from 6.2m to 9.8m. It crosses
    // the gap between the pages at 7.4m and 8.6m and reaches into both.
    p.drawLine(QPointF(m * 6.2, y), QPointF(m * 9.8, y));
    return image;
}

// Eleven pictograms for the maker's other programs, each on its own tile.
void NavTile(QPainter& p, const QColor& colour)
{
    // The gradient runs over the fixed 48 px tile height that NavImage uses, from a lighter to a
    // darker shade of the tile colour.
    QLinearGradient g(0, 0, 0, 48);
    g.setColorAt(0, colour.lighter(140));
    g.setColorAt(1, colour.darker(115));
    p.setPen(QPen(colour.darker(160), 1.2));
    p.setBrush(g);
    // The tile is inset 2.5 px, so the 43 px rounded square and its 1.2 px border stay inside the
    // 48 px image.
    p.drawRoundedRect(QRectF(2.5, 2.5, 43, 43), 8, 8);
}

// Draws nav picture number index as a coloured tile plus a white pictogram in 48 px coordinates.
// main calls it with 0 to 10, and each index picks both its colour and its drawing.
QImage NavImage(int index)
{
    // Built once, on first use. The entry at index i is the tile colour for pictogram i.
    static const std::array<QColor, 11> colours{{
        QColor(0x2A, 0x6E, 0xBB),
        QColor(0x3A, 0x9A, 0x4A),
        QColor(0xC0, 0x6A, 0x1A),
        QColor(0x7A, 0x4A, 0xA8),
        QColor(0x1E, 0x8C, 0x94),
        QColor(0xB8, 0x32, 0x3A),
        QColor(0x4E, 0x5D, 0x6C),
        QColor(0xA8, 0x8A, 0x1E),
        QColor(0x2E, 0x4C, 0x9A),
        QColor(0x8A, 0x5A, 0x32),
        QColor(0x3C, 0x7C, 0x6A),
    }};
    QImage image = Transparent(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    NavTile(p, colours[static_cast<std::size_t>(index)]);
    // Two white pens with round caps and joins: line for main shapes and thin for details. Each
    // case switches between them.
    const QPen line(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen thin(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case 0: { // house
        QPolygonF roof{{10, 24}, {24, 11}, {38, 24}};
        p.drawPolyline(roof);
        p.drawRect(QRectF(14, 23, 20, 14));
        p.setPen(thin);
        p.drawRect(QRectF(21, 28, 6, 9));
        break;
    }
    case 1: { // calculator
        p.drawRoundedRect(QRectF(14, 9, 20, 30), 3, 3);
        p.setPen(thin);
        p.drawRect(QRectF(17, 12, 14, 6));
        p.setBrush(Qt::white);
        // A 3 x 3 key grid at a 5 px pitch below the display, with filled 3 px keys.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(17.5 + col * 5, 22 + row * 5, 3, 3));
        break;
    }
    case 2: { // set square and ruler
        QPolygonF tri{{11, 37}, {11, 12}, {36, 37}};
        p.drawPolygon(tri);
        p.setPen(thin);
        p.drawPolygon(QPolygonF{{15, 33}, {15, 22}, {26, 33}});
        // Five ruler ticks, 4.5 px apart, along the set square's upright edge.
        for (int i = 0; i < 5; ++i)
            p.drawLine(QPointF(11, 15 + i * 4.5), QPointF(14, 15 + i * 4.5));
        break;
    }
    case 3: { // document with section sign
        p.drawPolygon(QPolygonF{{14, 9}, {29, 9}, {35, 15}, {35, 39}, {14, 39}});
        // DrawText sets the font and pen itself, so the section sign needs no further pen change.
        DrawText(p, QRectF(14, 14, 21, 24), QStringLiteral("§"), Font(17, true), Qt::white);
        break;
    }
    case 4: { // calendar
        p.drawRoundedRect(QRectF(11, 13, 26, 24), 2, 2);
        p.drawLine(QPointF(11, 19), QPointF(37, 19));
        p.drawLine(QPointF(17, 10), QPointF(17, 15));
        p.drawLine(QPointF(31, 10), QPointF(31, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Four columns by three rows of day cells below the calendar's header line.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(14 + col * 5.5, 22 + row * 4.6, 3, 2.6));
        break;
    }
    case 5: { // fire protection: flame
        QPainterPath flame;
        flame.moveTo(24, 9);
        flame.cubicTo(31, 17, 36, 23, 34, 31);
        flame.cubicTo(32, 37, 27, 39, 24, 39);
        flame.cubicTo(19, 39, 14, 36, 14, 30);
        flame.cubicTo(14, 24, 19, 21, 20, 15);
        flame.cubicTo(23, 19, 22, 23, 24, 25);
        flame.cubicTo(26, 20, 26, 15, 24, 9);
        // A white fill at alpha 60 gives a translucent body inside the solid outline drawn with
        // the line pen.
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawPath(flame);
        break;
    }
    case 6: { // magnifier over a plan
        p.setPen(thin);
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(10, 12 + i * 6), QPointF(26, 12 + i * 6));
        p.setPen(line);
        p.drawEllipse(QPointF(25, 23), 8.5, 8.5);
        // The magnifier handle gets its own 4 px pen, heavier than the lens ring.
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(31, 29), QPointF(37, 36));
        break;
    }
    case 7: { // bar chart
        p.drawLine(QPointF(11, 38), QPointF(37, 38));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(13, 26, 5, 11));
        p.drawRect(QRectF(21, 18, 5, 19));
        p.drawRect(QRectF(29, 11, 5, 26));
        break;
    }
    case 8: { // crane
        p.drawLine(QPointF(17, 39), QPointF(17, 10));
        p.drawLine(QPointF(11, 12), QPointF(37, 12));
        p.drawLine(QPointF(12, 39), QPointF(22, 39));
        p.setPen(thin);
        p.drawLine(QPointF(17, 18), QPointF(11, 12));
        p.drawLine(QPointF(33, 12), QPointF(33, 24));
        p.drawRect(QRectF(30, 24, 6, 5));
        break;
    }
    case 9: { // stairs
        QPolygonF steps{{10, 38}, {10, 32}, {17, 32}, {17, 25}, {24, 25},
                        {24, 18}, {31, 18}, {31, 11}, {38, 11}, {38, 38}};
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawPolygon(steps);
        break;
    }
    case 10: { // globe
        p.drawEllipse(QPointF(24, 24), 14, 14);
        p.setPen(thin);
        p.drawEllipse(QPointF(24, 24), 6, 14);
        p.drawLine(QPointF(10, 24), QPointF(38, 24));
        p.drawLine(QPointF(13, 17), QPointF(35, 17));
        p.drawLine(QPointF(13, 31), QPointF(35, 31));
        break;
    }
    // Any other index leaves only the coloured tile.
    default:
        break;
    }
    return image;
}

// Blueprint grid, used by several pictures.
void Grid(QPainter& p, const QRectF& r, double step)
{
    // Faint lines are drawn every step, then brighter ones every five steps on top of them. With
    // step 16 over 640 px, that is a major line every 80 px. The +0.5 places each 1 px line on
    // pixel centres, so it fills one pixel row or column instead of blurring over two.
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    for (double x = r.left(); x <= r.right(); x += step)
        p.drawLine(QPointF(x + 0.5, r.top()), QPointF(x + 0.5, r.bottom()));
    for (double y = r.top(); y <= r.bottom(); y += step)
        p.drawLine(QPointF(r.left(), y + 0.5), QPointF(r.right(), y + 0.5));
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    for (double x = r.left(); x <= r.right(); x += step * 5)
        p.drawLine(QPointF(x + 0.5, r.top()), QPointF(x + 0.5, r.bottom()));
    for (double y = r.top(); y <= r.bottom(); y += step * 5)
        p.drawLine(QPointF(r.left(), y + 0.5), QPointF(r.right(), y + 0.5));
}

// A dimension line with end ticks and its measure.
void Dimension(QPainter& p, QPointF a, QPointF b, const QString& text)
{
    // Ticks are 5 px to each side of each end, across the line. A line counts as horizontal when
    // its ends differ by less than half a pixel in y; any other line is treated as vertical.
    p.setPen(QPen(kBlueprintLine, 1));
    p.drawLine(a, b);
    const bool horizontal = std::abs(a.y() - b.y()) < 0.5;
    const QPointF tick = horizontal ? QPointF(0, 5) : QPointF(5, 0);
    p.drawLine(a - tick, a + tick);
    p.drawLine(b - tick, b + tick);
    p.setFont(Font(10, false));
    const QPointF mid = (a + b) / 2;
    // Horizontal measures sit in an 80 x 13 box centred 15 px above the line. Vertical measures
    // are drawn in a frame rotated -90° about the midpoint, so the text runs along the line. save
    // and restore undo the rotation.
    if (horizontal) {
        p.drawText(QRectF(mid.x() - 40, mid.y() - 15, 80, 13), Qt::AlignCenter, text);
    } else {
        p.save();
        p.translate(mid);
        p.rotate(-90);
        p.drawText(QRectF(-40, -16, 80, 13), Qt::AlignCenter, text);
        p.restore();
    }
}

// Front elevation of a three-storey house, drawn in blueprint lines.
void Facade(QPainter& p, const QRectF& body, double roofHeight)
{
    // The roof is a triangle that overhangs the body by 12 px at each side, with its apex
    // roofHeight above the body top.
    p.setPen(QPen(kBlueprintLine, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(body);
    p.drawPolygon(QPolygonF{{body.left() - 12, body.top()},
                            {body.center().x(), body.top() - roofHeight},
                            {body.right() + 12, body.top()}});
    p.setPen(QPen(kBlueprintLine, 1.2));
    const int floors = 3;
    const int columns = 4;
    // The body is split into 3 floors and 4 columns. For Background's 200 x 180 body, each cell is
    // 50 x 60 px.
    const double fh = body.height() / floors;
    const double cw = body.width() / columns;
    for (int f = 0; f < floors; ++f) {
        for (int c = 0; c < columns; ++c) {
            const QRectF cell(body.left() + c * cw, body.top() + f * fh, cw, fh);
            // The ground floor's second cell gets a door instead of a window. The door is 44% of
            // the cell width, starts a quarter down the cell and reaches its bottom: 22 x 45 px in
            // Background.
            if (f == floors - 1 && c == 1) { // entrance
                p.drawRect(QRectF(cell.center().x() - cw * 0.22, cell.top() + fh * 0.25, cw * 0.44,
                                  fh * 0.75));
                continue;
            }
            // Each window is half a cell wide and 52% of a cell tall, with a cross of mullions. In
            // Background that is 25 x 31.2 px.
            const QRectF win(cell.center().x() - cw * 0.25, cell.top() + fh * 0.22, cw * 0.5,
                             fh * 0.52);
            p.drawRect(win);
            p.drawLine(QPointF(win.center().x(), win.top()),
                       QPointF(win.center().x(), win.bottom()));
            p.drawLine(QPointF(win.left(), win.center().y()),
                       QPointF(win.right(), win.center().y()));
        }
    }
    p.setPen(QPen(kBlueprintLine, 1, Qt::DashLine));
    // Short dashed marks to the left of the body show the two floor levels inside it, at y = 210
    // and 270 in Background.
    for (int f = 1; f < floors; ++f)
        p.drawLine(QPointF(body.left() - 20, body.top() + f * fh),
                   QPointF(body.left(), body.top() + f * fh));
}

QImage Background()
{
    QImage image = Opaque(640, 480, kBlueprint);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A radial glow over the whole opaque picture lightens the centre and darkens the corners
    // before the grid is drawn on top.
    QRadialGradient glow(QPointF(320, 200), 420);
    glow.setColorAt(0, kBlueprint.lighter(130));
    glow.setColorAt(1, kBlueprint.darker(120));
    p.fillRect(image.rect(), glow);
    Grid(p, QRectF(0, 0, 640, 480), 16);

    // The house spans x 356 to 556 and y 150 to 330. The other drawings in this picture are placed
    // from these edges.
    const QRectF body(356, 150, 200, 180);
    Facade(p, body, 70);
    // Ground line and neighbouring plot with its setback area.
    p.setPen(QPen(kBlueprintLine, 1.5));
    p.drawLine(QPointF(40, body.bottom()), QPointF(600, body.bottom()));
    p.setPen(QPen(QColor(0xF0, 0xC8, 0x60), 1, Qt::DashDotLine));
    // The dash-dot setback area extends 48 px past each side and 80 px above the body, giving
    // (308, 70, 296, 260). Its bottom edge is the ground line at y = 330.
    p.drawRect(QRectF(body.left() - 48, body.top() - 80, body.width() + 96, body.height() + 80));
    // The measures are fixed labels, not computed from pixels. The width line runs 22 px below the
    // ground, and the height line runs 36 px right of the house. The setback line, 44 px below the
    // ground, spans the same 48 px margin as the dashed area.
    Dimension(p, QPointF(body.left(), body.bottom() + 22),
              QPointF(body.right(), body.bottom() + 22), QStringLiteral("12,50"));
    Dimension(p, QPointF(body.right() + 36, body.top()), QPointF(body.right() + 36, body.bottom()),
              QStringLiteral("9,00"));
    Dimension(p, QPointF(body.left() - 48, body.bottom() + 44),
              QPointF(body.left(), body.bottom() + 44), QStringLiteral("3,00"));

    // Title block.
    p.setPen(QPen(kBlueprintLine, 1.5));
    p.setBrush(QColor(255, 255, 255, 18));
    // The title block is split by a rule 70 px down. The title sits in the upper part, and the
    // subtitle starts 4 px below the rule.
    const QRectF block(30, 60, 270, 120);
    p.drawRect(block);
    p.drawLine(QPointF(block.left(), block.top() + 70), QPointF(block.right(), block.top() + 70));
    DrawText(p, block.adjusted(12, 8, -8, -50), QStringLiteral("Perimax 2016"), Font(28, true),
             Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    DrawText(p, QRectF(block.left() + 12, block.top() + 74, block.width() - 16, 40),
             QStringLiteral("Landesbauordnungen"), Font(19, false), kBlueprintLine,
             Qt::AlignLeft | Qt::AlignVCenter);
    DrawText(p, QRectF(30, 440, 580, 20),
             QStringLiteral("Die Bauordnungen der sechzehn Länder – schnell zur Hand"),
             Font(12, false), QColor(255, 255, 255, 170), Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

// The program's emblem: a house with a section sign on a blue rounded tile.
QImage Emblem(int size, bool tile)
{
    QImage image = Transparent(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Everything below is laid out on a 256-unit square and scaled to size. At 48 px the factor is
    // 0.1875, so the 240-unit tile becomes 45 px.
    p.scale(size / 256.0, size / 256.0);
    if (tile) {
        QLinearGradient g(0, 0, 0, 256);
        g.setColorAt(0, QColor(0x3C, 0x7E, 0xD0));
        g.setColorAt(1, QColor(0x12, 0x3A, 0x78));
        p.setPen(QPen(QColor(0x0C, 0x28, 0x54), 6));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
        // The grid lines run at 32-unit spacing, 32 to 224. They are clipped to the tile's square
        // bounds, and clipping is turned off again before the house is drawn.
        p.setClipRect(QRectF(8, 8, 240, 240));
        p.setPen(QPen(QColor(255, 255, 255, 30), 2));
        for (int x = 32; x < 248; x += 32)
            p.drawLine(x, 8, x, 248);
        for (int y = 32; y < 248; y += 32)
            p.drawLine(8, y, 248, y);
        p.setClipping(false);
    } else {
        // Without the tile the emblem sits on a round disc whose radial light spot is above and
        // left of centre. This form is used for app_button and AboutStrip.
        QRadialGradient g(QPointF(100, 90), 170);
        g.setColorAt(0, QColor(0x6C, 0xA8, 0xF0));
        g.setColorAt(1, QColor(0x14, 0x44, 0x8C));
        p.setPen(QPen(QColor(0x0C, 0x28, 0x54), 8));
        p.setBrush(g);
        p.drawEllipse(QRectF(8, 8, 240, 240));
    }
    // The roof runs from 48 to 208 with its apex at (128, 52). The outline steps in to walls at 72
    // and 184 and runs down to 206, as one closed path, so fill and outline share the same shape.
    QPainterPath house;
    house.moveTo(48, 128);
    house.lineTo(128, 52);
    house.lineTo(208, 128);
    house.lineTo(184, 128);
    house.lineTo(184, 206);
    house.lineTo(72, 206);
    house.lineTo(72, 128);
    house.closeSubpath();
    p.setPen(QPen(QColor(0x0C, 0x28, 0x54), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(house);
    // The section sign is centred in the wall area, 112 x 90 units starting at (72, 118).
    DrawText(p, QRectF(72, 118, 112, 90), QStringLiteral("§"), Font(96, true),
             QColor(0x16, 0x4A, 0x96));
    return image;
}

QImage SettingsHeader()
{
    // Opaque 75 x 72 white picture. The page is drawn with a folded corner: a pentagon, plus a
    // polyline for the fold.
    QImage image = Opaque(75, 72, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A document with a gear on top of it.
    p.setPen(QPen(QColor(0x40, 0x60, 0x90), 1.5));
    QLinearGradient g(0, 0, 0, 72);
    g.setColorAt(0, QColor(0xF4, 0xF8, 0xFF));
    g.setColorAt(1, QColor(0xD6, 0xE4, 0xF6));
    p.setBrush(g);
    p.drawPolygon(QPolygonF{{14, 8}, {44, 8}, {56, 20}, {56, 62}, {14, 62}});
    p.drawPolyline(QPolygonF{{44, 8}, {44, 20}, {56, 20}});
    p.setPen(QPen(QColor(0x8C, 0xA4, 0xC8), 2));
    // Five text lines, 6 px apart, alternate between 28 and 20 px long.
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(20, 26 + i * 6), QPointF(i % 2 ? 40 : 48, 26 + i * 6));
    // The gear is drawn at 68 px and scaled into a 34 px square, half its size, over the lower
    // right of the page.
    p.drawImage(QRectF(36, 34, 34, 34), GearImage(68));
    return image;
}

QImage AboutStrip()
{
    // Opaque 120 x 319 strip. A vertical gradient covers it first, then a grid with a 10 px step.
    QImage image = Opaque(120, 319, kBlueprint);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, 319);
    g.setColorAt(0, QColor(0x2A, 0x5C, 0xA0));
    g.setColorAt(1, QColor(0x0E, 0x28, 0x52));
    p.fillRect(image.rect(), g);
    Grid(p, QRectF(0, 0, 120, 319), 10);
    // Skyline at the foot of the strip.
    p.setPen(QPen(kBlueprintLine, 1.2));
    p.setBrush(QColor(255, 255, 255, 30));
    // The buildings reach the bottom edge at 319. The 3 x 8 window grid, 10 px across and 11 px
    // down, stays inside the middle building, which spans x 38 to 72.
    p.drawRect(QRectF(8, 240, 26, 79));
    p.drawRect(QRectF(38, 226, 34, 93));
    p.drawPolygon(QPolygonF{{76, 319}, {76, 258}, {96, 236}, {116, 258}, {116, 319}});
    for (int f = 0; f < 8; ++f)
        for (int c = 0; c < 3; ++c)
            p.drawRect(QRectF(43 + c * 10, 232 + f * 11, 5, 6));
    // The 128 px round emblem is drawn into a 64 px square near the top.
    p.drawImage(QRectF(28, 24, 64, 64), Emblem(128, false));
    p.save();
    // The title is drawn in a frame moved to (60, 150) and rotated -90°. Its 140 x 32 box is
    // centred on that point, so the text runs up the strip around x = 60.
    p.translate(60, 150);
    p.rotate(-90);
    DrawText(p, QRectF(-70, -16, 140, 32), QStringLiteral("Perimax 2016"), Font(16, true),
             Qt::white);
    p.restore();
    return image;
}

QImage AboutBanner()
{
    QImage image = Opaque(422, 72, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The horizontal gradient stays white at the left, where the title sits, and turns light blue
    // toward the right.
    QLinearGradient g(0, 0, 422, 0);
    g.setColorAt(0, Qt::white);
    g.setColorAt(0.55, QColor(0xEE, 0xF4, 0xFC));
    g.setColorAt(1, QColor(0xB8, 0xD0, 0xEE));
    p.fillRect(image.rect(), g);
    // The version label lies over the lower left of the banner: keep it quiet.
    DrawText(p, QRectF(10, 6, 300, 30), QStringLiteral("Perimax 2016"), Font(22, true),
             QColor(0x16, 0x3E, 0x7A), Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QPen(QColor(0x50, 0x78, 0xB0), 1.2));
    p.setBrush(Qt::NoBrush);
    // The small house outline at the right spans x 330 to 390 and y 30 to 68. Its roof overhangs
    // by 6 px and peaks at y = 10, and it has two rows of three windows at an 18 px pitch.
    const QRectF body(330, 30, 60, 38);
    p.drawRect(body);
    p.drawPolygon(QPolygonF{
        {body.left() - 6, body.top()}, {body.center().x(), 10}, {body.right() + 6, body.top()}});
    for (int f = 0; f < 2; ++f)
        for (int c = 0; c < 3; ++c)
            p.drawRect(QRectF(body.left() + 7 + c * 18, body.top() + 6 + f * 16, 10, 9));
    p.drawLine(QPointF(300, 68.5), QPointF(420, 68.5));
    return image;
}

// An ICO file with PNG images in it (readable since Windows Vista, and by Qt).
bool WriteIco(const QString& path, const std::array<int, 5>& sizes)
{
    // Builds the whole ICO file in memory: a 6-byte header plus one 16-byte entry per size in
    // header, and the PNG images one after another in data.
    QByteArray header;
    QByteArray data;
    // ICO fields are little-endian, so both helpers append the low byte first.
    auto put16 = [](QByteArray& b, quint16 v) {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    };
    auto put32 = [](QByteArray& b, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    // The ICO header is a reserved zero, type 1 (icon) and the number of images.
    put16(header, 0);
    put16(header, 1);
    put16(header, static_cast<quint16>(sizes.size()));
    // Image data starts after the header and all entries. For five sizes that is 6 + 16 * 5 = 86
    // bytes.
    const quint32 firstOffset = 6 + 16 * static_cast<quint32>(sizes.size());
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Each size is drawn afresh on the tiled emblem rather than scaled from one large picture.
        // It is stored as a straight-alpha PNG.
        Emblem(size, true).convertToFormat(QImage::Format_ARGB32).save(&buffer, "png");
        // Width and height are single bytes, so 256 is written as 0, the format's value for 256. A
        // 48 px image writes 48.
        header.append(char(size >= 256 ? 0 : size));
        header.append(char(size >= 256 ? 0 : size));
        header.append(char(0)); // no palette
        // Reserved byte of the entry.
        header.append(char(0));
        put16(header, 1); // planes
        put16(header, 32); // bits per pixel
        put32(header, static_cast<quint32>(png.size()));
        // Each image's offset is the start of the data plus the bytes of the PNGs before it. The
        // second offset is therefore 86 plus the size of the 16 px PNG.
        put32(header, firstOffset + static_cast<quint32>(data.size()));
        data.append(png);
    }
    QFile file(path);
    // The write counts as successful only if every byte of the header and data was written.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(header + data) != header.size() + data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Without a platform chosen in the environment, Qt's offscreen platform is used, so the tool
    // runs without a display. A platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication must exist before fonts can be used for drawing text, so it is created
    // before the arguments are checked.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures <folder>\n");
        return 2;
    }
    // The folder argument is decoded in the local 8-bit encoding.
    const QString out = QString::fromLocal8Bit(argv[1]);
    auto at = [&](const QString& name) { return out + QLatin1Char('/') + name; };
    // Builds subfolder names with a two-digit, zero-padded number: ("large", 7) gives
    // <folder>/large/07.png.
    auto numbered = [&](const char* folder, int i) {
        return at(
            QStringLiteral("%1/%2.png").arg(QLatin1String(folder)).arg(i, 2, 10, QLatin1Char('0')));
    };

    // &= keeps going after a failed picture, so every file is still tried. The exit code is 1 if
    // any write failed and 2 for a wrong argument count.
    bool ok = true;
    ok &= Save(Background(), at(QStringLiteral("background.jpg")), "jpg", 90);
    ok &= Save(Emblem(48, false), at(QStringLiteral("app_button.png")), "png");
    // Each size writes the same numbering: 00 to 15 are the states in kStates order, then 16 info,
    // 17 gear, 18 exit and 19 compare. 32 px goes to large and 16 px to small.
    for (int size : {32, 16}) {
        const char* folder = size == 32 ? "large" : "small";
        for (int i = 0; i < 16; ++i)
            ok &= Save(StateImage(kStates[static_cast<std::size_t>(i)], size), numbered(folder, i),
                       "png");
        ok &= Save(InfoImage(size), numbered(folder, 16), "png");
        ok &= Save(GearImage(size), numbered(folder, 17), "png");
        ok &= Save(ExitImage(size), numbered(folder, 18), "png");
        ok &= Save(CompareImage(size), numbered(folder, 19), "png");
    }
    for (int i = 0; i < 11; ++i)
        ok &= Save(NavImage(i), numbered("nav", i), "png");
    ok &= Save(SettingsHeader(), at(QStringLiteral("settings_header.png")), "png");
    ok &= Save(AboutStrip(), at(QStringLiteral("about_strip.jpg")), "jpg", 90);
    ok &= Save(AboutBanner(), at(QStringLiteral("about_banner.jpg")), "jpg", 90);
    ok &= Save(Emblem(256, true), at(QStringLiteral("perimax.png")), "png");
    ok &= Save(Emblem(48, true), at(QStringLiteral("perimax_48.png")), "png");
    // The program icon holds five PNG sizes, from 16 to 256 px, all on the tiled emblem.
    ok &= WriteIco(at(QStringLiteral("perimax.ico")), {16, 24, 32, 48, 256});
    return ok ? 0 : 1;
}
