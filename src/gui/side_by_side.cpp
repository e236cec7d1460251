/*
 * Shows the texts of several codes side by side in a read-only table, one column per code and one
 * row per aligned passage, with the differing words highlighted. showColumns builds the headers
 * from each column's state, title and note, takes the aligned rows from search::sideBySideRows,
 * and stores each cell's plain, HTML and spoken text in its item. A private delegate lays out the
 * HTML with QTextDocument both to paint it and to size rows, so row heights depend on column
 * widths. A zero-interval single-shot timer refits the rows once after a burst of column resizes.
 * Clicking a header or activating a cell emits columnActivated.
 */
#include "gui/side_by_side.h"

#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>

#include "widgets/scroll_bar_names.h"

namespace perimax {

using search::SideBySideCell;
using search::SideBySideColumn;
using search::SideBySideRow;

namespace {

// The cell HTML only names the classes: diff marks the differing words and note greys out remarks.
// layOut sets this as each document's default stylesheet.
const QString kCellStyle = QStringLiteral(".diff { background-color: #FFE08A; }"
                                          ".note { color: #6D6D6D; font-style: italic; }");
// The padding on each side of a cell. paint shifts the text by it and sizeHint adds it twice to
// the height, so both stay consistent.
constexpr int kCellMargin = 4;

// Draws a cell's HTML, wrapped to its column, the differing words marked.
class MarkedTextDelegate : public QStyledItemDelegate {
public:
    explicit MarkedTextDelegate(QTableWidget* table) : QStyledItemDelegate(table), table_(table) { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // The style draws the background, selection and focus with no text, and the HTML is drawn
        // on top. Without clearing, the plain text would also show underneath.
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        QTextDocument document;
        layOut(document, index, option.rect.width());
        painter->save();
        painter->translate(option.rect.topLeft() + QPoint(kCellMargin, kCellMargin));
        // The clip is in translated coordinates, so it starts at the margin offset.
        painter->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = item.palette;
        // A selected cell switches to the highlighted text colour so its text stays readable on
        // the selection background.
        if (item.state & QStyle::State_Selected)
            context.palette.setColor(QPalette::Text, item.palette.color(QPalette::HighlightedText));
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width comes from the table's current column width, not option.rect, so the height
        // fits the width the column has when rows are refitted. For example, a 300-pixel column is
        // laid out at 292, and a text 40.2 pixels high gives ceil(40.2) + 8 = 49.
        const int width = table_->columnWidth(index.column());
        QTextDocument document;
        layOut(document, index, width);
        Q_UNUSED(option);
        return {width, static_cast<int>(std::ceil(document.size().height())) + 2 * kCellMargin};
    }

private:
    void layOut(QTextDocument& document, const QModelIndex& index, int width) const
    {
        document.setDefaultFont(table_->font());
        document.setDefaultStyleSheet(kCellStyle);
        document.setDocumentMargin(0);
        document.setHtml(index.data(SideBySideTable::kHtmlRole).toString());
        // The text width never drops below 1, so a column narrower than twice the margin still
        // lays out.
        document.setTextWidth(std::max(1, width - 2 * kCellMargin));
    }

    QTableWidget* table_;
};

} // namespace

SideBySideTable::SideBySideTable(QWidget* parent) : QTableWidget(parent)
{
    setAccessibleName(QStringLiteral("Texte nebeneinander"));
    nameScrollBars(this, QStringLiteral("Texte nebeneinander"));
    setItemDelegate(new MarkedTextDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setToolTip(QStringLiteral("Ein Klick auf eine Überschrift öffnet die "
                                                  "Vorschrift"));
    // Row heights are not dragged by the user; fitRows sets them through resizeRowsToContents,
    // which asks the delegate's sizeHint.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignTop);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            &SideBySideTable::columnActivated);
    // Activating a cell opens the same provision as clicking its column's header.
    connect(this, &QTableWidget::cellActivated, this,
            [this](int, int column) { emit columnActivated(column); });
    // Rows as high as their texts at the columns' width: once after the
    // columns have all been resized, not once for each.
    fitting_.setSingleShot(true);
    fitting_.setInterval(0);
    connect(&fitting_, &QTimer::timeout, this, &SideBySideTable::fitRows);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { fitting_.start(); });
}

void SideBySideTable::showColumns(const QList<SideBySideColumn>& columns)
{
    clear();
    setColumnCount(static_cast<int>(columns.size()));
    QStringList headings;
    for (const SideBySideColumn& column : columns) {
        // A heading is the state, then the title and, if present, the note, each on its own line.
        QString heading = column.state + QLatin1Char('\n') + column.title;
        if (!column.note.isEmpty())
            heading += QLatin1Char('\n') + column.note;
        headings.append(heading);
    }
    setHorizontalHeaderLabels(headings);
    const QList<SideBySideRow> rows = search::sideBySideRows(columns);
    setRowCount(static_cast<int>(rows.size()));
    QStringList numbers;
    for (int r = 0; r < rows.size(); ++r) {
        const SideBySideRow& row = rows.at(r);
        numbers.append(row.number);
        // Each row fills only as many columns as it has cells, so in a shorter row the remaining
        // columns stay empty.
        for (int c = 0; c < row.cells.size(); ++c) {
            const SideBySideCell& cell = row.cells.at(c);
            auto* item = new QTableWidgetItem(cell.plain);
            // The plain text is the item's text and is what Copy takes; the HTML feeds the
            // delegate; the spoken text is what assistive tools read.
            item->setData(kHtmlRole, cell.html);
            item->setData(Qt::AccessibleTextRole, cell.spoken);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setItem(r, c, item);
        }
    }
    setVerticalHeaderLabels(numbers);
    // Fits the rows now and stops any refit that header resizes queued while the table was filled,
    // so the rows are not fitted twice.
    fitRows();
    fitting_.stop();
}

void SideBySideTable::fitRows()
{
    resizeRowsToContents();
}

void SideBySideTable::keyPressEvent(QKeyEvent* event)
{
    // A paragraph quoted as it reads.
    if (event->matches(QKeySequence::Copy) && currentItem()) {
        // Copies the cell's plain text, not its HTML. Without a current item, Copy goes to the
        // default handling.
        QApplication::clipboard()->setText(currentItem()->text());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace perimax
