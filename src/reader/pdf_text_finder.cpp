/*
 * Finds search terms in a QtPdf document a page at a time, on a zero-interval timer, so each turn
 * of the event loop reads pages for at most kSliceMilliseconds. start normalises and deduplicates
 * the terms, clamps the page range and arms the timer. step reads pages from the start page on,
 * wrapping to the first page, until every page in the range was read once. searchPage inserts each
 * page's hits by page number, so hits_ stays in document order whatever order the pages are read
 * in; rectangles come only from locateHit, which merges per-character boxes into line boxes.
 */
#include "reader/pdf_text_finder.h"

#include <algorithm>

#include <QPdfDocument>
#include <QPdfSelection>
#include <QPolygonF>

#include "search/text_rules.h"

namespace perimax {
namespace {

// Text geometry may come one box per character: one box per line is enough
// to draw, and draws without seams.
QList<QRectF> joinedLines(const QList<QPolygonF>& bounds)
{
    // A box joins only the last line. Their vertical overlap must exceed half the smaller height,
    // the gap must be below the larger height, and the box must end right of the line's left edge.
    // Example: a line spanning 10..20 and a box spanning 12..22 share 8 > 5 and merge.
    QList<QRectF> lines;
    for (const QPolygonF& polygon : bounds) {
        const QRectF box = polygon.boundingRect();
        if (!lines.isEmpty()) {
            QRectF& line = lines.last();
            const double shared =
                std::min(line.bottom(), box.bottom()) - std::max(line.top(), box.top());
            const double gap = box.left() - line.right();
            // A hyphen or a full stop has a box of its own, far lower than
            // the letters: the gap allowed is the line's.
            if (shared > 0.5 * std::min(line.height(), box.height()) &&
                gap < std::max(line.height(), box.height()) && box.right() > line.left()) {
                line = line.united(box);
                continue;
            }
        }
        lines << box;
    }
    return lines;
}

} // namespace

bool hitBefore(const PdfTextHit& a, const PdfTextHit& b)
{
    // Compares by page first, so offsets are only ever compared within one page's text.
    return a.page != b.page ? a.page < b.page : a.start < b.start;
}

QString normalisedFindTerm(const QString& term)
{
    return search::normaliseTerm(term);
}

// The same rules as the index's, so that a page the search across all codes
// finds shows its hits.
std::vector<TextRange> findInPageText(const QString& pageText, const QStringList& terms)
{
    const search::NormalisedText text = search::normaliseText(pageText);
    std::vector<TextRange> found;
    for (const search::RawRange& r : search::findInNormalisedText(text, terms))
        found.push_back({static_cast<int>(r.begin), static_cast<int>(r.end - r.begin)});
    return found;
}

QList<QRectF> locateHit(QPdfDocument* document, const PdfTextHit& hit)
{
    // A null document or an out-of-range page gives no rectangles without asking QtPdf.
    if (!document || hit.page < 0 || hit.page >= document->pageCount())
        return {};
    return joinedLines(document->getSelectionAtIndex(hit.page, hit.start, hit.length).bounds());
}

PdfTextFinder::PdfTextFinder(QObject* parent) : QObject(parent)
{
    // Interval 0 fires on the next turn of the event loop; each timeout runs one slice in step.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &PdfTextFinder::step);
}

void PdfTextFinder::clear()
{
    cancel();
    hits_.clear();
    wrapped_ = false;
}

void PdfTextFinder::cancel()
{
    timer_.stop();
    remaining_ = 0;
}

void PdfTextFinder::start(QPdfDocument* document, const QStringList& terms, int firstPage,
                          int lastPage, int startPage)
{
    clear();
    document_ = document;
    terms_.clear();
    for (const QString& term : terms) {
        const QString t = normalisedFindTerm(term);
        if (!t.isEmpty() && !terms_.contains(t))
            terms_ << t;
    }
    if (!document || terms_.isEmpty())
        return;
    // With 10 pages, start(doc, terms, -3, 50, 7) searches pages 0..9 from page 7, with remaining_
    // set to 10. A range that is empty after clamping leaves the timer stopped and the hits
    // cleared.
    firstPage_ = std::max(0, firstPage);
    lastPage_ = std::min(document->pageCount() - 1, lastPage);
    if (lastPage_ < firstPage_)
        return;
    startPage_ = std::clamp(startPage, firstPage_, lastPage_);
    nextPage_ = startPage_;
    remaining_ = lastPage_ - firstPage_ + 1;
    timer_.start();
}

void PdfTextFinder::searchPageNow(QPdfDocument* document, const QStringList& terms, int page)
{
    // Drives the timer search synchronously: step runs until it stops the timer. If start returned
    // early, the timer is inactive and nothing runs.
    start(document, terms, page, page, page);
    while (timer_.isActive())
        step();
}

void PdfTextFinder::step()
{
    // A document that was deleted (the QPointer turns null), is not Ready or is now shorter than
    // the range ends the search without finished() being emitted.
    if (!document_ || document_->status() != QPdfDocument::Status::Ready ||
        lastPage_ >= document_->pageCount()) {
        cancel();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // At least one page is read per slice even when the clock has already run out. Range 0..9 from
    // page 7 reads 7, 8 and 9, sets wrapped_, then reads 0 to 6.
    do {
        searchPage(nextPage_);
        --remaining_;
        if (++nextPage_ > lastPage_) {
            nextPage_ = firstPage_;
            wrapped_ = true;
        }
    } while (remaining_ > 0 && clock.elapsed() < kSliceMilliseconds);

    if (remaining_ > 0) {
        emit progressed();
        return;
    }
    timer_.stop();
    // A finished search always reports wrapped() as true.
    wrapped_ = true;
    emit progressed();
    emit finished();
}

void PdfTextFinder::searchPage(int page)
{
    const std::vector<TextRange> ranges =
        findInPageText(document_->getAllText(page).text(), terms_);
    if (ranges.empty())
        return;
    std::vector<PdfTextHit> found;
    found.reserve(ranges.size());
    for (const TextRange& range : ranges)
        found.push_back({page, range.start, range.length, false, {}});
    // upper_bound places the block after every hit of earlier pages. Each page is read once per
    // run and its ranges come sorted, so hits_ stays ordered.
    const auto at = std::upper_bound(hits_.begin(), hits_.end(), page,
                                     [](int p, const PdfTextHit& hit) { return p < hit.page; });
    hits_.insert(at, std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

} // namespace perimax
