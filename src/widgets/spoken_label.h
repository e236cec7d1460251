#pragma once
// Labels whose text changes (a count, a note, the zoom): a screen reader
// reads the text itself and hears each change, not a fixed name; what the
// label is for stays its accessible description.
#include <QString>

class QLabel;

namespace perimax {

// Sets the label's text; its accessible name follows it (an empty text
// leaves the description to be read), which announces the change.
void setSpokenText(QLabel* label, const QString& text);

} // namespace perimax
