#pragma once
// The PDF part of the browser panel: QtPdf's view with a toolbar, find
// (Ctrl+F, F3), the outline "Inhalt", zoom keys, and the page and zoom of
// each code kept for the next time it is opened.
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QTimer>
#include <QWidget>

#include "reader/pdf_page_view.h"
#include "reader/pdf_pane.h"
#include "reader/reading_places.h"

class QAction;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolButton;

namespace perimax {

class PdfPaneWidget : public QWidget, public PdfPane {
    Q_OBJECT
public:
    explicit PdfPaneWidget(QWidget* parent = nullptr);
    ~PdfPaneWidget() override;

    QWidget* widget() override { return this; }
    bool load(const QString& file, QString* failure) override;
    void present() override;
    void leave() override;
    bool fileChanged() const override;

    void showPage(int page, const QString& highlightTerms) override;
    void openFind() override;
    void closeFind() override;
    void findNext() override;
    void findPrevious() override;
    void zoomIn() override;
    void zoomOut() override;
    void zoomActualSize() override;
    void zoomFitWidth() override;
    void zoomFitPage() override;

    QWidget* documentArea() const override;
    QPdfDocument* document() const override { return pdfDocument_; }
    QPdfView* view() const override;
    PdfPageView* pageView() const override { return pdfView_; }
    PdfFindBar* findBar() const override;
    OutlinePanel* outlinePanel() const override { return outlinePanel_; }
    PdfTextFinder* finder() const override { return finder_; }
    bool outlinePending() const override
    {
        return outline_ == Outline::AwaitingPage || outline_ == Outline::AwaitingPaint;
    }
    bool outlineRead() const override { return outline_ == Outline::Read; }
    void setCompareHandler(CompareHandler handler) override
    {
        compareHandler_ = std::move(handler);
    }
    void setSourceHandler(SourceHandler handler) override { sourceHandler_ = std::move(handler); }
    void setAddressHandler(AddressHandler handler) override
    {
        addressHandler_ = std::move(handler);
    }

    // The selection's commands, as its context menu has them.
    void copySelection();
    void copySelectionWithSource();
    void compareSelection();
    // Where the selection stands; nothing without one.
    std::optional<TextPlace> selectionPlace() const;
    // The menu of the document (made once, shown where asked).
    QMenu* contextMenu() const { return contextMenu_; }
    void showContextMenu(QPoint viewportPoint);

    // "Seite": a page number or a label printed on a page. False, with a
    // German message in the caption, when the document has no such page.
    bool goToPage(const QString& input);
    QLineEdit* pageField() const { return pageField_; }
    // The places visited: Alt+Left, Alt+Right.
    void goBack();
    void goForward();
    bool canGoBack() const { return !back_.empty(); }
    bool canGoForward() const { return !forward_.empty(); }
    void followLink(const PdfPageView::Link& link);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void addShortcuts();
    void buildTextCommands();
    void rememberLeaving(const PdfPageView::Place& place);
    PdfPageView::Place placeNow() const;
    // Brings the current hit's line start into view: fits the page's width
    // when the zoom kept for the code would cut the hit off.
    void fitHit(int page, const QRectF& area);
    // The file shown is followed: replaced by rename or written over in
    // place, it is loaded again at the page the reader was on, once it has
    // been quiet a moment; while it cannot be loaded a note says so, with a
    // button to try again.
    void watchFile();
    void followFile();
    void reload();
    void zoomBy(double factor);
    void updateStatus();
    void rememberPlace();
    void restorePlace();
    void ensureOutline();
    void applyOutlineVisibility();
    // When pending (the code shown was opened with the outline wanted).
    void fillOutline();
    void readOutline();

    void startFind(const QString& text);
    void clearHits();
    void hitsChanged();
    void moveToHit(int step);
    void revealCurrentHit();
    void updateCount();

    // Whether a loaded code is the one the panel shows.
    bool shown_ = false;
    QLabel* pdfCaption_ = nullptr;
    QLabel* zoomLevel_ = nullptr;
    QToolButton* outlineToggle_ = nullptr;
    QSplitter* pdfSplitter_ = nullptr;
    OutlinePanel* outlinePanel_ = nullptr;
    // Where the outline of the code shown stands. Reading it makes QtPdf
    // load every page a bookmark points to (megabytes for a long code), so it
    // is read only once the reader wants it, and then for each code opened
    // once its first page is on the screen.
    enum class Outline {
        Unread, // not read; the button offers it
        AwaitingPage, // wanted: waits for the first page to be rendered
        AwaitingPaint, // the page is rendered: read after the next paint
        Read,
    };
    Outline outline_ = Outline::Unread;
    // In case no page is ever drawn (a hidden window, a page QtPdf cannot
    // render), the outline comes after a second all the same.
    QTimer outlineFallback_;
    mutable PdfFindBar* findBar_ = nullptr;
    PdfTextFinder* finder_ = nullptr;
    QPdfDocument* pdfDocument_ = nullptr;
    PdfPageView* pdfView_ = nullptr;
    // The file name of the PDF shown, for its caption.
    QString pdfFileName_;
    // The file as it was loaded: the key of its reading place, and what
    // tells that it has changed.
    DocumentStamp loaded_;
    // The file followed: the one loaded, or the one whose reload failed.
    QString followed_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer fileSettle_;
    QWidget* changedBar_ = nullptr;
    QLabel* changedText_ = nullptr;
    // Where the reader was when the file changed, for the reload.
    std::optional<ReadingPlace> keptPlace_;
    // Its path, for the comparison its outline asks for.
    QString pdfFile_;
    CompareHandler compareHandler_;
    // The reader's choice, kept from code to code.
    bool outlineWanted_ = false;
    // The current hit, by its page and its place in the page's text, so that
    // it stays the same while more hits come in.
    std::optional<std::pair<int, int>> currentHit_;
    // A hit opened from the search results is fitted into the pane once.
    bool fitNextHit_ = false;

    SourceHandler sourceHandler_;
    AddressHandler addressHandler_;
    QMenu* contextMenu_ = nullptr;
    QAction* copyAction_ = nullptr;
    QAction* copySourceAction_ = nullptr;
    QAction* compareAction_ = nullptr;
    QLineEdit* pageField_ = nullptr;
    std::vector<PdfPageView::Place> back_;
    std::vector<PdfPageView::Place> forward_;
};

// The pane, for the module's entry point and for programs that link it.
PdfPane* createPdfPaneWidget(QWidget* parent);

} // namespace perimax
