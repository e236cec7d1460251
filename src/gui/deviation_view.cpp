/*
 * Shows, for each provision of the model code, how every state's code compares with it, as a
 * coloured table. A DeviationProxy sits between the DeviationTable set by setTable and the
 * QTableView: it colours the state cells from each cell's kind role and hides rows whose filter
 * text lacks the typed word. The status line and the two save buttons follow the table's
 * computingChanged and modelReset signals through updateStatus. The CSV and the PDF are both
 * written through QSaveFile, and the PDF prints the HTML from tableHtml, so it holds only the rows
 * the filter leaves.
 */
#include "gui/deviation_view.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/object_names.h"
#include "core/startup.h"
#include "core/states.h"
#include "gui/save_dialog.h"
#include "search/deviation_table.h"

namespace perimax {
namespace {

using search::DeviationKind;
using search::DeviationTable;

// Pairs a cell kind with the word the legend shows for it, so a colour is never the only sign of
// what a cell means.
struct Legend {
    DeviationKind kind;
    const char* text;
};
// The order here is the order of the legend both on screen and in the PDF; each entry's colour
// comes from deviationColour.
const Legend kLegend[] = {
    {DeviationKind::Same, "wie MBO"},
    {DeviationKind::Deviates, "weicht ab"},
    {DeviationKind::Missing, "fehlt"},
    {DeviationKind::Unsure, "keine sichere Entsprechung"},
};

// Colours each state's cell by what it says, and filters the rows by a
// word of the model's provision (number, heading or text).
class DeviationProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Only state columns (column 0 holds the model's provision) get a background, taken from the
    // source's kind role; cells with no kind keep the default.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.column() > 0) {
            const QVariant kind = QSortFilterProxyModel::data(index, DeviationTable::kKindRole);
            if (kind.isValid())
                return deviationColour(static_cast<DeviationKind>(kind.toInt()));
        }
        // The text in state columns is forced to black so that it stays readable on the fixed
        // light fills, whatever text colour the palette would give.
        if (role == Qt::ForegroundRole && index.column() > 0)
            return QColor(Qt::black);
        return QSortFilterProxyModel::data(index, role);
    }

protected:
    // The pattern is read as plain text, not as a regular expression: a row stays when column 0's
    // filter role contains the word, ignoring case. An empty word keeps every row.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const QString word = filterRegularExpression().pattern();
        if (word.isEmpty())
            return true;
        const QString text =
            sourceModel()->index(row, 0, parent).data(DeviationTable::kFilterRole).toString();
        return text.contains(word, Qt::CaseInsensitive);
    }
};

} // namespace

// Unsure falls out of the switch to the grey below, as would any value the switch does not name.
QColor deviationColour(DeviationKind kind)
{
    switch (kind) {
    case DeviationKind::Same:
        return QColor(0xCD, 0xEB, 0xC5);
    case DeviationKind::Deviates:
        return QColor(0xFF, 0xD8, 0x8A);
    case DeviationKind::Missing:
        return QColor(0xF2, 0xB8, 0xB5);
    case DeviationKind::Unsure:
        break;
    }
    return QColor(0xDD, 0xDD, 0xDD);
}

// Builds the title, the filter bar with both save buttons, the legend, the table and the status
// line, top to bottom. The proxy has no source until setTable is called.
DeviationView::DeviationView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QLatin1String(names::kDeviationView));
    setAccessibleName(QStringLiteral("Abweichungen von der Musterbauordnung"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);

    auto* title = new QLabel(QStringLiteral("<b>Abweichungen von der Musterbauordnung</b>"), this);
    column->addWidget(title);

    auto* bar = new QHBoxLayout;
    // The ampersand together with setBuddy lets Alt+F put the focus in the filter field.
    auto* label = new QLabel(QStringLiteral("&Filtern:"), this);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QLatin1String(names::kDeviationFilter));
    filter_->setPlaceholderText(QStringLiteral("Wort in der Vorschrift der MBO"));
    filter_->setAccessibleName(QStringLiteral("Vorschriften filtern"));
    filter_->setClearButtonEnabled(true);
    label->setBuddy(filter_);
    saveCsv_ = new QPushButton(QStringLiteral("Als CSV speichern …"), this);
    saveCsv_->setObjectName(QLatin1String(names::kDeviationSaveCsv));
    savePdf_ = new QPushButton(QStringLiteral("Als PDF speichern …"), this);
    savePdf_->setObjectName(QLatin1String(names::kDeviationSavePdf));
    bar->addWidget(label);
    bar->addWidget(filter_, 1);
    bar->addWidget(saveCsv_);
    bar->addWidget(savePdf_);
    column->addLayout(bar);

    // The legend: colour and word, so that no one needs the colour alone.
    auto* legend = new QHBoxLayout;
    for (const Legend& l : kLegend) {
        auto* swatch = new QLabel(QString::fromUtf8(l.text), this);
        swatch->setAutoFillBackground(true);
        QPalette p = swatch->palette();
        p.setColor(QPalette::Window, deviationColour(l.kind));
        p.setColor(QPalette::WindowText, Qt::black);
        swatch->setPalette(p);
        swatch->setMargin(3);
        legend->addWidget(swatch);
    }
    legend->addStretch(1);
    column->addLayout(legend);

    view_ = new QTableView(this);
    view_->setObjectName(QLatin1String(names::kDeviationTable));
    view_->setAccessibleName(QStringLiteral("Abweichungen: Vorschriften der MBO und Länder"));
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    // The first column gets its own width of 260 in setTable; the state columns keep this default
    // of 118 pixels.
    view_->horizontalHeader()->setDefaultSectionSize(118);
    // Rows are one line high plus 6 pixels, since word wrap is off.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    column->addWidget(view_, 1);

    status_ = new QLabel(this);
    status_->setObjectName(QLatin1String(names::kDeviationStatus));
    column->addWidget(status_);

    proxy_ = new DeviationProxy(this);
    view_->setModel(proxy_);

    // The trimmed word becomes the pattern that filterAcceptsRow reads as plain text, and a word
    // of only spaces clears the filter. invalidate re-runs the filter over every row, and the
    // status then shows the new count.
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& word) {
        proxy_->setFilterRegularExpression(
            QRegularExpression::escape(word.trimmed()).isEmpty() ? QString() : word.trimmed());
        proxy_->invalidate();
        updateStatus();
    });
    // A click opens a cell, as a link would; so do Enter and a double click.
    connect(view_, &QTableView::clicked, this, &DeviationView::openCell);
    connect(view_, &QTableView::activated, this, &DeviationView::openCell);
    connect(saveCsv_, &QPushButton::clicked, this, &DeviationView::saveCsvAsked);
    connect(savePdf_, &QPushButton::clicked, this, &DeviationView::savePdfAsked);
    // Tab goes from the filter to the buttons and then into the table, whatever order the widgets
    // were made in.
    setTabOrder(filter_, saveCsv_);
    setTabOrder(saveCsv_, savePdf_);
    setTabOrder(savePdf_, view_);
    // With no table yet, this shows the message about the missing search index and disables both
    // buttons.
    updateStatus();
}

// Setting the same table again returns at once, so its signals are not connected twice and start
// is not called twice. The view does not take ownership of the table.
void DeviationView::setTable(DeviationTable* table)
{
    if (model_ == table)
        return;
    // Drops every connection from the old table to this view, so a table that is no longer shown
    // cannot change the status.
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = table;
    proxy_->setSourceModel(table);
    if (table) {
        connect(table, &DeviationTable::computingChanged, this, [this] { updateStatus(); });
        // A model reset restores the header's default sizes, so the first column is widened again
        // on every reset.
        connect(table, &QAbstractItemModel::modelReset, this, [this] {
            view_->setColumnWidth(0, 260);
            updateStatus();
        });
        // The table is started only after the connections are made, so its first computingChanged
        // and reset reach this view.
        table->start();
    }
    // Runs for a null table too, so the view keeps one layout and its status text in every case.
    view_->setColumnWidth(0, 260);
    updateStatus();
}

// Counts the proxy's rows, that is the rows after filtering, not the table's.
int DeviationView::shownRows() const
{
    return proxy_->rowCount();
}

QString DeviationView::statusText() const
{
    return status_->text();
}

// The cases are checked in order: no table, table still computing without a model code, no model
// code, then the counts. For example, a filter that leaves 12 of 90 provisions gives "12 von 90
// Vorschriften der MBO", plus the note about updating while the table is still computing.
void DeviationView::updateStatus()
{
    QString text;
    if (!model_)
        text = QStringLiteral("Ohne Suchindex lassen sich keine Abweichungen zeigen.");
    else if (model_->isPending() && !model_->hasModelCode())
        text = QStringLiteral("Die Abweichungen werden ermittelt …");
    else if (!model_->hasModelCode())
        text = QStringLiteral("Die Musterbauordnung ist nicht eingelesen.");
    else {
        text = QStringLiteral("%1 von %2 Vorschriften der MBO")
                   .arg(proxy_->rowCount())
                   .arg(model_->rowCount());
        if (model_->isPending())
            text += QStringLiteral(" – wird aktualisiert …");
    }
    status_->setText(text);
    // Saving needs a model code. With no table, both buttons stay disabled.
    saveCsv_->setEnabled(model_ && model_->hasModelCode());
    savePdf_->setEnabled(model_ && model_->hasModelCode());
}

// Column 0 is the model's own provision and opens nothing. A state cell emits the model
// provision's id and the state number, but only when stateAt finds a state for that number.
void DeviationView::openCell(const QModelIndex& index)
{
    if (!index.isValid() || index.column() == 0)
        return;
    const int state = index.data(DeviationTable::kStateRole).toInt();
    const qint64 id = index.data(DeviationTable::kModelIdRole).toLongLong();
    if (stateAt(state))
        emit provisionAsked(id, state);
}

// Replaces the status line until the next updateStatus. It returns `written` so that the save
// methods can return its result directly.
bool DeviationView::reportSaved(const QString& file, bool written)
{
    const QString shown = QDir::toNativeSeparators(file);
    status_->setText(
        written ? QStringLiteral("Als „%1“ gespeichert.").arg(shown)
                : QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden.").arg(shown));
    return written;
}

// Without a table this returns false and writes no message. QSaveFile writes to a temporary file
// and replaces the target only on commit, so a failed write leaves any earlier file as it was.
bool DeviationView::saveAsCsv(const QString& file)
{
    if (!model_)
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return reportSaved(file, false);
    // With a byte order mark, so that spreadsheets read the umlauts.
    out.write("\xEF\xBB\xBF");
    out.write(model_->toCsv().toUtf8());
    return reportSaved(file, out.commit());
}

// Builds the HTML from the proxy, so the export matches what the filter shows on screen. The
// header row has one column per state code, and each body cell carries the colour of its kind and
// its escaped text.
QString DeviationView::tableHtml() const
{
    QString html = QStringLiteral("<html><body><h3>Abweichungen von der Musterbauordnung</h3><p>");
    // The legend is repeated as coloured words above the table, in kLegend's order.
    for (const Legend& l : kLegend)
        html += QStringLiteral("<span style=\"background-color:%1\">&nbsp;%2&nbsp;</span> ")
                    .arg(deviationColour(l.kind).name(), QString::fromUtf8(l.text));
    html += QStringLiteral("</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                           "style=\"font-size:6pt\"><tr><th>MBO</th>");
    for (int s = 0; s < kStateCount; ++s)
        html += QStringLiteral("<th>%1</th>").arg(QString::fromUtf8(stateCode(s)));
    html += QStringLiteral("</tr>");
    for (int r = 0; r < proxy_->rowCount(); ++r) {
        html += QStringLiteral("<tr><td>%1</td>")
                    .arg(proxy_->index(r, 0).data().toString().toHtmlEscaped());
        for (int c = 1; c < proxy_->columnCount(); ++c) {
            const QModelIndex at = proxy_->index(r, c);
            // A cell without a kind role reads as 0 here, and it is coloured as whatever kind has
            // that value.
            const auto kind =
                static_cast<DeviationKind>(at.data(DeviationTable::kKindRole).toInt());
            html += QStringLiteral("<td style=\"background-color:%1\">%2</td>")
                        .arg(deviationColour(kind).name(), at.data().toString().toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></body></html>");
}

// Like the CSV, the PDF goes through QSaveFile: a file that cannot be opened or committed is
// reported as not written.
bool DeviationView::saveAsPdf(const QString& file)
{
    if (!model_)
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return reportSaved(file, false);
    {
        // The writer and the document live in this block so that both are gone, and all the writer
        // put out has reached `out`, before commit runs.
        QPdfWriter writer(&out);
        writer.setTitle(QStringLiteral("Abweichungen von der Musterbauordnung"));
        writer.setCreator(QString::fromUtf8(kApplicationTitle));
        // A4 landscape with margins of 8 mm, so that the many state columns fit the page.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(8, 8, 8, 8), QPageLayout::Millimeter));
        QTextDocument document;
        document.setHtml(tableHtml());
        document.print(&writer);
    }
    return reportSaved(file, out.commit());
}

void DeviationView::saveCsvAsked()
{
    // An empty path means the dialog was cancelled, and then nothing is saved.
    const QString file = askSaveFile(this, QStringLiteral("Abweichungen als CSV speichern"),
                                     QStringLiteral("Abweichungen von der MBO"),
                                     {QStringLiteral("CSV-Dateien (*.csv)")});
    if (!file.isEmpty())
        saveAsCsv(file);
}

void DeviationView::savePdfAsked()
{
    const QString file = askSaveFile(this, QStringLiteral("Abweichungen als PDF speichern"),
                                     QStringLiteral("Abweichungen von der MBO"),
                                     {QStringLiteral("PDF-Dokumente (*.pdf)")});
    if (!file.isEmpty())
        saveAsPdf(file);
}

} // namespace perimax
