#pragma once
#include <cstdint>
#include <string>

#include <QDialog>
#include <QString>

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
class TEinstellungenForm : public QDialog {
    Q_OBJECT
public:
    TEinstellungenForm(SettingsStorePort& store, MessagePort& messages, FileDialogPort& fileDialog,
                       QWidget* owner = nullptr);

    // Shows a display mode and a reader path. A mode the dialog does not
    // know leaves the default choice.
    void Init(std::int32_t AAufrufArt, const std::string& AAcroReaderPfad);

    // Keeps the placement for the next opening.
    void done(int result) override;

private:
    void FormCreate();
    void RadioButtonClick();
    void ButtonEditPfadPropertiesButtonClick();
    void ButtonOKClick();
    bool ValidateInput();
    void SaveSettings();

    void createComponents();

    SettingsStorePort& FStore;
    MessagePort& FMessages;
    FileDialogPort& FFileDialog;

    QLabel* LabelHinweis = nullptr;
    QGroupBox* GroupBoxAufruf = nullptr;
    QLabel* cxLabel1 = nullptr;
    QLabel* cxLabel2 = nullptr;
    QRadioButton* RadioButton_SHELLREGISTRY = nullptr;
    QRadioButton* RadioButton_PFAD = nullptr;
    QRadioButton* RadioButton_REGISTRY = nullptr;
    QRadioButton* RadioButton_NORMAL = nullptr;
    ButtonEdit* ButtonEditPfad = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* cxButtonCancel = nullptr;
};

} // namespace perimax
