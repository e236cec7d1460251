/*
 * Draws a shaded map of the states from outlines read out of a Qt resource, colours each state by
 * the rank of its value, and lets the user pick a state by mouse, keyboard or screen reader.
 * Everything is laid out once in a fixed canvas. canvasTransform fits that canvas into any target
 * rectangle, and mapToCanvas places the outlines' own frame inside it. Painting, hit tests,
 * accessible rectangles and the PNG, SVG and PDF export all go through these same two transforms.
 * setFigure stores the title and values and recomputes the colours that the fills and the legend
 * read. An accessibility factory, installed on the first construction, exposes each state as a
 * list item whose press action does what a click does.
 */
#include "gui/state_map.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <map>
#include <system_error>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QSaveFile>
#include <QToolTip>
#include <QTransform>

#include "core/failure_cause.h"
#include "core/object_names.h"
#include "gui/save_dialog.h"
#include "reader/pdf_module.h"
#include "search/program_module.h"

namespace perimax {
namespace {

// The drawing's own units: everything is laid out once in this canvas and
// scaled to the widget, the image or the page, fonts included.
constexpr QSizeF kCanvas{800, 900};
// Top-left corner of the map area in canvas units; mapToCanvas lets the frame reach from here to
// 16 units short of the legend and 4 units above the source line.
constexpr QPointF kMapOrigin{12, 70};
// Legend column: swatches start at kLegendLeft, labels 30 units to their right and wrap within
// kLegendWidth minus 30; the first entry starts at kLegendTop.
constexpr qreal kLegendLeft = 618;
constexpr qreal kLegendTop = 96;
constexpr qreal kLegendWidth = 172;
// Pixel size of the state names in canvas units; namePath builds every name's outline once at this
// size.
constexpr qreal kNameSize = 12;
constexpr QRectF kTitleRect{16, 8, 768, 56};
constexpr QRectF kSourceRect{16, 872, 772, 22};

// Drawn in kSourceRect and also handed to the SVG writer; a function-local static builds the
// QString once, on first use.
const QString& attribution()
{
    static const QString text = QStringLiteral("Karte: MapSVG (mapsvg.com), CC BY 4.0");
    return text;
}
// Serves as a state's text in tooltips and accessibility when it has no value, and as the label of
// the grey legend entry.
const QString& noFigureText()
{
    static const QString text = QStringLiteral("keine Angabe");
    return text;
}

// Uses the string_view's explicit size, since a string_view need not end in a null byte.
QString stateNameOf(int state)
{
    const std::string_view name = stateName(state);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Where a state's name does not fit inside its outline, it stands beside
// it, a short line leading to it (in the map's units, from the anchor).
struct NameOffset {
    const char* code;
    QPointF offset;
};
// Only these states get an offset; nameOffset returns a null point for every other state, and
// paintMap then draws that name at its anchor without a leader line.
constexpr NameOffset kNameOffsets[] = {
    {"HH", {44, 0}},
    {"HB", {-58, -14}},
};

// The light-to-dark scale of the fills (yellow through green to blue):
// light enough at its low end for dark names, distinct from the grey.
constexpr QRgb kScale[] = {0xffffcc, 0xc7e9b4, 0x7fcdbb, 0x41b6c4, 0x1d91c0, 0x225ea8, 0x0c2c84};

// Linear blend along kScale: t is clamped to [0,1] and spread over the six gaps between the seven
// colours. For t = 0.5, position is 3.0, index 3 and f 0, which gives kScale[3] exactly. For t =
// 1, position is 6, index is held at 5 and f is 1, so the result is the last colour and index + 1
// stays inside the array.
QColor scaleAt(qreal t)
{
    constexpr int last = static_cast<int>(std::size(kScale)) - 1;
    const qreal position = std::clamp(t, 0.0, 1.0) * last;
    const int index = std::min(static_cast<int>(position), last - 1);
    const qreal f = position - index;
    const QColor a(kScale[index]), b(kScale[index + 1]);
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * f),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * f),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * f));
}

// A point well inside a state, for its name: the middle of the widest
// stretch of its area along a few lines across its middle (its outline's
// box's centre can lie outside it, or in a state it surrounds).
QPointF anchorOf(const QPainterPath& path)
{
    const QRectF box = path.boundingRect();
    const QList<QPolygonF> rings = path.toSubpathPolygons();
    // Falls back to the box's centre when no scan line finds a stretch, for example for an empty
    // path.
    QPointF best = box.center();
    qreal bestScore = -1;
    // Thirteen horizontal lines, evenly spaced from 30% (row 0) to 70% (row 12) of the box's
    // height.
    for (int row = 0; row <= 12; ++row) {
        const qreal y = box.top() + box.height() * (0.3 + 0.4 * row / 12.0);
        std::vector<qreal> crossings;
        for (const QPolygonF& ring : rings) {
            for (qsizetype i = 0; i < ring.size(); ++i) {
                const QPointF a = ring[i];
                const QPointF b = ring[(i + 1) % ring.size()];
                // An edge crosses the line when exactly one of its ends is at or above y in value;
                // this half-open test counts a vertex on the line once and never accepts a
                // horizontal edge, so the division below cannot divide by zero.
                if ((a.y() <= y) != (b.y() <= y))
                    crossings.push_back(a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
            }
        }
        // Sorted crossings pair up as entry and exit under the odd-even rule, so (0,1), (2,3) and
        // so on are stretches inside the state; an unpaired last crossing is ignored.
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const qreal width = crossings[i + 1] - crossings[i];
            // Wide, and not far from the middle.
            const qreal score = width * (1.0 - 0.8 * std::abs(y - box.center().y()) / box.height());
            if (score > bestScore) {
                bestScore = score;
                best = QPointF((crossings[i] + crossings[i + 1]) / 2, y);
            }
        }
    }
    return best;
}

// Name places in map units, computed once from stateOutlines(); they serve both for drawing names
// and for arrow-key moves in neighbourOf.
const std::array<QPointF, kStateCount>& nameAnchors()
{
    static const std::array<QPointF, kStateCount> anchors = [] {
        std::array<QPointF, kStateCount> result;
        for (int i = 0; i < kStateCount; ++i)
            result[i] = anchorOf(stateOutlines().paths[i]);
        return result;
    }();
    return anchors;
}

QPointF nameOffset(int state)
{
    for (const NameOffset& entry : kNameOffsets)
        if (stateCode(state) == entry.code)
            return entry.offset;
    return {};
}

// Long names break after their hyphen ("Mecklenburg-" / "Vorpommern").
QString shownName(int state)
{
    QString name = stateNameOf(state);
    const qsizetype hyphen = name.indexOf(QLatin1Char('-'));
    // Only names longer than ten characters with a hyphen after their first character break, and
    // only at the first hyphen; namePath then splits at the inserted newline.
    if (name.size() > 10 && hyphen > 0)
        name.insert(hyphen + 1, QLatin1Char('\n'));
    return name;
}

// The size is given in canvas units and rounded to whole pixels; the painter's transform then
// scales the glyphs along with everything else.
QFont canvasFont(qreal pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setBold(bold);
    // Scaled drawing: the outlines of the glyphs, not hinted to pixels of
    // the canvas.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A state's name as outlines of its letters, centred on the origin; made
// once, since names and their font never change.
const QPainterPath& namePath(int state)
{
    // Lines are stacked around y = 0: the first baseline lies at minus half the block's height
    // plus the ascent, and each line is shifted left by half its advance. For two lines of height
    // 15 the first baseline is at −15 + ascent, the second 15 below it.
    static const std::array<QPainterPath, kStateCount> paths = [] {
        std::array<QPainterPath, kStateCount> result;
        const QFont font = canvasFont(kNameSize);
        const QFontMetricsF metrics(font);
        for (int i = 0; i < kStateCount; ++i) {
            const QStringList lines = shownName(i).split(QLatin1Char('\n'));
            const qreal lineHeight = metrics.height();
            qreal y = -lineHeight * lines.size() / 2 + metrics.ascent();
            for (const QString& line : lines) {
                result[i].addText(-metrics.horizontalAdvance(line) / 2, y, font, line);
                y += lineHeight;
            }
        }
        return result;
    }();
    // No range check: callers pass a state index from 0 to kStateCount − 1.
    return paths[state];
}

// A name in dark letters with a light rim, legible on any fill.
void drawName(QPainter& painter, int state, const QPointF& centre)
{
    // The wide, slightly transparent white stroke is drawn first and the dark fill over it, which
    // covers the stroke's inner half and leaves a light rim of about 1.3 units around each letter.
    const QPainterPath path = namePath(state).translated(centre);
    painter.setPen(
        QPen(QColor(255, 255, 255, 220), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    painter.drawPath(path);
}

struct LegendEntry {
    QColor colour;
    QString label;
};

// std::map keeps the entries in ascending order, and try_emplace keeps the first state's colour
// and label for a repeated value. Equal values get equal colours from mapColours, so that swatch
// fits every state with the value. All states without a value share one grey entry, placed last.
std::vector<LegendEntry> legendOf(const MapValues& values,
                                  const std::array<QColor, kStateCount>& colours)
{
    // One entry per distinct value, lowest first; its label is the first
    // state's with that value.
    std::map<double, LegendEntry> byValue;
    bool anyMissing = false;
    for (int i = 0; i < kStateCount; ++i) {
        if (!values[i]) {
            anyMissing = true;
            continue;
        }
        byValue.try_emplace(values[i]->value, LegendEntry{colours[i], values[i]->label});
    }
    std::vector<LegendEntry> entries;
    for (auto& [value, entry] : byValue)
        entries.push_back(entry);
    if (anyMissing)
        entries.push_back({noFigureColour(), noFigureText()});
    return entries;
}

// The cause is chosen in this order: a missing folder (whatever errno says), then errno put into
// words by failureCause, then the fallback, which is Qt's error string. A path in a deleted folder
// therefore names the folder even when errno is set.
QString saveFailure(const QString& path, int error, const QString& fallback)
{
    const QFileInfo info(path);
    QString cause;
    if (!info.absoluteDir().exists())
        cause = QStringLiteral("der Ordner „%1“ fehlt")
                    .arg(QDir::toNativeSeparators(info.absolutePath()));
    else if (error != 0)
        cause =
            QString::fromStdString(failureCause(std::error_code(error, std::generic_category())));
    else
        cause = fallback;
    return QStringLiteral("Die Karte konnte nicht als „%1“ gespeichert werden: %2.")
        .arg(QDir::toNativeSeparators(path), cause);
}

// --- Screen readers: the map is a list of its sixteen states. ------------

class StateAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // A state's interface has no QObject of its own; it holds the map through a QPointer, so it
    // reports itself invalid and answers empty once the map is destroyed.
    StateAccessible(StateMap* map, int state) : map_(map), state_(state) { }

    bool isValid() const override { return !map_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return map_ ? map_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        // The factory below makes this the map's MapAccessible.
        return QAccessible::queryAccessibleInterface(map_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!map_ || t != QAccessible::Name)
            return {};
        return map_->stateText(state_);
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!map_)
            return {};
        // The state's outline box, first in widget coordinates and then moved to screen
        // coordinates as accessibility clients expect.
        const QRect local = map_->stateRect(state_).toAlignedRect();
        return QRect(map_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        // Focused only while the map itself has keyboard focus and this is its focused state.
        s.focused = map_ && map_->hasFocus() && map_->focusedState() == state_;
        s.invisible = !map_ || !map_->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Pressing does what a left click does: the state takes the focus, then stateActivated is
        // emitted.
        if (map_ && name == pressAction()) {
            map_->setFocusedState(state_);
            emit map_->stateActivated(state_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<StateMap> map_;
    int state_;
};

class MapAccessible : public QAccessibleWidget {
public:
    // Registers one interface per state and keeps the ids, so child() and indexOfChild() see the
    // same objects each time; the destructor deletes them.
    explicit MapAccessible(StateMap* map) : QAccessibleWidget(map, QAccessible::List)
    {
        for (int i = 0; i < kStateCount; ++i)
            children_[i] = QAccessible::registerAccessibleInterface(new StateAccessible(map, i));
    }
    ~MapAccessible() override
    {
        for (QAccessible::Id id : children_)
            QAccessible::deleteAccessibleInterface(id);
    }

    StateMap* map() const { return static_cast<StateMap*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        // With no accessible name set on the widget, the figure's title names the list; setFigure
        // sends NameChanged for this.
        if (t == QAccessible::Name && map()->accessibleName().isEmpty())
            return map()->title();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return kStateCount; }
    QAccessibleInterface* child(int index) const override
    {
        return index >= 0 && index < kStateCount
            ? QAccessible::accessibleInterface(children_[index])
            : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < kStateCount; ++i)
            if (QAccessible::accessibleInterface(children_[i]) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // A point outside every state gives −1, which child() turns into nullptr.
        return child(map()->stateAt(map()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface* focusChild() const override
    {
        return map()->hasFocus() ? child(map()->focusedState()) : nullptr;
    }

private:
    std::array<QAccessible::Id, kStateCount> children_{};
};

QAccessibleInterface* mapAccessibleFactory(const QString& className, QObject* object)
{
    // Returns an interface only for objects whose class name is exactly StateMap and that are
    // widgets; for any other object it returns nullptr, so Qt goes on to its other factories.
    if (className == QLatin1String(StateMap::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new MapAccessible(static_cast<StateMap*>(object));
    return nullptr;
}

} // namespace

// --- Outlines --------------------------------------------------------------

StateOutlines parseStateOutlines(const QByteArray& text, QString* error)
{
    // Format: blank lines and lines starting with # are skipped, and "frame W H" sets the map's
    // size. Every other line is a state code followed by x y pairs in tenths, each pair a step
    // from the point before. "HH 100 200 5 0 0 5" gives (10,20), (10.5,20) and (10.5,20.5). A
    // state may have several lines; with odd-even filling a ring inside another cuts a hole.
    StateOutlines outlines;
    QSizeF frame;
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return StateOutlines();
    };
    int lineNumber = 0;
    for (const QByteArray& rawLine : text.split('\n')) {
        ++lineNumber;
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // simplified() folds runs of whitespace into single spaces, so split yields no empty
        // fields; the line is not empty, so fields[0] exists.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields[0] == "frame") {
            bool okWidth = false, okHeight = false;
            frame = fields.size() == 3
                ? QSizeF(fields[1].toDouble(&okWidth), fields[2].toDouble(&okHeight))
                : QSizeF();
            // isEmpty rejects a zero or negative width or height; a later frame line replaces an
            // earlier one.
            if (!okWidth || !okHeight || frame.isEmpty())
                return fail(QStringLiteral("Zeile %1: kein gültiger Rahmen").arg(lineNumber));
            continue;
        }
        int state = -1;
        for (int i = 0; i < kStateCount; ++i)
            if (stateCode(i) == std::string_view(fields[0].constData(), fields[0].size()))
                state = i;
        if (state < 0)
            return fail(QStringLiteral("Zeile %1: unbekanntes Land „%2“")
                            .arg(lineNumber)
                            .arg(QString::fromLatin1(fields[0])));
        // A code plus at least three x y pairs, so an odd count of seven or more; an even count
        // would leave an x without its y.
        if (fields.size() < 7 || fields.size() % 2 == 0)
            return fail(QStringLiteral("Zeile %1: kein Umriss aus Punkten").arg(lineNumber));
        QPolygonF ring;
        // Running sums: every pair adds to the previous point, held as whole tenths until the
        // division below.
        long x = 0, y = 0;
        for (qsizetype i = 1; i + 1 < fields.size(); i += 2) {
            bool okX = false, okY = false;
            x += fields[i].toLong(&okX);
            y += fields[i + 1].toLong(&okY);
            if (!okX || !okY)
                return fail(QStringLiteral("Zeile %1: keine Zahl").arg(lineNumber));
            ring << QPointF(x / 10.0, y / 10.0);
        }
        outlines.paths[state].setFillRule(Qt::OddEvenFill);
        outlines.paths[state].addPolygon(ring);
        outlines.paths[state].closeSubpath();
    }
    // Both a frame and an outline for every state are required, so a result returned without error
    // has a path for each index.
    if (frame.isEmpty())
        return fail(QStringLiteral("kein Rahmen angegeben"));
    for (int i = 0; i < kStateCount; ++i)
        if (outlines.paths[i].isEmpty())
            return fail(QStringLiteral("kein Umriss für %1").arg(stateNameOf(i)));
    // The frame is set only here, so every failure returns a default-constructed StateOutlines.
    outlines.frame = frame;
    if (error)
        error->clear();
    return outlines;
}

// Loaded once per process, on the first call. When the resource is missing or unreadable, a
// warning is logged and the empty outlines stay for the process's life; stateAt, stateRect and
// paintMap check isValid and then leave the map out.
const StateOutlines& stateOutlines()
{
    static const StateOutlines outlines = [] {
        QFile file(QStringLiteral(":/map/states.txt"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Die Umrisse der Karte fehlen im Programm.");
            return StateOutlines();
        }
        QString error;
        StateOutlines read = parseStateOutlines(file.readAll(), &error);
        if (!read.isValid())
            qWarning("Die Umrisse der Karte sind nicht lesbar: %s", qPrintable(error));
        return read;
    }();
    return outlines;
}

QColor noFigureColour()
{
    return QColor(0xd4, 0xd4, 0xd4);
}

// Colours by rank among the distinct values. For the values 3, 7, 7 and 20 the distinct list is
// {3, 7, 20}, the ranks are 0, 1, 1 and 2, and t is 0, 0.5, 0.5 and 1. States without a value get
// the grey.
std::array<QColor, kStateCount> mapColours(const MapValues& values)
{
    std::vector<double> distinct;
    for (const auto& value : values)
        if (value)
            distinct.push_back(value->value);
    std::sort(distinct.begin(), distinct.end());
    // std::unique removes only adjacent duplicates, which is why the list is sorted first.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    // By rank, not by size: close values stay told apart, and one value
    // alone gets the scale's middle.
    std::array<QColor, kStateCount> colours;
    for (int i = 0; i < kStateCount; ++i) {
        if (!values[i]) {
            colours[i] = noFigureColour();
            continue;
        }
        // The value is certainly in distinct, so lower_bound yields its exact index.
        const auto rank =
            std::lower_bound(distinct.begin(), distinct.end(), values[i]->value) - distinct.begin();
        // A single distinct value would make the divisor zero; it takes the scale's middle
        // instead.
        colours[i] = distinct.size() == 1
            ? scaleAt(0.5)
            : scaleAt(static_cast<qreal>(rank) / static_cast<qreal>(distinct.size() - 1));
    }
    return colours;
}

// --- The widget ------------------------------------------------------------

StateMap::StateMap(QWidget* parent) : QWidget(parent)
{
    // A static initialiser installs the factory once per process, on the first StateMap made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(mapAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QLatin1String(names::kStateMap));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Asks the layout to keep the canvas's 8:9 ratio through heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // colours_ matches the default values_ from the start, before any setFigure.
    colours_ = mapColours(values_);
}

StateMap::~StateMap() = default;

void StateMap::setFigure(const QString& title, const MapValues& values)
{
    title_ = title;
    values_ = values;
    colours_ = mapColours(values_);
    update();
    // The list's accessible name may be the title (see MapAccessible::text), so its change is
    // announced.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

QString StateMap::stateText(int state) const
{
    // Qualified because the member stateAt(QPointF) hides the namespace function inside the class;
    // an index it rejects gives an empty text.
    if (!perimax::stateAt(state))
        return {};
    const auto& value = values_[static_cast<std::size_t>(state)];
    return stateNameOf(state) + QStringLiteral(": ") + (value ? value->label : noFigureText());
}

QColor StateMap::stateColour(int state) const
{
    return perimax::stateAt(state) ? colours_[static_cast<std::size_t>(state)] : QColor();
}

// Uniform scale by the smaller ratio, centred on the other axis. For a 400 × 900 target the scale
// is min(0.5, 1) = 0.5, the canvas becomes 400 × 450 and is moved down by (900 − 450) / 2 = 225.
QTransform StateMap::canvasTransform(const QRectF& target) const
{
    const qreal scale =
        std::min(target.width() / kCanvas.width(), target.height() / kCanvas.height());
    QTransform transform;
    transform.translate(target.left() + (target.width() - kCanvas.width() * scale) / 2,
                        target.top() + (target.height() - kCanvas.height() * scale) / 2);
    transform.scale(scale, scale);
    return transform;
}

// The map's own units to the canvas: the frame set at the map's place,
// scaled to fit beside the legend.
static QTransform mapToCanvas(const QSizeF& frame)
{
    // The room is 618 − 12 − 16 = 590 wide and 872 − 70 − 4 = 798 high. A 600 × 800 frame gets
    // min(0.983, 0.9975) = 0.983.
    const qreal scale = std::min((kLegendLeft - kMapOrigin.x() - 16) / frame.width(),
                                 (kSourceRect.top() - kMapOrigin.y() - 4) / frame.height());
    QTransform transform;
    transform.translate(kMapOrigin.x(), kMapOrigin.y());
    transform.scale(scale, scale);
    return transform;
}

int StateMap::stateAt(const QPointF& point) const
{
    const StateOutlines& outlines = stateOutlines();
    if (!outlines.isValid())
        return -1;
    // QTransform products apply left to right: map units to canvas, then canvas to widget. The
    // inverse takes a widget point back to map units.
    const QTransform toMap = mapToCanvas(outlines.frame) * canvasTransform(rect());
    bool invertible = false;
    const QPointF inMap = toMap.inverted(&invertible).map(point);
    if (!invertible)
        return -1;
    // A state inside another (Berlin in Brandenburg) wins: the smallest hit.
    int found = -1;
    qreal smallest = std::numeric_limits<qreal>::max();
    for (int i = 0; i < kStateCount; ++i) {
        const QPainterPath& path = outlines.paths[i];
        if (!path.contains(inMap))
            continue;
        const QRectF box = path.boundingRect();
        if (box.width() * box.height() < smallest) {
            smallest = box.width() * box.height();
            found = i;
        }
    }
    return found;
}

QRectF StateMap::stateRect(int state) const
{
    const StateOutlines& outlines = stateOutlines();
    if (!outlines.isValid() || !perimax::stateAt(state))
        return {};
    const QTransform toWidget = mapToCanvas(outlines.frame) * canvasTransform(rect());
    // The state's outline box in widget coordinates, used for tooltips and accessible rectangles.
    return toWidget.mapRect(outlines.paths[state].boundingRect());
}

void StateMap::paint(QPainter& painter, const QRectF& target) const
{
    paintMap(painter, target, false);
}

// marks is true only from paintEvent, so hover and focus outlines never reach an export.
void StateMap::paintMap(QPainter& painter, const QRectF& target, bool marks) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Combined with the painter's existing transform rather than replacing it.
    painter.setTransform(canvasTransform(target), true);
    // The canvas is filled white on screen too, so the widget shows what an export would contain.
    painter.fillRect(QRectF(QPointF(), kCanvas), Qt::white);

    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.setFont(canvasFont(22, true));
    painter.drawText(kTitleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, title_);

    const StateOutlines& outlines = stateOutlines();
    if (outlines.isValid()) {
        painter.save();
        painter.setTransform(mapToCanvas(outlines.frame), true);
        // Under this transform pens are measured in map units; dividing by the scale gives one
        // canvas unit. At a scale of 0.5 the unit is 2, and a 0.7-unit pen is 1.4 map units, which
        // shows as 0.7 canvas units.
        const qreal unit = 1.0 / mapToCanvas(outlines.frame).m11(); // one canvas unit
        painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 0.7 * unit));
        for (int i = 0; i < kStateCount; ++i) {
            painter.setBrush(colours_[i]);
            painter.drawPath(outlines.paths[i]);
        }
        // The state under the mouse and the one with the keyboard's focus,
        // drawn over their neighbours' borders.
        painter.setBrush(Qt::NoBrush);
        if (marks && hovered_ >= 0) {
            painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.8 * unit));
            painter.drawPath(outlines.paths[hovered_]);
        }
        if (marks && focused_ >= 0 && hasFocus()) {
            // A wide white stroke with a dashed black one over it, so the focused outline shows on
            // any fill.
            painter.setPen(QPen(Qt::white, 4 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(outlines.paths[focused_]);
            painter.setPen(QPen(Qt::black, 2.2 * unit, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(outlines.paths[focused_]);
        }
        painter.restore();

        // Names are drawn after the restore, in canvas units, so their size does not follow the
        // frame's scale; only their places are mapped.
        const QTransform toCanvas = mapToCanvas(outlines.frame);
        const auto& anchors = nameAnchors();
        for (int i = 0; i < kStateCount; ++i) {
            const QPointF anchor = toCanvas.map(anchors[i]);
            const QPointF offset = nameOffset(i);
            QPointF at = anchor;
            if (!offset.isNull()) {
                // The offset is in map units, scaled by the map's factor to canvas units.
                at = anchor + offset * toCanvas.m11();
                painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 0.9));
                // The line ends short of the name's letters.
                const QPointF towards = at - anchor;
                const qreal length = std::hypot(towards.x(), towards.y());
                // The fraction of the line kept, so it stops 26 units before the name's centre; a
                // line of length 50 keeps 24 units (stop 0.48), and one of 26 or less keeps
                // nothing but the dot.
                const qreal stop = std::max(0.0, length - 26) / length;
                painter.drawLine(anchor, anchor + towards * stop);
                painter.setBrush(QColor(0x20, 0x20, 0x20));
                painter.setPen(Qt::NoPen);
                painter.drawEllipse(anchor, 1.6, 1.6);
            }
            drawName(painter, i, at);
        }
    }

    // The legend: one entry per distinct value, lowest first.
    const QFont legendFont = canvasFont(14);
    const QFontMetricsF metrics(legendFont);
    painter.setFont(legendFont);
    qreal y = kLegendTop;
    for (const LegendEntry& entry : legendOf(values_, colours_)) {
        // The box is 1000 units tall so the wrapped label is never clipped; needed measures its
        // real height.
        const QRectF textBox(kLegendLeft + 30, y, kLegendWidth - 30, 1000);
        const QRectF needed = metrics.boundingRect(
            textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, entry.label);
        painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 0.7));
        painter.setBrush(entry.colour);
        painter.drawRect(QRectF(kLegendLeft, y + 1, 22, 16));
        painter.setPen(QColor(0x20, 0x20, 0x20));
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, entry.label);
        // The next entry starts below the label's height, or at least the swatch's 18, plus 10
        // units of space.
        y += std::max<qreal>(needed.height(), 18) + 10;
    }

    painter.setFont(canvasFont(11));
    painter.setPen(QColor(0x50, 0x50, 0x50));
    painter.drawText(kSourceRect, Qt::AlignRight | Qt::AlignBottom, attribution());
    painter.restore();
}

QSize StateMap::pngSize()
{
    // Twice the canvas, 1600 × 1800 pixels.
    return (kCanvas * 2).toSize();
}

bool StateMap::saveAs(const QString& path, QString* error) const
{
    auto failed = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    // The suffix, taken without regard to case, alone picks the format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg") &&
        suffix != QLatin1String("pdf"))
        return failed(QStringLiteral("Die Karte kann nur als PNG, SVG oder PDF gespeichert "
                                     "werden, nicht als „%1“.")
                          .arg(QDir::toNativeSeparators(path)));

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // drawing leaves an existing file as it was.
    QSaveFile file(path);
    // Cleared first so that a nonzero errno afterwards comes from this attempt; saveFailure treats
    // 0 as no system cause.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed(saveFailure(path, errno, file.errorString()));

    bool drawn = true;
    if (suffix == QLatin1String("png")) {
        QImage image(pngSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Drawn with paint, so without hover or focus marks.
        paint(painter, QRectF(QPointF(), QSizeF(image.size())));
        painter.end();
        drawn = image.save(&file, "PNG");
    } else if (suffix == QLatin1String("svg")) {
        // QtSvg comes with the PDF module, loaded only now.
        const auto writeSvg = reinterpret_cast<WriteSvgFn>(
            programModuleFunction(QStringLiteral("perimax_pdf"), "perimaxWriteSvg"));
        // Returning without commit makes QSaveFile discard its temporary file.
        if (!writeSvg)
            return failed(QStringLiteral("Die Karte kann nicht als SVG gespeichert werden: das "
                                         "PDF-Modul des Programms fehlt. PNG und PDF gehen "
                                         "weiterhin."));
        // Handed over by pointer; it lives until writeSvg returns, drawing into the writer's
        // canvas-sized area.
        const std::function<void(QPainter&)> draw = [this](QPainter& painter) {
            paint(painter, QRectF(QPointF(), kCanvas));
        };
        drawn = writeSvg(&file, kCanvas, title_, attribution(), &draw);
    } else {
        QPdfWriter writer(&file);
        // A4 page with 15 mm margins; paint fits the canvas into the printable area in the
        // writer's device units, centred by canvasTransform.
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(title_);
        writer.setCreator(QStringLiteral("Perimax 2016"));
        QPainter painter(&writer);
        paint(painter, QRectF(0, 0, writer.width(), writer.height()));
        // end() reports whether the PDF could be finished; false ends in the failure message
        // below.
        drawn = painter.end();
    }
    // Cleared again so a failing commit reports its own errno.
    errno = 0;
    if (!drawn || !file.commit())
        return failed(saveFailure(path, errno, file.errorString()));
    if (error)
        error->clear();
    return true;
}

void StateMap::saveAsAsked()
{
    // Suggests the title as the file name, or a fixed word when the title is blank; an empty
    // result means the dialog was cancelled.
    const QString file =
        askSaveFile(this, QStringLiteral("Karte speichern"),
                    title_.simplified().isEmpty() ? QStringLiteral("Karte") : title_,
                    {QStringLiteral("PNG-Bild (*.png)"), QStringLiteral("SVG-Grafik (*.svg)"),
                     QStringLiteral("PDF-Dokument (*.pdf)")});
    if (file.isEmpty())
        return;
    QString error;
    if (!saveAs(file, &error))
        QMessageBox::warning(this, QStringLiteral("Warnung"), error);
}

QSize StateMap::sizeHint() const
{
    return kCanvas.toSize();
}

QSize StateMap::minimumSizeHint() const
{
    return (kCanvas / 2).toSize();
}

int StateMap::heightForWidth(int width) const
{
    // Keeps the canvas's ratio: a width of 400 gives 450.
    return static_cast<int>(std::lround(width * kCanvas.height() / kCanvas.width()));
}

void StateMap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The canvas need not cover a widget of another ratio; the rest gets the palette's base
    // colour.
    painter.fillRect(rect(), palette().base());
    paintMap(painter, rect(), true);
}

void StateMap::mouseMoveEvent(QMouseEvent* event)
{
    const int state = stateAt(event->position());
    // Repaints and changes the cursor only when the state under the mouse changes.
    if (state != hovered_) {
        hovered_ = state;
        setCursor(state >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void StateMap::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int state = stateAt(event->position());
        // A click on a state is consumed; a click elsewhere or with another button goes to
        // QWidget.
        if (state >= 0) {
            setFocusedState(state);
            emit stateActivated(state);
            return;
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void StateMap::leaveEvent(QEvent* event)
{
    if (hovered_ >= 0) {
        hovered_ = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

bool StateMap::event(QEvent* event)
{
    // Tooltips are handled here: the state's rectangle keeps the tip shown while the mouse stays
    // inside it, and the event is consumed even when the tip is hidden.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int state = stateAt(help->pos());
        if (state >= 0)
            QToolTip::showText(help->globalPos(), stateText(state), this,
                               stateRect(state).toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void StateMap::setFocusedState(int state)
{
    // Rejects an index out of range and the state already focused, so no repaint or announcement
    // is repeated.
    if (!perimax::stateAt(state) || state == focused_)
        return;
    focused_ = state;
    update();
    announceFocus();
}

void StateMap::announceFocus()
{
    // Announced only while the widget holds keyboard focus; the child index is the state's, as
    // MapAccessible numbers its children.
    if (focused_ < 0 || !hasFocus())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(focused_);
    QAccessible::updateAccessibility(&event);
}

// The nearest state in a direction, as the crow flies between their names'
// places; off-axis ones count for more, so Up goes up rather than sideways.
int StateMap::neighbourOf(int state, int dx, int dy) const
{
    // along is the step's length in the wanted direction and across its sideways distance.
    // Candidates behind, or more than twice as far sideways as ahead (over about 63° off the
    // axis), are skipped. Going right, a state 140 to the right scores 140 and beats one 100 right
    // and 30 down, which scores 160. Screen y grows downward, which is why Up passes dy = −1.
    const auto& anchors = nameAnchors();
    const QPointF from = anchors[state];
    int best = -1;
    qreal bestScore = std::numeric_limits<qreal>::max();
    for (int i = 0; i < kStateCount; ++i) {
        if (i == state)
            continue;
        const QPointF d = anchors[i] - from;
        const qreal along = d.x() * dx + d.y() * dy;
        const qreal across = std::abs(d.x() * dy - d.y() * dx);
        if (along <= 0 || across > 2 * along)
            continue;
        const qreal score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

void StateMap::keyPressEvent(QKeyEvent* event)
{
    int next = -1;
    // With no state focused, moves start from state 0.
    const int current = focused_ >= 0 ? focused_ : 0;
    switch (event->key()) {
    case Qt::Key_Left:
        next = neighbourOf(current, -1, 0);
        break;
    case Qt::Key_Right:
        next = neighbourOf(current, 1, 0);
        break;
    case Qt::Key_Up:
        next = neighbourOf(current, 0, -1);
        break;
    case Qt::Key_Down:
        next = neighbourOf(current, 0, 1);
        break;
    // Alphabetical, as the states' table: every state in reach.
    case Qt::Key_PageDown:
        next = (current + 1) % kStateCount;
        break;
    case Qt::Key_PageUp:
        next = (current + kStateCount - 1) % kStateCount;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = kStateCount - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // These keys are consumed even when no state is focused.
        if (focused_ >= 0)
            emit stateActivated(focused_);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // When the direction has no neighbour, a focused state stays; with none focused, state 0 takes
    // the focus, so the first arrow press always lands somewhere.
    if (next >= 0)
        setFocusedState(next);
    else if (focused_ < 0)
        setFocusedState(current);
}

void StateMap::focusInEvent(QFocusEvent* event)
{
    // Gaining focus picks state 0 if none was chosen, so the focus mark and the announcement have
    // a target; announceFocus runs after the base handler.
    if (focused_ < 0)
        focused_ = 0;
    update();
    QWidget::focusInEvent(event);
    announceFocus();
}

void StateMap::focusOutEvent(QFocusEvent* event)
{
    // Repaints so the focus outline, drawn only while the widget has focus, disappears.
    update();
    QWidget::focusOutEvent(event);
}

void StateMap::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu's one action saves the map; any other outcome, including dismissal, does nothing.
    QMenu menu(this);
    QAction* save = menu.addAction(QStringLiteral("Karte speichern …"));
    if (menu.exec(event->globalPos()) == save)
        saveAsAsked();
}

} // namespace perimax
