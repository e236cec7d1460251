#pragma once
// Finds text in a PDF document shown by the browser panel: case-insensitive
// substrings compared by the rules of search/text_rules.h, the index's: any
// run of blanks and line ends in the page text matches one blank of a term,
// and a word broken at a line end is found whole. The pages are read in short slices on the user-interface
// thread (QtPdf's document is not shared with other threads), so a long code
// never holds up the window; hits arrive page by page, as places in the
// text: where they are drawn is found later, for the pages in view only.
#include <vector>

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QTimer>

class QPdfDocument;

namespace perimax {

// One occurrence: where it stands in the page's text and, once somebody
// asked QtPdf (see locateHit), the rectangles it covers.
struct PdfTextHit {
    int page = 0;
    int start = 0; // in the page text as QPdfDocument::getAllText gives it
    int length = 0;
    bool located = false;
    QList<QRectF> rects; // in page points from the page's top left corner
};

// The rectangles of a hit, one per line. QtPdf opens the page for each
// call (about a millisecond): the finder leaves this to whoever draws.
QList<QRectF> locateHit(QPdfDocument* document, const PdfTextHit& hit);

// Orders hits as they stand in the document.
bool hitBefore(const PdfTextHit& a, const PdfTextHit& b);

// A term as the finder compares it: NFC, case folded, blanks collapsed,
// trimmed (search::normaliseTerm).
QString normalisedFindTerm(const QString& term);

// Where the terms occur in one page's text: start and length of each
// occurrence, sorted; occurrences of different terms that overlap are
// merged. The terms must be normalised; empty ones are skipped.
struct TextRange {
    int start = 0;
    int length = 0;
    bool operator==(const TextRange&) const = default;
};
std::vector<TextRange> findInPageText(const QString& pageText, const QStringList& terms);

class PdfTextFinder : public QObject {
    Q_OBJECT
public:
    explicit PdfTextFinder(QObject* parent = nullptr);

    // Searches pages firstPage..lastPage, beginning at `startPage` and
    // wrapping round to firstPage, so that the hits nearest the reader come
    // first. Stops a search still running. Terms are normalised here.
    void start(QPdfDocument* document, const QStringList& terms, int firstPage, int lastPage,
               int startPage);
    // Searches one page at once (a handful of milliseconds at most).
    void searchPageNow(QPdfDocument* document, const QStringList& terms, int page);
    void cancel();
    void clear();

    bool running() const { return timer_.isActive(); }
    // True once the pages before the starting page are being searched: every
    // hit from the starting page to the last page is known.
    bool wrapped() const { return wrapped_; }
    int startPage() const { return startPage_; }
    // Hits found so far, in document order.
    const std::vector<PdfTextHit>& hits() const { return hits_; }

    // Reading pages stops after this long and goes on in the next turn of
    // the event loop.
    static constexpr int kSliceMilliseconds = 8;

signals:
    // Some pages were searched; hits() may have grown.
    void progressed();
    // Every page was searched.
    void finished();

private:
    void step();
    void searchPage(int page);

    QPointer<QPdfDocument> document_;
    QStringList terms_;
    QTimer timer_;
    std::vector<PdfTextHit> hits_;
    int firstPage_ = 0;
    int lastPage_ = -1;
    int startPage_ = 0;
    int nextPage_ = 0;
    int remaining_ = 0;
    bool wrapped_ = false;
};

} // namespace perimax
