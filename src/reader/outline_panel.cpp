/*
 * Builds the side panel: a bold title over a tree of the PDF's bookmarks, shown through a proxy
 * that only gives the column a name. The bookmark model stays empty until fill() hands it the
 * document and becomes empty again with clear(), so the caller decides when bookmarks are read. A
 * click or activation on an entry emits bookmarkChosen with its page and place. The context menu,
 * opened by mouse or keyboard, emits compareRequested with the entry's page and title. The panel
 * does not own the document, but it owns the model, the proxy and the tree.
 */
#include "reader/outline_panel.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QMenu>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QTreeView>
#include <QVBoxLayout>

#include "widgets/scroll_bar_names.h"

namespace perimax {
namespace {

// The bookmarks with a heading of their own: without one a screen reader
// calls the column "1".
class TitledOutline : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only column 0's horizontal display and accessible text change; everything else comes
        // from the bookmark model.
        if (section == 0 && orientation == Qt::Horizontal &&
            (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
            return QStringLiteral("Inhalt");
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

} // namespace

OutlinePanel::OutlinePanel(QPdfDocument* document, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PdfOutlinePanel"));
    setAccessibleName(QStringLiteral("Inhalt"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* title = new QLabel(QStringLiteral("Inhalt"), this);
    title->setObjectName(QStringLiteral("PdfOutlineTitle"));
    title->setContentsMargins(8, 4, 8, 4);
    title->setAutoFillBackground(true);
    // Fixed colours give the title the same look in every style.
    QPalette pal = title->palette();
    pal.setColor(QPalette::Window, QColor(0xDF, 0xE9, 0xF5));
    pal.setColor(QPalette::WindowText, QColor(0x1E, 0x39, 0x5B));
    title->setPalette(pal);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);

    // Only kept for fill(); the model gets no document here, so building the panel reads no
    // bookmarks.
    document_ = document;
    model_ = new QPdfBookmarkModel(this);

    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("PdfOutline"));
    tree_->setAccessibleName(QStringLiteral("Inhalt"));
    nameScrollBars(tree_, QStringLiteral("Inhalt"));
    nameScrollBars(tree_->header(), QStringLiteral("Kopfzeile des Inhalts"));
    // The header is hidden below, but accessibility queries still ask the proxy for its text.
    auto* titled = new TitledOutline(this);
    titled->setSourceModel(model_);
    tree_->setModel(titled);
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setTextElideMode(Qt::ElideRight);
    tree_->setFrameShape(QFrame::NoFrame);
    // The tree only signals the request, so showMenu can fall back to the current entry.
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(tree_, 1);

    // A fresh document starts with its top level open.
    connect(model_, &QAbstractItemModel::modelReset, tree_, [this] { tree_->expandToDepth(0); });
    // Mouse clicks and keyboard activation both go through choose.
    connect(tree_, &QTreeView::clicked, this, &OutlinePanel::choose);
    connect(tree_, &QTreeView::activated, this, &OutlinePanel::choose);
    connect(tree_, &QWidget::customContextMenuRequested, this, &OutlinePanel::showMenu);
}

void OutlinePanel::clear()
{
    model_->setDocument(nullptr);
}

void OutlinePanel::fill()
{
    // Setting the document reads the bookmarks when it is loaded.
    model_->setDocument(nullptr);
    // Clearing first means a repeated fill with the same document still passes through an empty
    // model, and the reset that follows expands the top level.
    model_->setDocument(document_);
}

bool OutlinePanel::hasEntries() const
{
    // Counts only top-level entries; zero before fill and after clear.
    return model_->rowCount() > 0;
}

void OutlinePanel::choose(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    bool ok = false;
    const int page = index.data(int(QPdfBookmarkModel::Role::Page)).toInt(&ok);
    // An entry with no usable page is ignored.
    if (!ok || page < 0)
        return;
    const QVariant location = index.data(int(QPdfBookmarkModel::Role::Location));
    // An entry without a place sends a null point, that is (0, 0).
    emit bookmarkChosen(page, location.isValid() ? location.toPointF() : QPointF());
}

void OutlinePanel::showMenu(const QPoint& pos)
{
    // The menu key asks for the entry with the focus, wherever the mouse is.
    QModelIndex index = tree_->indexAt(pos);
    // Opened from the keyboard, the position may lie over no entry, so the current one is used.
    if (!index.isValid())
        index = tree_->currentIndex();
    if (!index.isValid())
        return;
    bool ok = false;
    const int page = index.data(int(QPdfBookmarkModel::Role::Page)).toInt(&ok);
    const QString title = index.data(Qt::DisplayRole).toString().simplified();
    // An entry without a page or a title gets no menu.
    if (!ok || page < 0 || title.isEmpty())
        return;
    QMenu menu(this);
    QAction* compare = menu.addAction(QStringLiteral("In allen Ländern vergleichen"));
    // page and title are copied into the lambda, so the signal carries the values the menu was
    // opened for.
    connect(compare, &QAction::triggered, this,
            [this, page, title] { emit compareRequested(page, title); });
    // The menu opens at the centre of the entry, mapped from the viewport, so a keyboard-opened
    // menu appears beside its entry; exec returns once the menu closes.
    menu.exec(tree_->viewport()->mapToGlobal(tree_->visualRect(index).center()));
}

} // namespace perimax
