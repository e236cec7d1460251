#include "platform/qt/placement.h"
#include "platform/qt/settings_files.h"

#include <algorithm>
#include <limits>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QWindow>

namespace perimax {
namespace {

QString group(const QString& name)
{
    return QStringLiteral("Positionen/") + name;
}

// The normal placement restore() gave a window that it maximised, for as
// long as the window stays maximised.
const char* const kRestoredNormal = "perimaxRestoredNormal";
// The frame's left and top width around the window while it was last seen
// normal.
const char* const kFrameOffset = "perimaxFrameOffset";

// The frame around the window's inner area. Known once the window exists
// (on X11 only once the window manager has framed it); nothing before.
QMargins frameMargins(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Neither minimised, maximised nor full screen (active or not).
bool isNormal(const QWidget* window)
{
    return !(window->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// The screen whose available area holds most of `frame`; for a frame off
// every screen, the one nearest to it.
QScreen* screenFor(const QRect& frame)
{
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestArea = -1;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect avail = s->availableGeometry();
        const QRect overlap = avail.intersected(frame);
        const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        const QPoint apart = avail.center() - frame.center();
        const qint64 distance = qint64(apart.x()) * apart.x() + qint64(apart.y()) * apart.y();
        if (area > bestArea || (area == bestArea && distance < bestDistance)) {
            best = s;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return best;
}

// Puts the window with its frame wholly on the screen it lands on, shrunk
// to that screen's available area where it is larger: a window larger than
// its screen took memory for all of it, and one far off showed a corner.
void fitOnScreen(QWidget* window, QPoint corner, QSize inner)
{
    const QMargins margins = frameMargins(window);
    QRect frame(corner, inner.grownBy(margins));
    if (QScreen* screen = screenFor(frame)) {
        const QRect avail = screen->availableGeometry();
        inner = inner.boundedTo(avail.size().shrunkBy(margins))
                    .expandedTo(window->minimumSize())
                    .boundedTo(window->maximumSize());
        frame.setSize(inner.grownBy(margins));
        frame.moveLeft(
            std::max(avail.left(), std::min(frame.left(), avail.right() - frame.width() + 1)));
        frame.moveTop(
            std::max(avail.top(), std::min(frame.top(), avail.bottom() - frame.height() + 1)));
    }
    if (window->size() != inner)
        window->resize(inner);
    if (window->pos() != frame.topLeft())
        window->move(frame.topLeft());
}

// What restore() cannot know before the window is on screen: its frame.
// Fits a restored window again once the frame is known (when it is shown,
// or on X11 once the window manager has framed it), and keeps the frame's
// offset from the inner area while the window is normal, which save()
// needs while it is maximised (window managers draw maximised windows
// with less frame). Forgets the restored normal placement once the window
// is no longer maximised.
class PlacementWatch : public QObject {
public:
    PlacementWatch(QWidget* window, bool fit) : QObject(window), window_(window), fit_(fit)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Shown maximised, it keeps the normal place restore() fitted.
            if (!isNormal(window_))
                fit_ = false;
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
            if (window_->isVisible() && isNormal(window_))
                normalShown();
            break;
        case QEvent::WindowStateChange:
            if (!(window_->windowState() & Qt::WindowMaximized))
                window_->setProperty(kRestoredNormal, QVariant());
            break;
        default:
            break;
        }
        return false;
    }

private:
    void normalShown()
    {
        const QMargins margins = frameMargins(window_);
        if (margins.isNull())
            return;
        window_->setProperty(kFrameOffset, QPoint(margins.left(), margins.top()));
        if (fit_) {
            fit_ = false;
            fitOnScreen(window_, window_->pos(), window_->size());
        }
    }

    QWidget* window_;
    bool fit_;
};

} // namespace

// Left and Top are the corner of the frame (what move() takes), Width and
// Height the window without its frame (what resize() takes), as ever.
bool Placement::restore(QWidget* window, const QString& name)
{
    UserSettings settings(SettingsFile::Windows);
    settings.beginGroup(group(name));
    bool okX = false, okY = false, okW = false, okH = false;
    const int x = settings.value(QStringLiteral("Left")).toInt(&okX);
    const int y = settings.value(QStringLiteral("Top")).toInt(&okY);
    const int w = settings.value(QStringLiteral("Width")).toInt(&okW);
    const int h = settings.value(QStringLiteral("Height")).toInt(&okH);
    const bool maximized = settings.value(QStringLiteral("Maximized")).toBool();
    settings.endGroup();
    if (!(okX && okY)) {
        new PlacementWatch(window, false);
        return false;
    }

    const bool fixed = window->minimumSize() == window->maximumSize();
    const QSize inner = (fixed || !(okW && okH) || w <= 0 || h <= 0) ? window->size() : QSize(w, h);
    fitOnScreen(window, QPoint(x, y), inner);
    if (maximized) {
        window->setProperty(kRestoredNormal, QRect(window->pos(), window->size()));
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
    new PlacementWatch(window, true);
    return true;
}

void Placement::save(const QWidget* window, const QString& name)
{
    const bool maximized = window->isMaximized();
    QRect normal(window->pos(), window->size());
    if (maximized) {
        // Qt's normal geometry leaves the frame out once the window was
        // maximised on screen, but not while it stays maximised as it was
        // restored: storing it as the frame's corner moved the window down
        // by its title bar with every run.
        const QVariant restored = window->property(kRestoredNormal);
        if (restored.isValid()) {
            normal = restored.toRect();
        } else {
            const QVariant offset = window->property(kFrameOffset);
            const QMargins margins = frameMargins(window);
            normal = window->normalGeometry();
            normal.moveTopLeft(
                normal.topLeft() -
                (offset.isValid() ? offset.toPoint() : QPoint(margins.left(), margins.top())));
        }
    }
    UserSettings settings(SettingsFile::Windows);
    settings.beginGroup(group(name));
    settings.setValue(QStringLiteral("Left"), normal.x());
    settings.setValue(QStringLiteral("Top"), normal.y());
    settings.setValue(QStringLiteral("Width"), normal.width());
    settings.setValue(QStringLiteral("Height"), normal.height());
    settings.setValue(QStringLiteral("Maximized"), maximized);
    settings.endGroup();
}

void Placement::centre(QWidget* window, const QWidget* on)
{
    QRect area;
    if (on && on->isVisible())
        area = on->frameGeometry();
    else if (QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    else
        return;
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

} // namespace perimax
