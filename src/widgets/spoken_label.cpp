#include "widgets/spoken_label.h"

#include <QLabel>

namespace perimax {

void setSpokenText(QLabel* label, const QString& text)
{
    label->setText(text);
    const QString name = text.isEmpty() ? label->accessibleDescription() : text;
    // Setting the name tells assistive technology that it changed.
    if (label->accessibleName() != name)
        label->setAccessibleName(name);
}

} // namespace perimax
