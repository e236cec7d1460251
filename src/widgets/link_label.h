#pragma once
#include <QLabel>
#include <QUrl>

namespace perimax {

// A read-only link: its text underlined in link colour; one click, or Enter
// or Space while it has the focus, asks for its address to be opened. The
// places were drawn for an 8-point system font: where the font found here
// is wider, the text is narrowed a little to stay whole.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, const QUrl& target, QWidget* parent = nullptr);
    QUrl target() const { return target_; }
    // Asks for the address to be opened, as a click does; a screen reader's
    // press action comes here.
    void activate();

signals:
    void activated(const QUrl& target);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitText();

    QUrl target_;
    bool pressed_ = false;
};

} // namespace perimax
