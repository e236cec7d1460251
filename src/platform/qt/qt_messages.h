#pragma once
#include <QPointer>
#include <QWidget>

#include "core/message_port.h"

namespace perimax {

// QMessageBox with the German title of its kind and one "OK" button, or
// "Ja" and "Nein" for a question.
class QtMessages : public MessagePort {
public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) { }
    void setParent(QWidget* parent) { parent_ = parent; }
    void showMessage(MessageKind kind, const std::string& text) override;
    // Titled "Frage".
    bool askQuestion(const std::string& text) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace perimax
