#pragma once
// Scroll bars carry no name of their own: a screen reader would announce a
// bare "scroll bar". Each gets the name of what it scrolls and its way.
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QString>

namespace perimax {

inline void nameScrollBars(QAbstractScrollArea* area, const QString& what)
{
    area->verticalScrollBar()->setAccessibleName(QStringLiteral("Senkrechter Bildlauf: ") + what);
    area->horizontalScrollBar()->setAccessibleName(QStringLiteral("Waagerechter Bildlauf: ") +
                                                   what);
}

} // namespace perimax
