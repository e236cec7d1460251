#pragma once
// A splitter bound to the panel on its left: dragging resizes the panel
// live; a click on the hot zone in its middle collapses the panel to width 0
// or expands it to its former width. With the keyboard focus, Return or
// Space does what a hot-zone click does.
#include <QColor>
#include <QWidget>

namespace perimax {

class Splitter : public QWidget {
    Q_OBJECT
public:
    Splitter(QWidget* control, QWidget* parent = nullptr);

    bool isClosed() const { return closed_; }
    // Closes an open panel, opens a closed one, as a hot-zone click does.
    void toggle();
    QRect hotZone() const;

    // Colours of the hot zone's grip.
    QColor shadowStartColor() const { return shadowStartColor_; }
    QColor lightColor() const { return lightColor_; }
    void setShadowStartColor(const QColor& color);
    void setLightColor(const QColor& color);

    QSize sizeHint() const override { return {8, 100}; }

signals:
    // After every change of the panel's width, dragging included.
    void moved();
    void afterOpen();
    void afterClose();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setControlWidth(int width);

    QWidget* control_;
    bool closed_ = false;
    int formerWidth_ = 0;
    bool dragging_ = false;
    bool hotPressed_ = false;
    bool hotHover_ = false;
    int pressX_ = 0;
    int pressWidth_ = 0;
    QColor shadowStartColor_;
    QColor lightColor_;
};

} // namespace perimax
