#pragma once
#include <string>

namespace perimax {

enum class MessageKind { Warning, Information };

// Modal message box with a fixed German text and one "OK" button; returns
// when the user closed it.
class MessagePort {
public:
    virtual ~MessagePort() = default;
    virtual void showMessage(MessageKind kind, const std::string& text) = 0;
    // A question with "Ja" and "Nein" ("Nein" the default); true for "Ja".
    virtual bool askQuestion(const std::string& text) = 0;
};

} // namespace perimax
