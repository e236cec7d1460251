#include "platform/qt/placement.h"
#include "platform/qt/settings_files.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace perimax {
namespace {

QString group(const QString& name) { return QStringLiteral("Positionen/") + name; }

QScreen* screenNearest(const QRect& frame)
{
    QScreen* best = QGuiApplication::primaryScreen();
    int bestArea = -1;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect overlap = s->availableGeometry().intersected(frame);
        const int area = overlap.isValid() ? overlap.width() * overlap.height() : 0;
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    return best;
}

} // namespace

bool Placement::restore(QWidget* window, const QString& name)
{
    UserSettings settings(SettingsFile::Windows);
    settings.beginGroup(group(name));
    bool okX = false, okY = false, okW = false, okH = false;
    const int x = settings.value(QStringLiteral("Left")).toInt(&okX);
    const int y = settings.value(QStringLiteral("Top")).toInt(&okY);
    int w = settings.value(QStringLiteral("Width")).toInt(&okW);
    int h = settings.value(QStringLiteral("Height")).toInt(&okH);
    const bool maximized = settings.value(QStringLiteral("Maximized")).toBool();
    settings.endGroup();
    if (!(okX && okY))
        return false;

    const bool fixed = window->minimumSize() == window->maximumSize();
    if (fixed || !(okW && okH) || w <= 0 || h <= 0) {
        w = window->width();
        h = window->height();
    }
    QRect frame(x, y, w, h);
    QScreen* screen = screenNearest(frame);
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // Keep it reachable: a stored place off every screen comes back on.
        if (!avail.intersects(frame) || !avail.contains(frame.topLeft())) {
            frame.setSize(frame.size().boundedTo(avail.size()));
            frame.moveLeft(std::clamp(frame.left(), avail.left(), avail.right() - frame.width() + 1));
            frame.moveTop(std::clamp(frame.top(), avail.top(), avail.bottom() - frame.height() + 1));
        }
    }
    window->resize(frame.size());
    window->move(frame.topLeft());
    if (maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}

void Placement::save(const QWidget* window, const QString& name)
{
    UserSettings settings(SettingsFile::Windows);
    settings.beginGroup(group(name));
    const QRect normal = window->isMaximized() ? window->normalGeometry() : window->geometry();
    const QPoint pos = window->isMaximized() ? normal.topLeft() : window->pos();
    settings.setValue(QStringLiteral("Left"), pos.x());
    settings.setValue(QStringLiteral("Top"), pos.y());
    settings.setValue(QStringLiteral("Width"), normal.width());
    settings.setValue(QStringLiteral("Height"), normal.height());
    settings.setValue(QStringLiteral("Maximized"), window->isMaximized());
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
