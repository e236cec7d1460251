#pragma once
#include <cstdint>
#include <string>

#include <QDialog>
#include <QString>

#include "core/documents.h"
#include "core/file_dialog_port.h"
#include "core/message_port.h"
#include "core/settings_store_port.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace perimax {

class ButtonEdit;

inline constexpr const char* kPfadPlaceholder = "<Pfad auswählen...>";
inline constexpr const char* kPfadWarningText = "Bitte überprüfen Sie die Pfadeingabe.";
inline constexpr const char* kSaveFailedText =
    "Die Einstellungen konnten nicht gespeichert werden.";

// Programs carry ".exe" only on Windows.
#ifdef _WIN32
inline constexpr const char* kProgramFilter = "Exe-Dateien (*.exe)|*.exe";
#else
inline constexpr const char* kProgramFilter = "Programme (*)";
#endif

// The settings dialog: how building codes are opened. Created for one use,
// run modally, freed afterwards; after it closed with Accepted the caller
// loads the settings again.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(SettingsStorePort& store, MessagePort& messages, FileDialogPort& fileDialog,
                   QWidget* owner = nullptr);

    // Shows the display settings. A mode the dialog does not know leaves
    // the default choice.
    void init(const DisplaySettings& settings);

    // Keeps the placement for the next opening.
    void done(int result) override;

private:
    void updatePathEdit();
    void chooseProgram();
    void acceptIfValid();
    bool validateInput();
    void saveSettings();

    void createComponents();

    SettingsStorePort& store_;
    MessagePort& messages_;
    FileDialogPort& fileDialog_;

    QLabel* hintLabel_ = nullptr;
    QGroupBox* modeGroup_ = nullptr;
    QLabel* recommendedLabel_ = nullptr;
    QLabel* readerLabel_ = nullptr;
    QRadioButton* standardHandlerRadio_ = nullptr;
    QRadioButton* chosenProgramRadio_ = nullptr;
    QRadioButton* acrobatCommandRadio_ = nullptr;
    QRadioButton* insideWindowRadio_ = nullptr;
    ButtonEdit* programPathEdit_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace perimax
