#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/file_dialog_port.h"

namespace perimax {

// QFileDialog for opening one existing file, titled "Öffnen".
class QtFileDialog : public FileDialogPort {
public:
    explicit QtFileDialog(QWidget* parent = nullptr) : parent_(parent) { }
    void setParent(QWidget* parent) { parent_ = parent; }
    std::optional<std::string> chooseFile(const std::string& presetFileName,
                                          const std::string& filter) override;

    // "Name|pattern[;pattern]|..." as Windows writes filters, turned into
    // Qt's "Name (pattern pattern);;..."; a filter without "|" is already
    // in Qt's form.
    static QString qtFilter(const std::string& filter);

private:
    QPointer<QWidget> parent_;
};

} // namespace perimax
