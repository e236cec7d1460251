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

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "search/comparison_session.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTreeView;

namespace perimax {

class KeyFiguresDialog;
class SettingsComparisonChoices;
class SideBySideTable;

namespace search {
class SearchService;
} // namespace search

inline const QString kCompareFieldName = QStringLiteral("Vorschrift oder Thema");
inline const QString kCompareAllText = QStringLiteral("In allen Ländern vergleichen");
using search::kNoProvisionText;
using search::kNoSureMatchText;

class CompareView : public QWidget {
    Q_OBJECT
public:
    // Columns of the rows, and the row's state in each.
    enum Column {
        ProvisionColumn = search::ComparisonSession::ProvisionColumn,
        BeginningColumn = search::ComparisonSession::BeginningColumn,
        EvidenceColumn = search::ComparisonSession::EvidenceColumn,
        ModelColumn = search::ComparisonSession::ModelColumn,
    };
    static constexpr int kStateRole = search::ComparisonSession::kStateRole;
    static constexpr int kMaxSideBySide = search::ComparisonSession::kMaxSideBySide;

    explicit CompareView(QWidget* parent = nullptr);
    ~CompareView() override;

    // Not taken over; may be null (then nothing can be compared).
    void setService(search::SearchService* service);
    // A note per state for the rows and the printout ("Musterdokument");
    // none by default.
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
    // The model code's provision (from the deviation table), with `state`'s
    // ticked to be read beside it.
    void compareWithModel(qint64 modelProvisionId, int state);
    // "Kennzahlen …": the compared provision's figures and their map.
    KeyFiguresDialog* showKeyFigures();
    // Shows a comparison as the comparer gave it; choices made by hand for
    // its topic before are applied.
    void showComparison(const search::Comparison& comparison);

    // A row's provision by hand, kept for the topic.
    void chooseProvision(int state, const search::Provision& provision);
    // Back to the matcher's best match, the choice forgotten.
    void forgetChoice(int state);
    // The menu of a state's other provisions (its other candidates, then all
    // of the code's); the caller owns it.
    QMenu* createSwitchMenu(int state);

    // Rows ticked for the side-by-side view, in the order ticked.
    void setChosen(int state, bool chosen);
    QList<int> chosenStates() const { return session_.ticked(); }

    // The comparison as a printout: rows, then the texts side by side.
    void print();
    bool saveAsPdf(const QString& file);

    // The provision a state's row shows, if any.
    std::optional<search::Provision> shownProvision(int state) const;
    QString topic() const { return session_.topic(); }
    search::ComparisonSession& session() { return session_; }
    QLineEdit* field() const { return field_; }
    QTreeView* rows() const { return rows_; }
    // A state's row (its first column); invalid before anything is compared.
    QModelIndex rowOf(int state) const;
    SideBySideTable* sideBySide() const { return sideBySide_; }
    QString messageText() const;
    // The texts side by side as the printout holds them.
    QString sideBySideHtml() const;

    void focusField();

signals:
    // Open `state`'s code at `page` (0-based), marking `heading`.
    void provisionOpened(int state, int page, const QString& heading);

private:
    void showMessage(const QString& text);
    void showCompared(bool compared);
    void updateSideBySide();
    void openColumn(int column);
    void updateButtons();
    void openRow(const QModelIndex& index);
    void showRowMenu(const QPoint& pos);
    void switchCurrentRow();
    void saveAsPdfAsked();
    QString fileOf(int state) const;
    int currentState() const;

    QPointer<search::SearchService> service_;
    std::unique_ptr<SettingsComparisonChoices> choices_;
    search::ComparisonSession session_;
    std::function<QString(int)> file_;
    int keptState_ = -1;

    QLineEdit* field_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* switch_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* figures_ = nullptr;
    QPointer<KeyFiguresDialog> keyFigures_;
    QPushButton* savePdf_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* hint_ = nullptr;
    QSplitter* split_ = nullptr;
    QTreeView* rows_ = nullptr;
    SideBySideTable* sideBySide_ = nullptr;
};

using search::provisionNumberOf;

} // namespace perimax
