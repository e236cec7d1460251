#pragma once
#include <QLineEdit>
#include <QRadioButton>

class QToolButton;

namespace perimax {

// A radio button whose caption wraps within its width; a line break in the
// caption starts a new line, so the first line names the option and the
// rest explains it. The indicator sits beside the first line.
class WrappingRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit WrappingRadioButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRect textRect() const;
};

// A text field with one ellipsis button at its right end.
class ButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget* parent = nullptr);
    QToolButton* button() const { return button_; }

signals:
    void propertiesButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* button_;
};

} // namespace perimax
