#pragma once
// The side panel "Inhalt": the PDF's bookmarks as a tree; a click goes to
// the bookmark's page (and the place on it the bookmark names). Its context
// menu offers an entry for comparison across the states, which the window
// carries out (compareRequested).
#include <QPointF>
#include <QWidget>

class QPdfBookmarkModel;
class QPdfDocument;
class QTreeView;
class QModelIndex;

namespace perimax {

class OutlinePanel : public QWidget {
    Q_OBJECT
public:
    explicit OutlinePanel(QPdfDocument* document, QWidget* parent = nullptr);

    // The bookmarks are read on request, not when the document loads:
    // QtPdf's bookmark model reads them (and the size of every page they
    // point to) under its global lock, which would keep the first page from
    // being drawn. clear() forgets them before a new document is loaded.
    void clear();
    void fill();

    // Whether the document has any bookmarks (once filled).
    bool hasEntries() const;
    QTreeView* tree() const { return tree_; }
    QPdfBookmarkModel* model() const { return model_; }

signals:
    // A bookmark was chosen: its page (0-based) and, when it names one, the
    // place on the page in points from the top left corner (else null).
    void bookmarkChosen(int page, QPointF location);
    // "In allen Ländern vergleichen" on an entry: its title and page (0-based).
    void compareRequested(int page, const QString& title);

private:
    void choose(const QModelIndex& index);
    void showMenu(const QPoint& pos);

    QPdfDocument* document_ = nullptr;
    QPdfBookmarkModel* model_ = nullptr;
    QTreeView* tree_ = nullptr;
};

} // namespace perimax
