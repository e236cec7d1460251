/*
 * Builds a fixed-size form by hand, with every widget at absolute pixel positions, where the user
 * picks how building codes are opened: the desktop's standard handler, a chosen program, or inside
 * the program window. A fourth, registry-based choice exists but stays hidden. The constructor
 * builds the widgets, shows the placeholder path, and restores the saved placement or centres the
 * dialog on its owner. init then loads a DisplaySettings into the choices and the path field. OK
 * runs validateInput, saveSettings writes to the store and accept closes; every way of closing
 * passes through done, which saves the placement.
 */
#include "gui/settings_dialog.h"

#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVariant>

#include "core/display_settings.h"
#include "core/documents.h"
#include "core/object_names.h"
#include "platform/qt/placement.h"
#include "widgets/option_widgets.h"

namespace perimax {
namespace {

// The key under which Placement stores the dialog's position; the constructor and done use the
// same one, so a reopened dialog comes back where it was closed.
const QString kPlacementName = QLatin1String(names::kSettingsDialog);

// The path field's text when no program is set. chooseProgram and validateInput compare against
// it, so it must match what the constructor and init put into the field.
QString placeholder()
{
    return QString::fromUtf8(kPfadPlaceholder);
}

// On Windows the shell's settings and Adobe's reader open a code; on Linux
// the desktop's standard application for PDF files does, or a program the
// user chose.
#ifdef _WIN32
constexpr const char* kReaderLabelText = "Öffnen mit Adobe Acrobat Reader:";
constexpr const char* kStandardHandlerText =
    "Standardaufruf\r\nWählen Sie diese Option, wenn Sie die Standard Windows Einstellungen "
    "zum Öffnen von PDF-Dateien benutzen möchten.";
#else
constexpr const char* kReaderLabelText = "Öffnen mit einem PDF-Programm:";
constexpr const char* kStandardHandlerText =
    "Standardaufruf\r\nWählen Sie diese Option, wenn Sie das Standardprogramm Ihres Desktops "
    "zum Öffnen von PDF-Dateien benutzen möchten.";
#endif

// Tahoma, 11 pixels; where it is missing Qt's matching picks a sans font.
QFont formFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    // The size is in pixels, not points, so the text keeps its height relative to the form's fixed
    // pixel geometry.
    font.setPixelSize(11);
    // Set, not inherited: the group box around the choices is bold.
    font.setWeight(QFont::Normal);
    return font;
}

// Captions keep their "\r\n" line break as written; Qt breaks at "\n".
QString caption(const char* text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The label is sized to its text by adjustSize before it is moved. Its accessible name repeats the
// visible text, so screen readers announce what is shown.
QLabel* label(QWidget* parent, const char* name, const QString& text, QPoint at)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAccessibleName(text);
    l->setFont(formFont());
    l->adjustSize();
    l->move(at);
    return l;
}

// Places one choice at an absolute rectangle within the group box, its caption converted by
// caption(). For "Standardaufruf\nWählen Sie …", section(0,0) yields "Standardaufruf" and
// section(1) everything after the first break, so a caption without a break gets an empty
// description.
QRadioButton* radio(QWidget* parent, const char* name, const char* text, QRect geometry)
{
    const QString full = caption(text);
    auto* r = new WrappingRadioButton(full, parent);
    r->setObjectName(QString::fromLatin1(name));
    r->setFont(formFont());
    // Read out as the option's name, then its explanation.
    r->setAccessibleName(full.section(QLatin1Char('\n'), 0, 0));
    r->setAccessibleDescription(full.section(QLatin1Char('\n'), 1));
    r->setGeometry(geometry);
    return r;
}

// A 2-pixel sunken rule as wide as `width`, used as the bevel under the header and above the
// buttons.
QFrame* line(QWidget* parent, const char* name, int y, int width)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(0, y, width, 2);
    return f;
}

// Buttons get no font of their own; they inherit formFont from the dialog, which createComponents
// sets.
QPushButton* button(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(text);
    b->setGeometry(geometry);
    return b;
}

} // namespace

// MSWindowsFixedSizeDialogHint, together with setFixedSize in createComponents, keeps the form at
// its hand-placed size.
SettingsDialog::SettingsDialog(SettingsStorePort& store, MessagePort& messages,
                               FileDialogPort& fileDialog, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      store_(store),
      messages_(messages),
      fileDialog_(fileDialog)
{
    createComponents();
    // Set here so the field shows the placeholder even when init is never called.
    programPathEdit_->setText(placeholder());
    // A stored placement wins. When restore finds none, the dialog is centred over its owner.
    if (!Placement::restore(this, kPlacementName))
        Placement::centre(this, owner);
}

void SettingsDialog::createComponents()
{
    // All geometry below is in absolute pixels within this size, so moving one widget means
    // checking its neighbours by hand. The content panel gets 405 − 74 − 41 = 290 pixels between
    // the header and the buttons.
    constexpr int kWidth = 536;
    // Taller than the two-choice form by the third choice's row.
    constexpr int kHeight = 405;
    constexpr int kHeaderHeight = 74;
    constexpr int kButtonsHeight = 41;

    setObjectName(QLatin1String(names::kSettingsDialog));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setAccessibleName(windowTitle());
    setFont(formFont());
    setFixedSize(kWidth, kHeight);

    // Header: white, a hint on the left, the picture at the right end.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("PanelHeader"));
    header->setGeometry(0, 0, kWidth, kHeaderHeight);
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    header->setPalette(white);
    hintLabel_ = label(header, names::kSettingsHint,
                       QStringLiteral("Allgemeine Programmeinstellungen"), {8, 24});
    auto* picture = new QLabel(header);
    picture->setObjectName(QStringLiteral("ImageHeader"));
    // The picture fills the header's right 75 pixels, starting at x = 536 − 75 = 461.
    picture->setGeometry(kWidth - 75, 0, 75, 72);
    // Left empty when the picture is not compiled in.
    picture->setPixmap(QPixmap(QStringLiteral(":/pictures/settings_header.png")));
    // The bevel fills the header's last two pixels, at y = 72.
    line(header, "BevelHeader", kHeaderHeight - 2, kWidth);

    // Content: the group box with the choices.
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("PanelContent"));
    content->setGeometry(0, kHeaderHeight, kWidth, kHeight - kHeaderHeight - kButtonsHeight);

    modeGroup_ = new QGroupBox(QStringLiteral("Anzeige der Landesbauordnungen: "), content);
    modeGroup_->setObjectName(QLatin1String(names::kModeGroup));
    modeGroup_->setAccessibleName(modeGroup_->title());
    QFont bold = formFont();
    bold.setBold(true);
    modeGroup_->setFont(bold);
    modeGroup_->setGeometry(16, 16, 505, 257);

    readerLabel_ =
        label(modeGroup_, names::kReaderLabel, QString::fromUtf8(kReaderLabelText), {16, 24});
    standardHandlerRadio_ =
        radio(modeGroup_, names::kRadioStandardHandler, kStandardHandlerText, {16, 42, 457, 49});
    chosenProgramRadio_ = radio(modeGroup_, names::kRadioChosenProgram,
                                "Manueller Aufruf\r\nGeben Sie mit dieser Option den Pfad zu dem "
                                "Programm ein, welches die PDF -Datei öffnen soll.",
                                {16, 98, 457, 49});

    programPathEdit_ = new ButtonEdit(modeGroup_);
    programPathEdit_->setObjectName(QLatin1String(names::kProgramPathEdit));
    programPathEdit_->setAccessibleName(QStringLiteral("Manueller Aufruf"));
    programPathEdit_->setFont(formFont());
    programPathEdit_->button()->setObjectName(QLatin1String(names::kProgramPathEdit) +
                                              QStringLiteral("Button"));
    programPathEdit_->button()->setFont(formFont());
    programPathEdit_->setGeometry(33, 155, 440, 21);
    // Disabled from the start; from then on updatePathEdit keeps it in step with the
    // chosen-program choice.
    programPathEdit_->setEnabled(false);

    acrobatCommandRadio_ = radio(
        modeGroup_, names::kRadioAcrobatCommand,
        "Der Pfad von Adobe Acrobat Reader aus der Registry auslesen.\r\nWählen Sie diese Option, "
        "wenn Sie  möchten, dass der Pfad von Adobe Acrobat Reader aus der "
        "Systemregistrierungsdatenbank ermittelt wird.",
        {16, 182, 457, 49});
    // Hidden, yet still part of init, saveSettings and the toggled loop. A stored
    // AcrobatOpenCommand mode checks it out of sight, and OK saves that mode back unchanged.
    acrobatCommandRadio_->setVisible(false);
    // The third choice, below the path field: the reader inside the window.
    insideWindowRadio_ =
        radio(modeGroup_, names::kRadioInsideWindow,
              "Programmoberfläche benutzen\r\nWählen Sie diese Option, wenn Sie die "
              "Bauordnungen innerhalb des Programmfensters anzeigen möchten.",
              {16, 190, 457, 49});
    recommendedLabel_ = label(modeGroup_, names::kRecommendedLabel,
                              QStringLiteral("Empfohlene Methode:"), {392, 24});
    recommendedLabel_->setVisible(false);

    // This toggled signal fires before the connections below exist, so updatePathEdit does not
    // run; the path field's disabled state comes from the setEnabled(false) above.
    standardHandlerRadio_->setChecked(true);

    // Buttons at the bottom.
    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("PanelButtons"));
    buttons->setGeometry(0, kHeight - kButtonsHeight, kWidth, kButtonsHeight);
    line(buttons, "BevelButtons", 0, kWidth);
    // OK and Cancel sit flush right: 446 + 75 = 521, the group box's right edge (16 + 505).
    okButton_ = button(buttons, names::kSettingsOk, QStringLiteral("OK"), {365, 8, 75, 25});
    cancelButton_ =
        button(buttons, names::kSettingsCancel, QStringLiteral("Abbrechen"), {446, 8, 75, 25});

    for (QRadioButton* r :
         {standardHandlerRadio_, chosenProgramRadio_, acrobatCommandRadio_, insideWindowRadio_}) {
        // Also when a choice is checked by code or with the arrow keys.
        connect(r, &QRadioButton::toggled, this, [this] { updatePathEdit(); });
    }
    // The field's button opens the file chooser. OK goes through validation instead of accepting
    // directly.
    connect(programPathEdit_, &ButtonEdit::propertiesButtonClicked, this,
            [this] { chooseProgram(); });
    connect(okButton_, &QPushButton::clicked, this, [this] { acceptIfValid(); });
    // Cancel closes without saving; done still stores the placement.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

// The stored path, or the placeholder when it is empty, is shown for every mode, so switching to
// the chosen-program choice later shows the saved path. setChecked emits toggled, and the
// connected updatePathEdit then sets whether the path field is enabled.
void SettingsDialog::init(const DisplaySettings& settings)
{
    const QString text = settings.readerProgram.empty()
        ? placeholder()
        : QString::fromStdString(settings.readerProgram);
    programPathEdit_->setText(text);
    // settings.mode is compared with modeCode values. An unknown code falls to default and keeps
    // the choice that is already checked.
    switch (settings.mode) {
    case modeCode(DisplayMode::InsideWindow):
        insideWindowRadio_->setChecked(true);
        break;
    case modeCode(DisplayMode::AcrobatOpenCommand):
        acrobatCommandRadio_->setChecked(true);
        break;
    case modeCode(DisplayMode::ChosenProgram):
        chosenProgramRadio_->setChecked(true);
        programPathEdit_->setEnabled(true);
        programPathEdit_->setText(text);
        break;
    case modeCode(DisplayMode::StandardHandler):
        standardHandlerRadio_->setChecked(true);
        break;
    default:
        break;
    }
}

void SettingsDialog::updatePathEdit()
{
    programPathEdit_->setEnabled(chosenProgramRadio_->isChecked());
}

void SettingsDialog::chooseProgram()
{
    // The placeholder is cleared so the chooser starts with no preset instead of a text that is
    // not a path. When the chooser returns nothing, the field stays as it was.
    QString preset = programPathEdit_->text();
    if (preset == placeholder())
        preset.clear();
    const auto chosen = fileDialog_.chooseFile(preset.toStdString(), kProgramFilter);
    if (chosen)
        programPathEdit_->setText(QString::fromStdString(*chosen));
}

// After a failed check the warning is shown and the dialog stays open; only a valid form is saved
// and accepted.
void SettingsDialog::acceptIfValid()
{
    if (!validateInput())
        return;
    saveSettings();
    accept();
}

bool SettingsDialog::validateInput()
{
    // Only the chosen-program mode needs a path. An empty field or the placeholder fails and shows
    // kPfadWarningText.
    if (!chosenProgramRadio_->isChecked())
        return true;
    const QString text = programPathEdit_->text();
    // Any existing file passes, not only programs.
    const bool valid = !text.isEmpty() && text != placeholder() && QFileInfo(text).isFile();
    if (!valid)
        messages_.showMessage(MessageKind::Warning, kPfadWarningText);
    return valid;
}

void SettingsDialog::saveSettings()
{
    // readerProgram is filled only for the chosen-program mode; for the other modes it keeps its
    // DisplaySettings default.
    DisplaySettings chosen;
    if (insideWindowRadio_->isChecked()) {
        chosen.mode = modeCode(DisplayMode::InsideWindow);
    } else if (acrobatCommandRadio_->isChecked()) {
        chosen.mode = modeCode(DisplayMode::AcrobatOpenCommand);
    } else if (standardHandlerRadio_->isChecked()) {
        chosen.mode = modeCode(DisplayMode::StandardHandler);
    } else if (chosenProgramRadio_->isChecked()) {
        chosen.mode = modeCode(DisplayMode::ChosenProgram);
        chosen.readerProgram = programPathEdit_->text().toStdString();
    }
    // The dialog closes with OK all the same; the caller reloads what the
    // store holds, so the user must learn that the choice is lost.
    if (!writeDisplaySettings(store_, chosen)) {
        // When the store reports a cause, the message is kSaveFailedText, a space, the cause and a
        // full stop; otherwise it is kSaveFailedText alone.
        const std::string why = store_.writeFailure();
        messages_.showMessage(MessageKind::Warning,
                              why.empty() ? std::string(kSaveFailedText)
                                          : std::string(kSaveFailedText) + " " + why + ".");
    }
}

// OK through accept, Cancel, Escape and the close box through reject all end here, so the
// placement is saved on every closing.
void SettingsDialog::done(int result)
{
    Placement::save(this, kPlacementName);
    QDialog::done(result);
}

} // namespace perimax
