#pragma once
// The content area below the ribbon: a panel docked left, the splitter beside
// it, and a panel filling the rest, laid out by hand like docked controls.
// Other children (the background picture) keep the place they are given.
#include <QList>
#include <QWidget>

namespace perimax {

class BackgroundPanel : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundPanel(QWidget* parent = nullptr);
    void setDocked(QWidget* left, QWidget* splitter, QWidget* fill);
    // Another panel in the fill's place (one of them shows at a time).
    void addFill(QWidget* fill);
    void relayout();

signals:
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* left_ = nullptr;
    QWidget* splitter_ = nullptr;
    QWidget* fill_ = nullptr;
    QList<QWidget*> moreFills_;
};

} // namespace perimax
