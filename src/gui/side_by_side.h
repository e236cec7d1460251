#pragma once
// Two to four provisions side by side, paragraph by paragraph: a table
// whose columns are the provisions (headed by state and provision) and whose
// rows are their paragraphs lined up by content. Each column's words are
// marked where they depart from the first column; a paragraph one provision
// alone has says so. A table and not one rich text, so that a screen reader
// reads cell by cell with the column's heading, hears the differing words
// ("abweichend: 0,5 H"), and meets none of the rich text's private-use
// frame characters. The printout gets the same rows as HTML.
#include <QList>
#include <QString>
#include <QTableWidget>
#include <QTimer>

#include "search/compare_text.h"

namespace perimax {

class SideBySideTable : public QTableWidget {
    Q_OBJECT
public:
    // Item data: a cell's HTML, as its delegate draws it.
    static constexpr int kHtmlRole = Qt::UserRole + 1;

    explicit SideBySideTable(QWidget* parent = nullptr);

    void showColumns(const QList<search::SideBySideColumn>& columns);

signals:
    // A column's heading clicked, or Return on one of its cells.
    void columnActivated(int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitRows();

    QTimer fitting_;
};

} // namespace perimax
