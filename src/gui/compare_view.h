#pragma once
// One provision compared across all sixteen states: a field for a topic or a
// provision, one row per state with the provision found, and two to four of
// them side by side, paragraph by paragraph, their differences marked. A
// row's provision can be changed by hand; the choice is kept per topic in
// the user's Perimax2016 file, by state and provision number. The window
// shows it in place of the browser panel and opens the codes it names
// (provisionOpened).
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "search/comparison.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTextDocument;
class QTreeWidget;
class QTreeWidgetItem;

namespace perimax {

class SideBySideTable;
struct SideBySideColumn;

namespace search {
class SearchService;
} // namespace search

inline const QString kCompareFieldName = QStringLiteral("Vorschrift oder Thema");
inline const QString kNoProvisionText = QStringLiteral("keine passende Vorschrift");
// A row whose best candidate is not sure enough to be shown as the match.
inline const QString kNoSureMatchText = QStringLiteral("keine sichere Entsprechung");
inline const QString kCompareAllText = QStringLiteral("In allen Ländern vergleichen");

class CompareView : public QWidget {
    Q_OBJECT
public:
    // Item data of a row.
    static constexpr int kStateRole = Qt::UserRole + 1;
    // Columns of the rows.
    enum Column { ProvisionColumn, BeginningColumn, ScoreColumn };
    static constexpr int kMaxSideBySide = 4;

    explicit CompareView(QWidget* parent = nullptr);

    // Not taken over; may be null (then nothing can be compared).
    void setService(search::SearchService* service);
    // A note per state for the printout ("Musterdokument"); none by default.
    void setStateNote(std::function<QString(int state)> note);
    // The file a state's code comes from, for the printout; by default the
    // file's name in the table of states.
    void setStateFile(std::function<QString(int state)> file);

    // Compares what the field holds, or `input` put into it.
    void compareInput();
    void compare(const QString& input);
    // The provision a code's outline entry or a search hit names: `title` as
    // the code has it ("§ 6 Abstandsflächen"), on `page` (0-based).
    void compareProvisionAt(int state, int page, const QString& title);
    // Shows a comparison as the service gave it; choices made by hand for
    // its topic before are applied.
    void showComparison(const search::Comparison& comparison);

    // A row's provision by hand, kept for the topic.
    void chooseProvision(int state, const search::Provision& provision);
    // Back to the service's best match, the choice forgotten.
    void forgetChoice(int state);
    // The menu of a state's other provisions (its other candidates, then all
    // of the code's); the caller owns it.
    QMenu* createSwitchMenu(int state);

    // Rows ticked for the side-by-side view, in the order ticked.
    void setChosen(int state, bool chosen);
    QList<int> chosenStates() const { return chosen_; }

    // The comparison as a printout: rows, then the texts side by side.
    void print();
    bool saveAsPdf(const QString& file);

    // The provision a state's row shows, if any.
    std::optional<search::Provision> shownProvision(int state) const;
    QString topic() const { return topic_; }
    QLineEdit* field() const { return field_; }
    QTreeWidget* rows() const { return rows_; }
    QTreeWidgetItem* rowOf(int state) const;
    SideBySideTable* sideBySide() const { return sideBySide_; }
    QString messageText() const;
    // The texts side by side as the printout holds them.
    QString sideBySideHtml() const;

    void focusField();

signals:
    // Open `state`'s code at `page` (0-based), marking `heading`.
    void provisionOpened(int state, int page, const QString& heading);

private:
    struct Row {
        int state = 0;
        std::vector<search::ProvisionMatch> candidates;
        std::optional<search::Provision> byHand;
    };

    void showMessage(const QString& text);
    void fillRows();
    void fillRow(QTreeWidgetItem* item, const Row& row);
    void updateSideBySide();
    QList<SideBySideColumn> sideBySideColumns() const;
    void openColumn(int column);
    void updateButtons();
    void openRow(QTreeWidgetItem* item);
    void showRowMenu(const QPoint& pos);
    void switchCurrentRow();
    void saveAsPdfAsked();
    void applyStoredChoices();
    void storeChoice(int state, const QString& number);
    std::unique_ptr<QTextDocument> printout() const;
    Row* rowFor(int state);
    const Row* rowFor(int state) const;
    QString fileOf(int state) const;

    QPointer<search::SearchService> service_;
    std::function<QString(int)> note_;
    std::function<QString(int)> file_;
    QString topic_;
    QString notice_; // what the comparison says of the input ("… hat keinen § 5")
    std::vector<Row> rows16_;
    QList<int> chosen_;

    QLineEdit* field_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* switch_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* savePdf_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* hint_ = nullptr;
    QSplitter* split_ = nullptr;
    QTreeWidget* rows_ = nullptr;
    SideBySideTable* sideBySide_ = nullptr;
};

// The provision a title names ("§ 6", "Art. 6" of "Art. 6 Abstandsflächen");
// empty when it names none.
QString provisionNumberOf(const QString& title);

} // namespace perimax
