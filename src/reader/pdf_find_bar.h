#pragma once
// The find bar above a PDF: a field, "Zurück" and "Weiter", the count of
// hits and a button that closes the bar. Enter goes to the next hit,
// Shift+Enter to the previous one, Escape closes the bar.
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace perimax {

class PdfFindBar : public QWidget {
    Q_OBJECT
public:
    explicit PdfFindBar(QWidget* parent = nullptr);

    QString text() const;
    QLineEdit* field() const { return field_; }
    // Shows the bar and puts the cursor into the field, its text selected.
    void activate();

    // The count as the user reads it: "3 von 17 Treffern", "Keine
    // Treffer"; while the search runs, what is known so far. It is the
    // label's accessible name as well, so a screen reader reads it.
    void showCount(int current, int total, bool complete);
    void clearCount();
    QString countText() const;

    static QString countText(int current, int total, bool complete);

signals:
    void textChanged(const QString& text);
    void nextRequested();
    void previousRequested();
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCount(const QString& text);

    QLineEdit* field_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QLabel* count_ = nullptr;
};

} // namespace perimax
