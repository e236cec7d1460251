#pragma once
// "Abweichungen": the states against the model code at a glance. A table
// of the model code's provisions (rows) and the states (columns), each cell
// coloured by whether the state's provision reads as the model's, deviates,
// is missing or has no sure match; filtered by a word, saved as PDF or
// CSV. A cell opens the provision side by side with the model's.
#include <QColor>
#include <QWidget>

#include "search/deviation.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace perimax {

namespace search {
class DeviationTable;
} // namespace search

// A cell's colour by what it says; the legend and the PDF use the same.
QColor deviationColour(search::DeviationKind kind);

class DeviationView : public QWidget {
    Q_OBJECT
public:
    explicit DeviationView(QWidget* parent = nullptr);

    // Not taken over; the table is made in the background from here on.
    void setTable(search::DeviationTable* table);

    QTableView* table() const { return view_; }
    QLineEdit* filterField() const { return filter_; }
    QString statusText() const;
    // The rows the filter leaves.
    int shownRows() const;

    bool saveAsCsv(const QString& file);
    bool saveAsPdf(const QString& file);
    // The table as HTML (colours, the legend): what the PDF prints.
    QString tableHtml() const;

signals:
    // A state's cell: its provision beside the model code's.
    void provisionAsked(qint64 modelProvisionId, int state);

private:
    void updateStatus();
    // Says where the table was saved, or that it could not be; `written`.
    bool reportSaved(const QString& file, bool written);
    void openCell(const QModelIndex& index);
    void saveCsvAsked();
    void savePdfAsked();

    search::DeviationTable* model_ = nullptr;
    QSortFilterProxyModel* proxy_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QTableView* view_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* saveCsv_ = nullptr;
    QPushButton* savePdf_ = nullptr;
};

} // namespace perimax
