/*
 * Builds the search field, the docked results list and the controller that connects both to the
 * search service. SearchView waits for a pause in typing, or for Enter, then searches a first part
 * at once and the remaining codes in short slices on the event loop, appending each slice to
 * SearchResultsPanel. The panel shows one bold group row per code, with one fixed-height hit row
 * per page drawn by HitDelegate, and it keeps the reader's folding, place and scroll position
 * while the same query is refreshed. When the indexer reports changes, the shown query is searched
 * again. A hit whose file has changed since it was found is not opened; it leads to a refresh
 * instead.
 */
#include "gui/search_view.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/codes.h"
#include "core/documents.h"
#include "core/utf8_path.h"
#include "gui/compare_view.h"
#include "search/query.h"
#include "widgets/scroll_bar_names.h"
#include "widgets/spoken_label.h"

namespace perimax {
namespace {

// Space kept free inside a hit row on every side, in pixels.
constexpr int kRowMargin = 3;
// Number of lines the snippet may use below the page and heading line.
constexpr int kSnippetLines = 2;
constexpr int kHitRowChars = 40; // the width a hit row asks for
// Bounds for the dock's first width, which is a quarter of the window clamped into this range.
constexpr int kDockMinWidth = 260;
constexpr int kDockMaxWidth = 360;
// How long the "index ready" message stays in the status bar; messages that name a problem have no
// time limit.
constexpr int kReadyMessageMs = 5000;

const QColor kGroupBackground(0xDF, 0xE9, 0xF5);
const QColor kGroupText(0x15, 0x42, 0x8B);
const QColor kNoticeBackground(0xFF, 0xF6, 0xD5);
const QColor kMutedText(0x6D, 0x6D, 0x6D);

// Strips the hit markers, giving the text that is used for tooltips and for the row's plain text.
QString plainSnippet(QString snippet)
{
    snippet.remove(QChar(search::kHitBegin));
    snippet.remove(QChar(search::kHitEnd));
    return snippet;
}

// The snippet from a few words before its first hit, so that the hit shows
// in the row's two lines however narrow the list is.
QString shortLead(const QString& snippet)
{
    // Number of characters that are kept before the first hit.
    constexpr int kLead = 24;
    const qsizetype hit = snippet.indexOf(QChar(search::kHitBegin));
    // Also true when there is no hit (indexOf gives -1), so the snippet stays whole.
    if (hit <= kLead)
        return snippet;
    qsizetype start = snippet.indexOf(QLatin1Char(' '), hit - kLead);
    // Starts after the first blank between 24 characters before the hit and the hit itself. For
    // example, with the hit at 60 and a blank at 40, the text starts at 41; with no blank in that
    // span, it starts at the hit.
    start = (start >= 0 && start < hit) ? start + 1 : hit;
    return QStringLiteral("… ") + snippet.mid(start);
}

QString pageLabel(const search::SearchHit& hit)
{
    return QStringLiteral("S. %1").arg(hit.shownPage());
}

// Gives "S. 12 – heading – snippet" as the row's plain text; the delegate draws from the separate
// roles instead.
QString hitText(const search::SearchHit& hit)
{
    QStringList parts{pageLabel(hit)};
    if (!hit.heading.isEmpty())
        parts << hit.heading;
    parts << plainSnippet(hit.snippet);
    return parts.join(QStringLiteral(" – "));
}

// Draws the rows that carry rich text; every hit row has the same height,
// so that the list lays out thousands of them without measuring each.
class HitDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // Group rows, "more" rows and unsearchable rows carry no HTML and are drawn by the style
        // as usual.
        const QString html = index.data(SearchResultsPanel::kHtmlRole).toString();
        if (html.isEmpty())
            return QStyledItemDelegate::paint(painter, option, index);

        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // With the text removed, the style draws only the row's background, selection and focus,
        // and the rich text is painted on top.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const QRect area = opt.rect.adjusted(kRowMargin, kRowMargin, -kRowMargin, -kRowMargin);
        const bool selected = opt.state & QStyle::State_Selected;
        const QColor text =
            opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        // One line of the row font is the unit for the first line, for the gap after the page and
        // for the snippet's height.
        const int line = QFontMetrics(opt.font).lineSpacing();
        painter->save();
        painter->setClipRect(area);

        // First line: the page, then the heading, cut to fit.
        QFont pageFont = opt.font;
        pageFont.setBold(true);
        const QString page = index.data(SearchResultsPanel::kPageLabelRole).toString();
        painter->setFont(pageFont);
        painter->setPen(text);
        const QRect pageRect(area.left(), area.top(), area.width(), line);
        painter->drawText(pageRect, Qt::AlignLeft | Qt::AlignVCenter, page);
        // The heading starts one line height after the page label's width, which keeps a gap
        // between the two.
        const int headingLeft = QFontMetrics(pageFont).horizontalAdvance(page) + line;
        QFont headingFont = opt.font;
        headingFont.setItalic(true);
        const QFontMetrics headingMetrics(headingFont);
        const QString heading =
            headingMetrics.elidedText(index.data(SearchResultsPanel::kHeadingRole).toString(),
                                      Qt::ElideRight, std::max(0, area.width() - headingLeft));
        painter->setFont(headingFont);
        // A selected row keeps the highlighted text colour, so the heading stays readable on the
        // selection.
        painter->setPen(selected ? text : kMutedText);
        painter->drawText(pageRect.adjusted(headingLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          heading);

        // Below it, the snippet with the hits in bold.
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(opt.font);
        doc.setHtml(html);
        // Wraps the snippet at the row's inner width.
        doc.setTextWidth(area.width());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = opt.palette;
        context.palette.setColor(QPalette::Text, text);
        // The clip is set in document coordinates, so it is applied after the translate and limits
        // the snippet to two lines; longer text is cut off instead of spilling into the next row.
        context.clip = QRectF(0, 0, area.width(), line * kSnippetLines);
        painter->translate(area.left(), area.top() + line);
        painter->setClipRect(context.clip.toRect());
        doc.documentLayout()->draw(painter, context);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A hit row is never measured: laying out its long text for each of
        // thousands of rows was most of a large search's time.
        if (index.data(SearchResultsPanel::kPageRole).isValid()) {
            // For example, an average character of 7 px and a line spacing of 16 px give 280 ×
            // (3·16 + 2·3 + 1) = 280 × 55.
            const QFontMetrics metrics(option.font);
            return {metrics.averageCharWidth() * kHitRowChars,
                    metrics.lineSpacing() * (1 + kSnippetLines) + 2 * kRowMargin + 1};
        }
        // Other rows take the style's size plus 4 px of room.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(size.height() + 4);
        return size;
    }
};

} // namespace

// ------------------------------------------------------------------ field

SearchField::SearchField(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("SearchField"));
    setAccessibleName(kSearchFieldName);
    setPlaceholderText(kSearchPlaceholder);
    setToolTip(kSearchFieldName + QStringLiteral(" (Strg+Umschalt+F)"));
    // The clear button's picture comes from the style's icon theme, which is
    // slow to load; it is only needed once there is something to clear.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Enabled once, on the first non-empty text, and never turned off again.
        if (!text.isEmpty() && !isClearButtonEnabled())
            setClearButtonEnabled(true);
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Matches the height in both size hints.
    setFixedHeight(20);
}

QSize SearchField::sizeHint() const
{
    return {260, 20};
}

// Gives way to the tabs in a narrow window.
QSize SearchField::minimumSizeHint() const
{
    return {80, 20};
}

void SearchField::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape or a bare Down is taken; with modifiers, the line edit handles the key as
    // usual.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit escapePressed();
        return;
    }
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        emit downPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------- results

SearchResultsPanel::SearchResultsPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SearchResultsPanel"));
    setAccessibleName(QStringLiteral("Suchergebnisse"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("SearchSummary"));
    summary_->setAccessibleDescription(QStringLiteral("Trefferzahl"));
    // The label's accessible name is the same as its description.
    summary_->setAccessibleName(summary_->accessibleDescription());
    summary_->setMargin(4);
    summary_->setWordWrap(true);
    QFont bold = summary_->font();
    bold.setBold(true);
    summary_->setFont(bold);
    column->addWidget(summary_);

    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("SearchNotice"));
    notice_->setAccessibleDescription(QStringLiteral("Hinweis"));
    notice_->setAccessibleName(notice_->accessibleDescription());
    notice_->setMargin(4);
    notice_->setWordWrap(true);
    notice_->setAutoFillBackground(true);
    QPalette noticePalette = notice_->palette();
    noticePalette.setColor(QPalette::Window, kNoticeBackground);
    notice_->setPalette(noticePalette);
    notice_->hide();
    column->addWidget(notice_);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("SearchResultsTree"));
    tree_->setAccessibleName(QStringLiteral("Treffer"));
    // The hidden header's cell is still read out: named, not "1".
    tree_->setHeaderLabel(QStringLiteral("Treffer"));
    nameScrollBars(tree_, QStringLiteral("Treffer"));
    nameScrollBars(tree_->header(), QStringLiteral("Kopfzeile der Treffer"));
    tree_->setColumnCount(1);
    tree_->header()->hide();
    tree_->setIndentation(12);
    // Group rows and hit rows differ in height, so heights cannot be uniform; hit rows still cost
    // nothing to measure, because of the delegate's fixed size.
    tree_->setUniformRowHeights(false);
    tree_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree_->setTextElideMode(Qt::ElideRight);
    tree_->setItemDelegate(new HitDelegate(tree_));
    // Catches Escape and Return/Enter in the tree; see eventFilter.
    tree_->installEventFilter(this);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(tree_, 1);
    connect(tree_, &QWidget::customContextMenuRequested, this, &SearchResultsPanel::showMenu);

    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // A click on a group row leaves it to the arrow and a double click.
        if (item && item->parent())
            activate(item);
    });
    // folded_ is keyed by code number, so a code stays folded across refreshes that rebuild its
    // row. showResults blocks these signals while it expands rows itself.
    connect(tree_, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { folded_.insert(item->data(0, kCodeRole).toInt()); });
    connect(tree_, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { folded_.remove(item->data(0, kCodeRole).toInt()); });
}

// Clearing query_ makes the next showResults count as a new query, which starts at the top and
// unfolds every group.
void SearchResultsPanel::clear()
{
    tree_->clear();
    groupCount_ = 0;
    total_ = 0;
    summary_->clear();
    notice_->clear();
    notice_->hide();
    query_.clear();
    folded_.clear();
}

void SearchResultsPanel::showUnavailable(const QString& why)
{
    clear();
    setSpokenText(summary_,
                  why.isEmpty() ? QStringLiteral("Der Suchindex ist nicht verfügbar.")
                                : QStringLiteral("Der Suchindex ist nicht verfügbar. ") + why);
}

void SearchResultsPanel::showResults(const search::SearchResults& results, bool append)
{
    // The same query refreshed while indexing goes on keeps the reader's
    // place; a new one starts at the top.
    const bool sameQuery = results.query == query_;
    int keptCode = -1;
    int keptPage = -1;
    int keptScroll = 0;
    // Appending leaves the existing rows in place, so only the scroll position needs keeping.
    if (append) {
        keptScroll = tree_->verticalScrollBar()->value();
    } else if (sameQuery) {
        if (QTreeWidgetItem* current = tree_->currentItem()) {
            keptCode = current->data(0, kCodeRole).toInt();
            // A group row has no page, so -1 marks that the group itself was current, and the
            // group is restored below.
            keptPage =
                current->data(0, kPageRole).isValid() ? current->data(0, kPageRole).toInt() : -1;
        }
        keptScroll = tree_->verticalScrollBar()->value();
    } else {
        // A new query forgets which groups were folded.
        folded_.clear();
    }
    query_ = results.query;

    // Blocked signals keep the setExpanded calls below from changing folded_.
    const QSignalBlocker quiet(tree_);
    tree_->setUpdatesEnabled(false);
    if (!append) {
        tree_->clear();
        groupCount_ = 0;
        total_ = 0;
    }
    QTreeWidgetItem* restored = nullptr;
    QFont groupFont = tree_->font();
    groupFont.setBold(true);
    QList<QTreeWidgetItem*> groups;

    for (const search::CodeResults& code : results.codes) {
        auto* group = new QTreeWidgetItem;
        // "Bayern (31) – Musterdokument": whose text the hits come from.
        const QString note = notes_ ? notes_(code.code) : QString();
        QString title = QStringLiteral("%1 (%2)").arg(code.name).arg(code.count);
        if (!note.isEmpty()) {
            title += QStringLiteral(" – ") + note;
            group->setToolTip(0, code.name + QStringLiteral(" – ") + note);
        }
        group->setText(0, title);
        group->setData(0, kCodeRole, code.code);
        group->setFont(0, groupFont);
        group->setForeground(0, kGroupText);
        group->setBackground(0, kGroupBackground);
        for (const search::SearchHit& hit : code.hits) {
            auto* row = new QTreeWidgetItem(group);
            row->setText(0, hitText(hit));
            row->setToolTip(0, plainSnippet(hit.snippet));
            row->setData(0, kCodeRole, hit.code);
            row->setData(0, kPageRole, hit.page);
            row->setData(0, kHtmlRole, search::snippetToHtml(shortLead(hit.snippet)));
            row->setData(0, kPageLabelRole, pageLabel(hit));
            row->setData(0, kHeadingRole, hit.heading);
            // The row with the same code and page as the former current row becomes current again.
            if (hit.code == keptCode && hit.page == keptPage)
                restored = row;
        }
        // For example, a count of 31 with 20 hit rows listed adds "… und 11 weitere Seiten".
        const int unlisted = code.count - static_cast<int>(code.hits.size());
        if (unlisted > 0) {
            auto* more = new QTreeWidgetItem(group);
            more->setText(0, QStringLiteral("… und %1 weitere Seiten").arg(unlisted));
            more->setData(0, kCodeRole, code.code);
            // Enabled but not selectable, so this row cannot become the current row.
            more->setFlags(Qt::ItemIsEnabled);
            more->setForeground(0, kMutedText);
        }
        if (code.code == keptCode && keptPage < 0)
            restored = group;
        groups << group;
        total_ += code.count;
    }
    // The codes that could not be searched stay below the groups.
    const int groupsAt = groupCount_;
    groupCount_ += static_cast<int>(groups.size());
    QFont mutedFont = tree_->font();
    mutedFont.setItalic(true);
    // Unsearchable rows are added only by a full refresh, never by an appended slice.
    for (int code : append ? QList<int>() : results.unsearchable) {
        auto* row = new QTreeWidgetItem;
        row->setText(0,
                     QStringLiteral("%1 – %2").arg(QString::fromUtf8(codeName(code)),
                                                   search::kNotSearchableText));
        row->setData(0, kCodeRole, code);
        row->setFlags(Qt::ItemIsEnabled);
        row->setFont(0, mutedFont);
        row->setForeground(0, kMutedText);
        groups << row;
    }
    tree_->insertTopLevelItems(groupsAt, groups);
    // Only rows with children can fold; a code the reader folded stays folded.
    for (QTreeWidgetItem* group : groups)
        if (group->childCount() > 0)
            group->setExpanded(!folded_.contains(group->data(0, kCodeRole).toInt()));
    if (restored)
        tree_->setCurrentItem(restored, 0, QItemSelectionModel::ClearAndSelect);
    tree_->setUpdatesEnabled(true);
    // A new query starts at the top; a refresh or an append keeps the position.
    tree_->verticalScrollBar()->setValue(sameQuery ? keptScroll : 0);

    // total_ and groupCount_ add up across appended slices, so the summary covers everything
    // listed so far, for example "31 Treffer in 2 Bauordnungen".
    const int total = total_;
    const int codes = groupCount_;
    if (total == 0)
        setSpokenText(summary_, kNoHitsText);
    else
        setSpokenText(
            summary_,
            QStringLiteral("%1 Treffer in %2 %3")
                .arg(total)
                .arg(codes)
                .arg(codes == 1 ? QStringLiteral("Bauordnung") : QStringLiteral("Bauordnungen")));
    // The still-indexing notice is decided by full results only, so a slice does not overwrite a
    // notice that was set in between.
    if (append)
        return;
    setSpokenText(notice_, results.complete ? QString() : kStillIndexingText);
    notice_->setVisible(!results.complete);
}

QString SearchResultsPanel::summaryText() const
{
    return summary_->text();
}

void SearchResultsPanel::showNotice(const QString& text)
{
    setSpokenText(notice_, text);
    notice_->setVisible(!text.isEmpty());
}

QString SearchResultsPanel::noticeText() const
{
    // A hidden notice reads as empty, even when its label still holds text.
    return notice_->isHidden() ? QString() : notice_->text();
}

QTreeWidgetItem* SearchResultsPanel::groupOf(int code) const
{
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree_->topLevelItem(i);
        // Only rows with children count, so unsearchable rows are skipped.
        if (item->childCount() > 0 && item->data(0, kCodeRole).toInt() == code)
            return item;
    }
    return nullptr;
}

void SearchResultsPanel::focusFirstHit()
{
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = tree_->topLevelItem(i);
        if (group->childCount() > 0) {
            group->setExpanded(true);
            // The first child can also be the "more" row when no hits are listed.
            tree_->setCurrentItem(group->child(0));
            break;
        }
    }
    // The tree gets the focus even when there is no group to enter.
    tree_->setFocus(Qt::OtherFocusReason);
}

void SearchResultsPanel::activate(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // A top-level row only toggles its folding.
    if (!item->parent()) {
        if (item->childCount() > 0)
            item->setExpanded(!item->isExpanded());
        return;
    }
    const QVariant page = item->data(0, kPageRole);
    // A "more" row has no page and emits nothing.
    if (page.isValid())
        emit hitActivated(item->data(0, kCodeRole).toInt(), page.toInt());
}

void SearchResultsPanel::showMenu(const QPoint& pos)
{
    // The menu key asks for the row with the focus, wherever the mouse is.
    QTreeWidgetItem* item = tree_->itemAt(pos);
    if (!item)
        item = tree_->currentItem();
    if (!item || !item->data(0, kPageRole).isValid())
        return;
    const int code = item->data(0, kCodeRole).toInt();
    const int page = item->data(0, kPageRole).toInt();
    const QString heading = item->data(0, kHeadingRole).toString();
    // A hit without a heading gets no menu, since the comparison is asked for by heading.
    if (heading.isEmpty())
        return;
    QMenu menu(this);
    QAction* compare = menu.addAction(kCompareAllText);
    connect(compare, &QAction::triggered, this,
            [this, code, page, heading] { emit compareRequested(code, page, heading); });
    // The menu opens at the row's centre, so it appears by the row when it is opened from the
    // keyboard too.
    menu.exec(tree_->viewport()->mapToGlobal(tree_->visualItemRect(item).center()));
}

bool SearchResultsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only Escape and Return/Enter are consumed; every other key reaches the tree as usual.
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            emit escapePressed();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            activate(tree_->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------- view

SearchView::SearchView(QWidget* window) : QObject(window), window_(window)
{
    setObjectName(QStringLiteral("SearchView"));
    field_ = new SearchField(window);

    // Restarted by each keystroke, so a search runs only after a pause in typing.
    typing_ = new QTimer(this);
    typing_->setSingleShot(true);
    typing_->setInterval(kTypingPauseMs);

    connect(typing_, &QTimer::timeout, this, &SearchView::searchNow);
    // With a zero interval, the next slice runs on the event loop's next pass, so input and
    // painting go on between slices.
    filling_ = new QTimer(this);
    filling_->setSingleShot(true);
    filling_->setInterval(0);
    connect(filling_, &QTimer::timeout, this, &SearchView::fillMore);
    connect(field_, &QLineEdit::textChanged, this, &SearchView::textChanged);
    connect(field_, &QLineEdit::returnPressed, this, &SearchView::searchNow);
    connect(field_, &SearchField::escapePressed, this, &SearchView::closeResults);
    connect(field_, &SearchField::downPressed, this, [this] {
        // A search runs only when no results are shown or they belong to other text; otherwise
        // Down just moves into the list.
        if (!resultsShown() || query_ != field_->text().trimmed())
            searchNow();
        panel()->focusFirstHit();
    });
}

// Made when first needed: the window's first paint does not wait for it.
QDockWidget* SearchView::dock()
{
    if (dock_)
        return dock_;
    dock_ = new QDockWidget(QStringLiteral("Suchergebnisse"), window_);
    dock_->setObjectName(QStringLiteral("SearchResultsDock"));
    dock_->setAccessibleName(QStringLiteral("Suchergebnisse"));
    dock_->setFeatures(QDockWidget::DockWidgetClosable);
    dock_->setAllowedAreas(Qt::RightDockWidgetArea);
    panel_ = new SearchResultsPanel(dock_);
    // Passes on notes that were set before the dock existed.
    panel_->setDocumentNotes(notes_);
    panel_->setMinimumWidth(200);
    dock_->setWidget(panel_);
    dock_->hide();
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window_)) {
        mainWindow->addDockWidget(Qt::RightDockWidgetArea, dock_);
        // Hidden again after being added, so the dock first shows with the first results in
        // searchNow.
        dock_->hide();
    }
    // The title bar's own button, in German like the rest.
    if (auto* close =
            dock_->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"))) {
        close->setAccessibleName(QStringLiteral("Suchergebnisse schließen"));
        close->setToolTip(QStringLiteral("Suchergebnisse schließen (Esc)"));
    }
    connect(panel_, &SearchResultsPanel::hitActivated, this, &SearchView::openHit);
    connect(panel_, &SearchResultsPanel::compareRequested, this, &SearchView::compareRequested);
    connect(panel_, &SearchResultsPanel::escapePressed, this, [this] {
        closeResults();
        field_->setFocus(Qt::OtherFocusReason);
    });
    return dock_;
}

SearchResultsPanel* SearchView::panel()
{
    // Creates the dock first, so panel_ is never null afterwards.
    dock();
    return panel_;
}

void SearchView::setService(search::SearchService* service)
{
    if (service_)
        service_->disconnect(this);
    service_ = service;
    if (!service)
        return;
    connect(&service->indexer(), &search::Indexer::progress, this, &SearchView::showProgress);
    connect(&service->indexer(), &search::Indexer::updated, this, &SearchView::indexChanged);
    // A finished run refreshes the results and leaves a status message, timed only when there is
    // no problem to report.
    connect(&service->indexer(), &search::Indexer::finished, this, [this] {
        indexChanged();
        if (!statusBar_ || !service_)
            return;
        // A reason stays until the next message: it names what to mend.
        const QString problem = service_->indexer().indexProblem();
        if (!service_->indexer().isIndexAvailable())
            statusBar_->showMessage(QStringLiteral("Suchindex nicht verfügbar: ") + problem);
        else if (!problem.isEmpty())
            statusBar_->showMessage(problem);
        else
            statusBar_->showMessage(kIndexReadyText, kReadyMessageMs);
    });
}

void SearchView::setStatusBar(QStatusBar* statusBar)
{
    statusBar_ = statusBar;
}

void SearchView::setDocumentNotes(std::function<QString(int)> notes)
{
    notes_ = std::move(notes);
    if (panel_)
        panel_->setDocumentNotes(notes_);
}

void SearchView::startIndexing(const QString& documentFolder, const QString& userFolder)
{
    if (service_)
        service_->indexer().start(documentFolder, userFolder);
}

void SearchView::showProgress(int done, int total, const QString& codeName)
{
    // Counts from one and shows nothing once done reaches total. For example, done 0 of 16 reads
    // "(1 von 16)".
    if (statusBar_ && done < total)
        statusBar_->showMessage(
            QStringLiteral("Suchindex: %1 (%2 von %3) …").arg(codeName).arg(done + 1).arg(total));
}

void SearchView::focusField()
{
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void SearchView::textChanged()
{
    // The query shown is no longer the one typed: nothing more of it.
    filling_->stop();
    const QString text = field_->text().trimmed();
    // Empty text closes and clears everything, so reopening starts from nothing.
    if (text.isEmpty()) {
        typing_->stop();
        closeResults();
        query_.clear();
        if (panel_)
            panel_->clear();
        return;
    }
    // A single letter is on nearly every page and has no trigram to look
    // up: it is searched on Enter only, not while typing.
    if (text.size() < kMinTypedLength) {
        typing_->stop();
        return;
    }
    typing_->start();
}

void SearchView::searchNow()
{
    // Both timers stop, so no queued slice or typing pause goes on with older text.
    typing_->stop();
    filling_->stop();
    const QString text = field_->text().trimmed();
    if (text.isEmpty()) {
        closeResults();
        return;
    }
    query_ = text;
    // A new search no longer waits for a changed code.
    changedCode_ = -1;
    // The file facts are taken afresh for the hits of this search.
    hitFiles_.clear();
    dock();
    if (!service_) {
        complete_ = true;
        panel_->showUnavailable();
    } else {
        // The first hits now, the other codes through the event loop.
        int next = 0;
        const search::SearchResults results =
            service_->searcher().searchPart(text, 0, kFirstHits, &next);
        complete_ = results.complete;
        if (results.indexAvailable) {
            rememberFiles(results);
            panel_->showResults(results);
            fillFrom(next);
        } else {
            panel_->showUnavailable(results.indexProblem);
        }
    }
    // The dock is shown only when hidden, and it is sized only the first time it shows.
    if (dock_->isHidden()) {
        dock_->show();
        if (!sized_) {
            // A quarter of the window, so that a code opened beside the list
            // keeps room at the window's design size too.
            if (auto* window = qobject_cast<QMainWindow*>(dock_->parentWidget()))
                window->resizeDocks({dock_},
                                    {std::clamp(window->width() / 4, kDockMinWidth, kDockMaxWidth)},
                                    Qt::Horizontal);
            sized_ = true;
        }
    }
}

// The index changed: the results shown are done again, but not before it
// has caught up with a changed code whose hit was chosen.
void SearchView::indexChanged()
{
    if (!service_)
        return;
    // While the chosen code is not yet current in the index, updates are ignored; its refreshed
    // results arrive once the indexer reports it.
    if (changedCode_ >= 0) {
        if (!service_->indexer().isDocumentCurrent(changedCode_))
            return;
        changedCode_ = -1;
    }
    // A pending typing pause will search anyway, and closed or empty results need no refresh.
    if (query_.isEmpty() || !resultsShown() || typing_->isActive())
        return;
    filling_->stop();
    // A full search replaces everything, including results still being filled in slices.
    const search::SearchResults results = service_->searcher().search(query_);
    complete_ = results.complete;
    hitFiles_.clear();
    rememberFiles(results);
    if (results.indexAvailable)
        panel_->showResults(results);
    else
        panel_->showUnavailable(results.indexProblem);
}

void SearchView::fillFrom(int code)
{
    nextCode_ = code;
    // kCodeCount ends the filling; below it, the zero-interval timer schedules the next slice.
    if (code < kCodeCount)
        filling_->start();
}

void SearchView::fillMore()
{
    if (!service_ || !panel_)
        return;
    QElapsedTimer slice;
    slice.start();
    int next = nextCode_;
    // The first pass runs at once, because elapsed starts near zero, so each slice searches at
    // least one code before it yields after kFillSliceMs.
    while (next < kCodeCount && slice.elapsed() < kFillSliceMs) {
        const search::SearchResults results =
            service_->searcher().searchPart(query_, next, 1, &next);
        if (!results.indexAvailable) {
            // An unavailable index ends the filling; no further slice is scheduled.
            panel_->showUnavailable(results.indexProblem);
            return;
        }
        rememberFiles(results);
        panel_->showResults(results, true);
    }
    fillFrom(next);
}

// A hit points into the file as it was indexed: in a file replaced since,
// its page and its words are somewhere else or gone.
void SearchView::openHit(int code, int page)
{
    // The index still holds the old file, so the hit is held back until the indexer has caught up;
    // indexChanged then shows the new results.
    if (service_ && !service_->indexer().isDocumentCurrent(code)) {
        changedCode_ = code;
        panel_->showNotice(kFileChangedText);
        service_->indexer().refreshSoon();
        return;
    }
    // The index has the file as it is now, but the hit was found in it as
    // it was before: the hits shown are found again.
    const auto found = hitFiles_.constFind(code);
    if (service_ && found != hitFiles_.cend()) {
        const std::optional<search::FileFacts> now = search::readFileFacts(
            pathFromUtf8(service_->indexer().documentFile(code).toStdString()));
        // A file that is missing or differs in size or modification time from when the hits came
        // in gets its hits searched again instead of opened.
        if (!now || now->size != found->size || now->mtime != found->mtime) {
            indexChanged();
            panel_->showNotice(kHitsRenewedText);
            return;
        }
    }
    emit hitOpened(code, page, query_);
}

void SearchView::rememberFiles(const search::SearchResults& results)
{
    if (!service_)
        return;
    for (const search::CodeResults& part : results.codes) {
        // The first record per code is kept, so the facts describe the file as it was when that
        // code's hits were first listed.
        if (hitFiles_.contains(part.code))
            continue;
        // Nothing when the index no longer has the file as it is.
        if (const std::optional<search::DocumentRecord> record =
                service_->indexer().documentRecord(part.code))
            hitFiles_.insert(part.code, {record->size, record->mtime});
    }
}

void SearchView::closeResults()
{
    if (dock_)
        dock_->hide();
}

bool SearchView::resultsShown() const
{
    // True only while the dock exists and is visible.
    return dock_ && !dock_->isHidden();
}

} // namespace perimax
