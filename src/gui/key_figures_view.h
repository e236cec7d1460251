#pragma once
// "Kennzahlen": the figures a compared provision sets ("0,4 H", "3 m"),
// each with the sentence it stands in; one picked, a map of the states
// coloured by the same figure in each state's provision ("keine Angabe"
// where a code sets none). The reference is the model code's provision,
// else the first row ticked, else the first state's shown.
#include <optional>
#include <vector>

#include <QDialog>

#include "search/key_figures.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace perimax {

class StateMap;

namespace search {
class ComparisonSession;
} // namespace search

class KeyFiguresDialog : public QDialog {
    Q_OBJECT
public:
    KeyFiguresDialog(search::ComparisonSession& session, QWidget* parent = nullptr);

    // Reads the session's rows again (after a new comparison).
    void refresh();
    QListWidget* figureList() const { return list_; }
    StateMap* map() const { return map_; }
    // The reference's figures, in the text's order.
    const std::vector<search::KeyFigure>& figures() const { return figures_; }
    // Shows figure `index` on the map.
    void pick(int index);

signals:
    // A state clicked on the map: its provision is to be opened.
    void stateOpened(int state);

private:
    search::ComparisonSession& session_;
    int reference_ = -1; // the code whose provision the figures come from
    std::vector<search::KeyFigure> figures_;
    QLabel* heading_ = nullptr;
    QListWidget* list_ = nullptr;
    StateMap* map_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace perimax
