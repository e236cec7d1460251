#pragma once
// What the bench programs share: one clock, the process's start, its peak
// memory, and the moment a window — or the first page of a PDF view — is
// painted and handed to the screen.
//
// The PDF view is known by its class name only, so that the bare window
// baseline need not link QtPdf.
//
// "Painted" is the end of the repaint pass in which it was drawn: the pass
// starts with the window's expose or update request, paints every dirty
// widget and flushes the backing store to the platform. The probe wraps those
// events and takes the time when the outermost one returns, so the painting
// of every widget in the window and the flush are inside the figure, for our
// window and for the baselines alike.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QMargins>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace perimax::bench {

// One clock for every bench program and for the launcher: time since boot,
// which is also what /proc/<pid>/stat counts a process's start in.
inline std::int64_t nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

inline double msBetween(std::int64_t from, std::int64_t to)
{
    return double(to - from) / 1e6;
}

// The process's start from /proc/self/stat, in clock ticks (10 ms here):
// a cross-check of the launcher's clock, too coarse to be the figure.
inline std::int64_t statStartNs()
{
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f)
        return 0;
    char buf[1024] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // The command name may hold blanks and parentheses: count from the last ')'.
    const char* p = std::strrchr(buf, ')');
    if (!p)
        return 0;
    // Field 3 follows ") "; the start time is field 22.
    int field = 2;
    for (; *p && field < 22; ++p)
        if (*p == ' ')
            ++field;
    const long long ticks = std::strtoll(p, nullptr, 10);
    return ticks * 1'000'000'000LL / sysconf(_SC_CLK_TCK);
}

// For finding where memory goes: with --smaps PREFIX, a copy of
// /proc/self/smaps is written to PREFIX.<label> at each memory figure.
inline void dumpSmaps(const std::string& prefix, const char* label)
{
    if (prefix.empty())
        return;
    std::FILE* in = std::fopen("/proc/self/smaps", "r");
    std::FILE* out = std::fopen((prefix + "." + label).c_str(), "w");
    if (in && out) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
            std::fwrite(buf, 1, n, out);
    }
    if (in)
        std::fclose(in);
    if (out)
        std::fclose(out);
}

// A figure of /proc/self/status in kB ("VmHWM:"); -1 when not found.
inline long statusKb(const char* key)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const std::size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, length) == 0) {
            kb = std::strtol(line + length, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

// Peak resident set size so far, in kB.
inline long peakRssKb()
{
    return statusKb("VmHWM:");
}

// Resident set size now, in kB: what the system sees the program hold.
inline long rssKb()
{
    return statusKb("VmRSS:");
}

// A left click as the window system would deliver it, without QtTest (the
// program does not link it, so neither does its bench).
inline void click(QWidget* button)
{
    const QPointF pos = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(button, &release);
}

// One result line for the launcher: "key value".
inline void report(const char* key, const std::string& value)
{
    std::printf("%s %s\n", key, value.c_str());
    std::fflush(stdout);
}
inline void report(const char* key, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    report(key, std::string(text));
}
inline void report(const char* key, long value)
{
    report(key, std::to_string(value));
}

// The bench programs' own options ("--name value"); they are taken out of
// argv so that what follows sees only what it would see anyway.
class Options {
public:
    Options(int& argc, char** argv)
    {
        int out = 1;
        for (int i = 1; i < argc; ++i) {
            if (std::strncmp(argv[i], "--", 2) == 0 && i + 1 < argc) {
                names_.emplace_back(argv[i] + 2);
                values_.emplace_back(argv[i + 1]);
                ++i;
            } else {
                argv[out++] = argv[i];
            }
        }
        argc = out;
        argv[out] = nullptr;
    }
    std::string get(const std::string& name, const std::string& fallback = {}) const
    {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name)
                return values_[i];
        return fallback;
    }
    long long number(const std::string& name, long long fallback) const
    {
        const std::string v = get(name);
        return v.empty() ? fallback : std::strtoll(v.c_str(), nullptr, 10);
    }

private:
    std::vector<std::string> names_;
    std::vector<std::string> values_;
};

// The start the figures count from: the launcher's clock right before it
// spawned this process (--spawn-ns), or /proc/self/stat without a launcher.
inline std::int64_t processStartNs(const Options& options)
{
    const long long spawn = options.number("spawn-ns", 0);
    return spawn > 0 ? spawn : statStartNs();
}

// Watches repaint passes (see the top of this file). Install once the
// QApplication exists; it is an application-wide event filter.
class PaintProbe : public QObject {
    Q_OBJECT
public:
    explicit PaintProbe(QObject* parent = nullptr) : QObject(parent)
    {
        qApp->installEventFilter(this);
    }
    ~PaintProbe() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

    // The first pass that paints this top-level widget.
    void watchWindow(QWidget* window, std::function<void(std::int64_t)> painted)
    {
        window_ = window;
        windowPainted_ = std::move(painted);
        windowDone_ = false;
    }

    // From now on: the first pass that paints the first page of any QPdfView
    // with that page's rendered image (QPdfView renders pages in a worker
    // thread and paints white boxes until an image arrives).
    void watchFirstPage(std::function<void(std::int64_t)> painted)
    {
        pagePainted_ = std::move(painted);
        pageArmed_ = true;
        pageDone_ = false;
        pageImage_ = {};
        pageView_ = nullptr;
        readyView_ = nullptr;
        pageRenders_ = 0;
        pagePasses_ = 0;
    }

    // The view whose first page was painted, and the size of that page's
    // image as rendered.
    QAbstractScrollArea* pageView() const { return pageView_; }
    QSize pageImageSize() const { return pageImage_; }
    // Until the first page was painted: how often it was rendered (more than
    // once when the view changed size meanwhile; only an image of the size
    // the page has in the view counts as painted) and how many repaint
    // passes ran.
    int pageRenders() const { return pageRenders_; }
    int pagePasses() const { return pagePasses_; }
    // Paints of a watched widget seen outside any wrapped pass; these are
    // timed when their own paint ends (without the flush). Should be 0.
    int unwrappedPaints() const { return unwrapped_; }
    // When the pass that first painted the window began: what came before
    // it was set-up and waiting for the window system, what came after was
    // painting.
    std::int64_t windowPassStart() const { return windowPassStart_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event == current_)
            return false; // the wrapped delivery itself: let it through
        const QEvent::Type type = event->type();

        if (type == QEvent::Paint)
            notePaint(watched);

        const bool startsPass = (type == QEvent::Expose || type == QEvent::UpdateRequest) &&
            ((watched->isWindowType()) ||
             (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()));
        const bool lonePaint = type == QEvent::Paint && depth_ == 0 && isWatchedPaint(watched);
        if (depth_ != 0 || !(startsPass || lonePaint))
            return false;

        if (lonePaint)
            ++unwrapped_;
        current_ = event;
        passStart_ = nowNs();
        ++depth_;
        // Deliver it now, through the other filters and the receiver, then
        // note the time: the pass (painting and flushing) has finished.
        qApp->notify(watched, event);
        --depth_;
        current_ = nullptr;
        finishPass();
        return true;
    }

private slots:
    // QPdfPageRenderer::pageRendered, of which the first two arguments.
    void onPageRendered(int page, QSize size)
    {
        auto* view = qobject_cast<QAbstractScrollArea*>(sender() ? sender()->parent() : nullptr);
        if (page == 0 && view) {
            ++pageRenders_;
            readyView_ = view;
            pageImage_ = size;
        }
    }

private:
    static QAbstractScrollArea* pdfViewOfViewport(QObject* o)
    {
        auto* w = qobject_cast<QWidget*>(o);
        auto* v = w ? qobject_cast<QAbstractScrollArea*>(w->parentWidget()) : nullptr;
        return v && v->viewport() == w && v->inherits("QPdfView") ? v : nullptr;
    }

    bool isWatchedPaint(QObject* o) const
    {
        return (o == window_ && !windowDone_) || (pageArmed_ && !pageDone_ && pdfViewOfViewport(o));
    }

    void notePaint(QObject* o)
    {
        if (o == window_ && window_ && !windowDone_)
            windowSeen_ = true;
        if (!pageArmed_ || pageDone_)
            return;
        QAbstractScrollArea* view = pdfViewOfViewport(o);
        if (!view)
            return;
        hookRenderer(view);
        if (readyView_ == view && fitsView(view))
            pageSeen_ = view;
    }

    // A page image rendered for another size of the view is drawn scaled
    // (blurred) until the right one comes: that is not the page shown yet.
    // Checked where the width follows from the view: fitted to its width.
    bool fitsView(QAbstractScrollArea* view) const
    {
        constexpr int kFitToWidth = 1; // QPdfView::ZoomMode::FitToWidth
        if (view->property("zoomMode").toInt() != kFitToWidth)
            return true;
        const QMargins m = view->property("documentMargins").value<QMargins>();
        const int width = view->viewport()->width() - m.left() - m.right();
        return std::abs(pageImage_.width() - width) <= 2;
    }

    // The renderer is the view's child; its results reach the view queued,
    // so this hears of page 0 no later than the view does. The view asks
    // for pages while it paints, so hooking at its first paint is in time.
    void hookRenderer(QAbstractScrollArea* view)
    {
        if (hooked_.contains(view))
            return;
        hooked_.append(view);
        for (QObject* child : view->children())
            if (child->inherits("QPdfPageRenderer"))
                connect(
                    child,
                    SIGNAL(pageRendered(int, QSize, QImage, QPdfDocumentRenderOptions, quint64)),
                    this, SLOT(onPageRendered(int, QSize)));
    }

    void finishPass()
    {
        const std::int64_t t = nowNs();
        if (pageArmed_ && !pageDone_)
            ++pagePasses_;
        if (windowSeen_ && !windowDone_) {
            windowDone_ = true;
            windowPassStart_ = passStart_;
            if (windowPainted_)
                windowPainted_(t);
        }
        if (pageSeen_ && !pageDone_) {
            pageDone_ = true;
            pageView_ = pageSeen_;
            if (pagePainted_)
                pagePainted_(t);
        }
        windowSeen_ = false;
        pageSeen_ = nullptr;
    }

    QEvent* current_ = nullptr;
    std::int64_t passStart_ = 0;
    std::int64_t windowPassStart_ = 0;
    int depth_ = 0;
    int unwrapped_ = 0;

    QPointer<QWidget> window_;
    std::function<void(std::int64_t)> windowPainted_;
    bool windowSeen_ = false;
    bool windowDone_ = true;

    std::function<void(std::int64_t)> pagePainted_;
    bool pageArmed_ = false;
    bool pageDone_ = false;
    QList<QAbstractScrollArea*> hooked_;
    QPointer<QAbstractScrollArea> readyView_;
    QPointer<QAbstractScrollArea> pageSeen_;
    QPointer<QAbstractScrollArea> pageView_;
    QSize pageImage_;
    int pageRenders_ = 0;
    int pagePasses_ = 0;
};

// Share of the first page's area in a fresh grab of the view that is neither
// the view's background nor light: a check that the page painted shows
// printed matter, not a blank box. In per cent.
inline double pageInkPercent(QAbstractScrollArea* view)
{
    if (!view)
        return -1;
    const QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = view->palette().color(QPalette::Dark).rgb();
    const QMargins m = view->property("documentMargins").value<QMargins>();
    const QRect area = image.rect().adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    long ink = 0;
    long all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = row[x];
            ++all;
            if (p != background && qGray(p) < 200)
                ++ink;
        }
    }
    return all ? 100.0 * double(ink) / double(all) : 0;
}

// The window programs' common run: shows the window, reports its first
// paint, then its peak memory after settling (or at once with
// --stop-after-paint 1), and closes it. A run that hangs fails after 60 s.
inline int showAndMeasureWindow(QApplication& app, QWidget& window, const Options& options,
                                std::int64_t start, const char* name)
{
    const int settleMs = int(options.number("settle-ms", 300));
    PaintProbe probe;
    probe.watchWindow(&window, [&](std::int64_t painted) {
        report("first_paint_ms", msBetween(start, painted));
        report("first_pass_began_ms", msBetween(start, probe.windowPassStart()));
        QTimer::singleShot(options.number("stop-after-paint", 0) ? 0 : settleMs, &window, [&] {
            report("rss_rest_kb", peakRssKb());
            dumpSmaps(options.get("smaps"), "rest");
            report("unwrapped_paints", long(probe.unwrappedPaints()));
            window.close();
        });
    });
    QTimer::singleShot(60000, &app, [name] {
        std::fprintf(stderr, "%s: no result within 60 s\n", name);
        QCoreApplication::exit(1);
    });
    window.show();
    return app.exec();
}

} // namespace perimax::bench
