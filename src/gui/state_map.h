#pragma once
// A map of Germany's sixteen states coloured by one figure ("0,4 H", "3 m"):
// the states' outlines (a resource made at build time from MapSVG's map,
// CC BY 4.0), a colour per distinct value, a legend, the states' names and
// the map's source. The widget and its exports draw through one paint(),
// so a saved map looks as the shown one. It takes values; it does not
// compute them.
#include <array>
#include <optional>

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "core/states.h"

class QPainter;

namespace perimax {

// One state's figure: the value that orders the colours, and the text shown
// for it.
struct MapValue {
    double value = 0;
    QString label; // "0,4 H"
};
// By state index (core/states.h); nothing where the code sets no such figure.
using MapValues = std::array<std::optional<MapValue>, kStateCount>;

// The states' outlines in the map's own units (its frame).
struct StateOutlines {
    QSizeF frame;
    std::array<QPainterPath, kStateCount> paths;
    bool isValid() const { return !frame.isEmpty(); }
};

// Reads the outline resource (format: tools/simplify_map.cpp). An invalid
// result with `error` set when a line cannot be read or a state is missing.
StateOutlines parseStateOutlines(const QByteArray& text, QString* error);
// The program's outlines, read from its resource once.
const StateOutlines& stateOutlines();

// The fill of each state: a sequential scale from light (lowest value) to
// dark (highest), one colour per distinct value, ordered as the values; the
// grey of "keine Angabe" where a state has none.
std::array<QColor, kStateCount> mapColours(const MapValues& values);
QColor noFigureColour();

class StateMap : public QWidget {
    Q_OBJECT

public:
    explicit StateMap(QWidget* parent = nullptr);
    ~StateMap() override;

    void setFigure(const QString& title, const MapValues& values);
    QString title() const { return title_; }

    // What a state reads as to a user and a screen reader: "Bayern: 0,4 H",
    // "Bayern: keine Angabe".
    QString stateText(int state) const;
    QColor stateColour(int state) const;
    // The state under a point of the widget; -1 for none.
    int stateAt(const QPointF& point) const;
    // The state a state's outline is drawn around, in the widget's
    // coordinates (what hovering, clicking and screen readers go by).
    QRectF stateRect(int state) const;

    // The state with the keyboard's focus; -1 until the map first had it.
    int focusedState() const { return focused_; }
    void setFocusedState(int state);

    // Draws the whole map (title, states, names, legend, source) into
    // `target`, keeping its proportions, centred; without the marks of the
    // mouse and the keyboard, as it is saved.
    void paint(QPainter& painter, const QRectF& target) const;
    // PNG, SVG or PDF by the file's suffix; false with a German `error`.
    bool saveAs(const QString& path, QString* error) const;
    // The size of a saved PNG, in pixels.
    static QSize pngSize();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void stateActivated(int state);

public slots:
    // "Karte speichern …": asks for a file and saves the map there.
    void saveAsAsked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    // From the drawing's own units to `target`'s.
    QTransform canvasTransform(const QRectF& target) const;
    // The map, and where `marks`, the state under the mouse and the one with
    // the keyboard's focus outlined.
    void paintMap(QPainter& painter, const QRectF& target, bool marks) const;
    int neighbourOf(int state, int dx, int dy) const;
    void announceFocus();

    QString title_;
    MapValues values_;
    std::array<QColor, kStateCount> colours_;
    int focused_ = -1;
    int hovered_ = -1;
};

} // namespace perimax
