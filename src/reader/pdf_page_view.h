#pragma once
// QtPdf's view with what it lacks in Qt 6.4: marked text (find hits), going
// to a place on a page, and keeping the reader's place when the view is
// resized or zoomed. The view lays its pages out itself and does not tell
// where; pageRect() redoes that sum (pages one below the other, centred,
// separated by pageSpacing inside documentMargins), so marks and jumps land
// where the pages are drawn. Only the multi-page mode is supported.
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include <QPdfView>
#include <QTimer>
#include <QUrl>

#include "reader/pdf_text_finder.h"

namespace perimax {

class PdfPageView : public QPdfView {
    Q_OBJECT
public:
    // A place in the document: a point on a page, in page points from its
    // top left corner, and where in the viewport it should appear.
    struct Place {
        int page = 0;
        QPointF point;
        QPointF at;
    };

    explicit PdfPageView(QWidget* parent = nullptr);

    int pageCount() const;
    // Where a page is drawn, in document coordinates (viewport coordinates
    // plus the scroll bars' values). Empty for a page that does not exist.
    QRect pageRect(int page) const;
    // A rectangle in page points mapped into the viewport.
    QRectF viewportRect(int page, const QRectF& points) const;
    // The factor the pages are drawn at, also when fitted to width or view.
    double effectiveZoom() const;
    // The first page that reaches the top of the viewport.
    int pageAtTop() const;
    // The page the reader is on: where the view was last sent while it has
    // not been scrolled since (it may not be laid out yet), else the page
    // at the top.
    int readingPage() const;

    Place placeAt(QPointF viewportPoint) const;
    // The place at the top of the view, to come back to.
    Place placeAtTop() const;
    void scrollToPlace(const Place& place);
    // Shows a page from its top.
    void scrollToPage(int page);
    // Brings a rectangle of a page into view, a third down from the top,
    // unless it is in full view already.
    void revealRect(int page, const QRectF& points);

    // Changes the zoom, keeping what is in the middle of the view there.
    void zoomTo(ZoomMode mode, double factor = 1.0);

    // Marked text: every hit is drawn, the current one (an index into the
    // list, or -1) stands out. Where a hit is drawn is asked of QtPdf when
    // its page comes into view, a few hits per turn of the event loop, and
    // kept until clearHighlights().
    void setHighlights(std::vector<PdfTextHit> hits, int current);
    void setCurrentHighlight(int current);
    void clearHighlights();
    const std::vector<PdfTextHit>& highlights() const { return highlights_; }
    int currentHighlight() const { return current_; }
    // The rectangles of a hit, found now if not yet known.
    const QList<QRectF>& hitRects(int index);

    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 8.0;

    // ------------------------------------------------------- selection
    // A place between two characters of a page's text (QtPdf's indices).
    struct TextPoint {
        int page = 0;
        int index = 0;
        auto operator<=>(const TextPoint&) const = default;
    };
    // The text selected with the mouse or the keyboard, from its anchor to
    // where it was drawn to; empty when both are the same.
    bool hasSelection() const { return anchor_ && cursor_ && *anchor_ != *cursor_; }
    // First and last place, in document order.
    std::pair<TextPoint, TextPoint> selection() const;
    void select(TextPoint anchor, TextPoint cursor);
    void clearSelection();
    // The whole text of a page (Ctrl+A selects the page read).
    void selectPage(int page);
    // The text as copied: by the text rules (broken words joined, blanks
    // collapsed, NFC), pages joined by a blank.
    QString selectedText();
    // The raw text of a page as QtPdf gives it, kept for the page last asked.
    const QString& pageText(int page);
    // The caret place nearest a point of the viewport; none off the text.
    std::optional<TextPoint> textPointAt(QPointF viewportPoint);

    // The text caret: where the user last clicked into the text, or where
    // the keys moved it since. It is drawn while the view has the focus,
    // blinking at the desktop's cursor flash time (steady when that is 0).
    // While it is in view the plain arrow keys move it; scrolled out of
    // view (or without one) they scroll the pages, as before any click.
    std::optional<TextPoint> caret() const { return cursor_; }
    // Where the caret is drawn, in the viewport; empty without one.
    QRectF caretRect();
    // The caret's place, for the context menu the keyboard opens.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // A link of the PDF under a point of the viewport, if any.
    struct Link {
        int page = -1; // inside the document: where it goes (0-based)
        QPointF location; // in page points; null for the page's top
        QUrl url; // outside the document
        QList<QRectF> rects; // where it is on its page, in page points
    };
    std::optional<Link> linkAt(QPointF viewportPoint);

signals:
    // The drawing scale or the page at the top changed.
    void viewChanged();
    void selectionChanged();
    // A link was clicked.
    void linkActivated(const PdfPageView::Link& link);
    // The view is about to jump away from a place (Ctrl+Home, say): the
    // place, to come back to.
    void placeLeft(const PdfPageView::Place& place);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Layout {
        std::vector<QRect> pages;
        QSize documentSize;
    };
    struct LayoutKey {
        const QPdfDocument* document = nullptr;
        int loads = 0;
        int pageCount = -1;
        QSize viewport;
        ZoomMode mode = ZoomMode::Custom;
        double factor = 0;
        QMargins margins;
        int spacing = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    const Layout& layoutFor(QSize viewport) const;
    // A page's size in points. QtPdf asks the document under a lock on every
    // call; the sizes do not change while a document stays loaded.
    QSizeF pointSize(int page) const;
    Place placeIn(const Layout& layout, QPoint scroll, QPointF viewportPoint) const;
    void placeInView(const Place& place);

    double resolution_ = 1.0; // device pixels per point at zoom 1, as the view uses it
    int loads_ = 0; // counts the documents loaded: pages change size
    mutable LayoutKey layoutKey_;
    mutable Layout layout_;
    mutable std::vector<QSizeF> pointSizes_;
    mutable std::pair<const QPdfDocument*, int> pointSizesOf_{nullptr, -1};
    void locate(PdfTextHit& hit);
    void locateHitsInView();
    // The pages in the viewport: first and last.
    std::pair<int, int> pagesInView() const;

    std::vector<PdfTextHit> highlights_;
    int current_ = -1;
    std::map<std::tuple<int, int, int>, QList<QRectF>> located_;
    QTimer locator_;
    // The last place this view was sent to, kept until the user scrolls: it
    // is put back when the view is first laid out at its real size.
    std::optional<Place> pending_;
    bool scrolling_ = false;

    // Selection and links: pdf_page_view_text.cpp.
    void paintSelection(QPainter& painter, const QRectF& area);
    void paintCaret(QPainter& painter);
    const QList<QRectF>& selectionRects(int page);
    std::pair<int, int> selectedRange(int page);
    void selectUnit(TextPoint at, bool line);
    // The caret moved by an arrow key (or Home, End: its line's ends).
    TextPoint stepFrom(TextPoint at, int key);
    // Where the keys start when there is no caret to go on from: the
    // first line in view.
    std::optional<TextPoint> firstLineInView();
    bool caretInView();
    void moveCaret(int key, bool extend);
    void revealCaret();
    // The caret's line, in page points, between two characters.
    QRectF caretBox(TextPoint at);
    void restartBlink();
    void updateCaret();
    // A drag past the view's edge scrolls it: the further, the faster.
    void autoScroll();
    // The text under a point the mouse dragged to, held to the view; in a
    // page's margin above or below its text, that text's start or end.
    std::optional<TextPoint> textPointNear(QPointF viewportPoint);
    const std::vector<Link>& linksOf(int page);
    std::optional<TextPoint> anchor_;
    std::optional<TextPoint> cursor_;
    std::map<int, QList<QRectF>> selectionRects_;
    int textPage_ = -1;
    QString text_;
    QList<QRectF> textBoxes_; // of the text's runs, in page points
    int textLoads_ = -1;
    int linkLoads_ = -1;
    // Where a press began and when the last click was: three quick clicks
    // select a line.
    QPointF pressedAt_;
    bool dragging_ = false;
    qint64 lastDoubleClick_ = -1;
    std::map<int, std::vector<Link>> links_;
    QTimer blink_;
    bool caretOn_ = true;
    std::optional<std::tuple<int, int, int>> caretBoxOf_; // page, index, loads
    QRectF caretBox_;
    QRectF caretDrawn_; // where it was last drawn, to be drawn over
    QTimer autoScroll_;
    QPointF dragAt_;
};

} // namespace perimax
