#pragma once
// From a request to the next paint of a widget: what the benches of the
// views measure.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>

namespace perimax::bench {

// Notes when a widget has painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// From `request` to the next paint of `viewport`, in ms (at most 5 s).
template <class Request> double untilPainted(QWidget* viewport, Request request)
{
    PaintWatch watch(viewport);
    QElapsedTimer clock;
    clock.start();
    request();
    while (!watch.painted && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return clock.nsecsElapsed() / 1e6;
}

} // namespace perimax::bench
