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

#include "core/documents.h"
#include "platform/qt/placement.h"
#include "core/display_settings.h"
#include "widgets/option_widgets.h"

namespace perimax {
namespace {

const QString kPlacementName = QStringLiteral("EinstellungenForm");

QString placeholder() { return QString::fromUtf8(kPfadPlaceholder); }

// Tahoma, 11 pixels; where it is missing Qt's matching picks a sans font.
QFont formFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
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

QRadioButton* radio(QWidget* parent, const char* name, const char* text, int tag, QRect geometry)
{
    const QString full = caption(text);
    auto* r = new WrappingRadioButton(full, parent);
    r->setObjectName(QString::fromLatin1(name));
    r->setProperty("Tag", tag);
    r->setFont(formFont());
    // Read out as the option's name, then its explanation.
    r->setAccessibleName(full.section(QLatin1Char('\n'), 0, 0));
    r->setAccessibleDescription(full.section(QLatin1Char('\n'), 1));
    r->setGeometry(geometry);
    return r;
}

QFrame* line(QWidget* parent, const char* name, int y, int width)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(0, y, width, 2);
    return f;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(text);
    b->setGeometry(geometry);
    return b;
}

} // namespace

TEinstellungenForm::TEinstellungenForm(SettingsStorePort& store, MessagePort& messages,
                                       FileDialogPort& fileDialog, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      FStore(store),
      FMessages(messages),
      FFileDialog(fileDialog)
{
    createComponents();
    FormCreate();
    if (!Placement::restore(this, kPlacementName))
        Placement::centre(this, owner);
}

void TEinstellungenForm::createComponents()
{
    constexpr int kWidth = 536;
    constexpr int kHeight = 349;
    constexpr int kHeaderHeight = 74;
    constexpr int kButtonsHeight = 41;

    setObjectName(QStringLiteral("EinstellungenForm"));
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
    LabelHinweis = label(header, "LabelHinweis", QStringLiteral("Allgemeine Programmeinstellungen"),
                         {8, 24});
    auto* picture = new QLabel(header);
    picture->setObjectName(QStringLiteral("ImageHeader"));
    picture->setGeometry(kWidth - 75, 0, 75, 72);
    // Left empty when the picture is not compiled in.
    picture->setPixmap(QPixmap(QStringLiteral(":/pictures/settings_header.png")));
    line(header, "BevelHeader", kHeaderHeight - 2, kWidth);

    // Content: the group box with the choices.
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("PanelContent"));
    content->setGeometry(0, kHeaderHeight, kWidth, kHeight - kHeaderHeight - kButtonsHeight);

    GroupBoxAufruf = new QGroupBox(QStringLiteral("Anzeige der Landesbauordnungen: "), content);
    GroupBoxAufruf->setObjectName(QStringLiteral("GroupBoxAufruf"));
    GroupBoxAufruf->setAccessibleName(GroupBoxAufruf->title());
    QFont bold = formFont();
    bold.setBold(true);
    GroupBoxAufruf->setFont(bold);
    GroupBoxAufruf->setGeometry(16, 16, 505, 201);

    cxLabel2 = label(GroupBoxAufruf, "cxLabel2", QStringLiteral("Öffnen mit Adobe Acrobat Reader:"),
                     {16, 24});
    RadioButton_SHELLREGISTRY = radio(
        GroupBoxAufruf, "RadioButton_SHELLREGISTRY",
        "Standardaufruf\r\nWählen Sie diese Option, wenn Sie die Standard Windows Einstellungen "
        "zum Öffnen von PDF-Dateien benutzen möchten.",
        SHELLREGISTRY, {16, 42, 457, 49});
    RadioButton_PFAD = radio(GroupBoxAufruf, "RadioButton_PFAD",
                             "Manueller Aufruf\r\nGeben Sie mit dieser Option den Pfad zu dem "
                             "Programm ein, welches die PDF -Datei öffnen soll.",
                             PFAD, {16, 98, 457, 49});

    ButtonEditPfad = new ButtonEdit(GroupBoxAufruf);
    ButtonEditPfad->setObjectName(QStringLiteral("ButtonEditPfad"));
    ButtonEditPfad->setAccessibleName(QStringLiteral("Manueller Aufruf"));
    ButtonEditPfad->setFont(formFont());
    ButtonEditPfad->button()->setObjectName(QStringLiteral("ButtonEditPfadButton"));
    ButtonEditPfad->button()->setFont(formFont());
    ButtonEditPfad->setGeometry(33, 155, 440, 21);
    ButtonEditPfad->setEnabled(false);

    RadioButton_REGISTRY = radio(
        GroupBoxAufruf, "RadioButton_REGISTRY",
        "Der Pfad von Adobe Acrobat Reader aus der Registry auslesen.\r\nWählen Sie diese Option, "
        "wenn Sie  möchten, dass der Pfad von Adobe Acrobat Reader aus der "
        "Systemregistrierungsdatenbank ermittelt wird.",
        REGISTRY, {16, 182, 457, 49});
    RadioButton_REGISTRY->setVisible(false);
    RadioButton_NORMAL = radio(GroupBoxAufruf, "RadioButton_NORMAL",
                               "Programmoberfläche benutzen\r\nWählen Sie diese Option, wenn Sie die "
                               "Bauordnungen innerhalb des Programmfensters anzeigen möchten.",
                               NORMAL, {392, 47, 457, 49});
    RadioButton_NORMAL->setVisible(false);
    cxLabel1 = label(GroupBoxAufruf, "cxLabel1", QStringLiteral("Empfohlene Methode:"), {392, 24});
    cxLabel1->setVisible(false);

    RadioButton_SHELLREGISTRY->setChecked(true);

    // Buttons at the bottom.
    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("PanelButtons"));
    buttons->setGeometry(0, kHeight - kButtonsHeight, kWidth, kButtonsHeight);
    line(buttons, "BevelButtons", 0, kWidth);
    ButtonOK = button(buttons, "ButtonOK", QStringLiteral("OK"), {365, 8, 75, 25});
    cxButtonCancel = button(buttons, "cxButtonCancel", QStringLiteral("Abbrechen"), {446, 8, 75, 25});

    for (QRadioButton* r : {RadioButton_SHELLREGISTRY, RadioButton_PFAD, RadioButton_REGISTRY,
                            RadioButton_NORMAL}) {
        // Also when a choice is checked by code or with the arrow keys.
        connect(r, &QRadioButton::toggled, this, [this] { RadioButtonClick(); });
    }
    connect(ButtonEditPfad, &ButtonEdit::propertiesButtonClicked, this,
            [this] { ButtonEditPfadPropertiesButtonClick(); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(cxButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TEinstellungenForm::FormCreate()
{
    ButtonEditPfad->setText(placeholder());
}

void TEinstellungenForm::Init(std::int32_t AAufrufArt, const std::string& AAcroReaderPfad)
{
    try {
        const QString text =
            AAcroReaderPfad.empty() ? placeholder() : QString::fromStdString(AAcroReaderPfad);
        ButtonEditPfad->setText(text);
        switch (AAufrufArt) {
        case NORMAL:
            RadioButton_NORMAL->setChecked(true);
            break;
        case REGISTRY:
            RadioButton_REGISTRY->setChecked(true);
            break;
        case PFAD:
            RadioButton_PFAD->setChecked(true);
            ButtonEditPfad->setEnabled(true);
            ButtonEditPfad->setText(text);
            break;
        case SHELLREGISTRY:
            RadioButton_SHELLREGISTRY->setChecked(true);
            break;
        default:
            break;
        }
    } catch (...) {
    }
}

void TEinstellungenForm::RadioButtonClick()
{
    ButtonEditPfad->setEnabled(RadioButton_PFAD->isChecked());
}

void TEinstellungenForm::ButtonEditPfadPropertiesButtonClick()
{
    try {
        QString preset = ButtonEditPfad->text();
        if (preset == placeholder())
            preset.clear();
        const auto chosen = FFileDialog.chooseFile(preset.toStdString(), kProgramFilter);
        if (chosen)
            ButtonEditPfad->setText(QString::fromStdString(*chosen));
    } catch (...) {
    }
}

void TEinstellungenForm::ButtonOKClick()
{
    if (!ValidateInput())
        return;
    SaveSettings();
    accept();
}

bool TEinstellungenForm::ValidateInput()
{
    if (!RadioButton_PFAD->isChecked())
        return true;
    const QString text = ButtonEditPfad->text();
    // Any existing file passes, not only programs.
    const bool valid = !text.isEmpty() && text != placeholder() && QFileInfo(text).isFile();
    if (!valid)
        FMessages.showMessage(MessageKind::Warning, kPfadWarningText);
    return valid;
}

void TEinstellungenForm::SaveSettings()
{
    try {
        std::int32_t mode = SHELLREGISTRY;
        std::string path;
        if (RadioButton_NORMAL->isChecked()) {
            mode = NORMAL;
        } else if (RadioButton_REGISTRY->isChecked()) {
            mode = REGISTRY;
        } else if (RadioButton_SHELLREGISTRY->isChecked()) {
            mode = SHELLREGISTRY;
        } else if (RadioButton_PFAD->isChecked()) {
            mode = PFAD;
            path = ButtonEditPfad->text().toStdString();
        }
        // The dialog closes with OK all the same; the caller reloads what
        // the store holds, so the user must learn that the choice is lost.
        if (!WriteDisplaySettings(FStore, mode, path))
            FMessages.showMessage(MessageKind::Warning, kSaveFailedText);
    } catch (...) {
    }
}

void TEinstellungenForm::done(int result)
{
    Placement::save(this, kPlacementName);
    QDialog::done(result);
}

} // namespace perimax
