// The settings dialog on the offscreen platform, with the real settings
// file in a private XDG_CONFIG_HOME; messages and the file dialog are
// replaced at their ports.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/display_settings.h"
#include "core/object_names.h"
#include "gui/resources.h"
#include "gui/settings_dialog.h"
#include "platform/qt/qsettings_store.h"
#include "platform/qt/qt_file_dialog.h"
#include "support/fakes.h"
#include "support/settings_test_support.h"

namespace perimax {
namespace {

using testing::ConfigHomeTest;
using testing::FakeMessages;
using testing::FakeReader;
using testing::FileSizeLimit;

// The text the path field holds when no program path is stored. It is real field text, not Qt's
// placeholder, and clicking OK with it counts as an invalid path.
const std::string kPlaceholder = "<Pfad auswählen...>";

// Records each request in order and returns whatever `answer` holds at that moment; an empty
// answer is how the browse test acts out a dialog closed without a choice.
struct FakeFileDialog : FileDialogPort {
    // Empty until a test sets it, so a browse before that returns nothing and the field keeps its
    // text.
    std::optional<std::string> answer;
    // One entry per chooseFile call; tests read the first entry for the initial preset and the
    // last entry for the latest one.
    std::vector<std::pair<std::string, std::string>> asked; // preset, filter
    std::optional<std::string> chooseFile(const std::string& preset,
                                          const std::string& filter) override
    {
        // Recorded before returning, so a call that yields nothing is still counted.
        asked.emplace_back(preset, filter);
        return answer;
    }
};

// The dialog as the main window opens it: its fields loaded from the
// store, handed to Init, shown.
class SettingsDialogTest : public ConfigHomeTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first: it provides home(), settingsFile() and the settings
        // helpers every test here relies on.
        ConfigHomeTest::SetUp();
        // A function-local static runs perimaxInitResources once per test binary rather than once
        // per test; the header pixmap checked in the first test needs those resources.
        static const bool pictures = (perimaxInitResources(), true);
        (void)pictures;
    }

    void open()
    {
        // Same order as the main window: load the store into `loaded`, build the dialog on that
        // store and the fakes, hand it the loaded fields, then show. A second call in one test
        // replaces the previous dialog through make_unique, destroying it.
        FakeReader reader;
        loadDisplaySettings(store, reader, loaded);
        form = std::make_unique<SettingsDialog>(store, messages, files);
        form->init(loaded);
        form->show();
        // The geometry and visibility checks need a shown, exposed window. This ASSERT only leaves
        // open(), so a test that calls open() continues after a failure here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    template <class T> T* find(const char* name) const
    {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, so a missing child is reported by name and nullptr is
        // returned to the caller.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QRadioButton* radio(const char* name) const { return find<QRadioButton>(name); }
    QLineEdit* pathField() const { return find<QLineEdit>(perimax::names::kProgramPathEdit); }
    std::string pathText() const { return pathField()->text().toStdString(); }

    // Clicks the option's explanation, not its first line: the whole
    // caption chooses it.
    void choose(const char* name) const
    {
        QRadioButton* r = radio(name);
        // The click lands at mid-width, 12 px above the bottom edge, inside the explanation lines
        // of a two-line caption. For a 457 x 49 button that is (228, 37), so choosing works
        // through the caption and not only the first line.
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(r->width() / 2, r->height() - 12));
    }
    void clickOK() const
    {
        QTest::mouseClick(find<QPushButton>(perimax::names::kSettingsOk), Qt::LeftButton);
    }
    void browse() const
    {
        // The tool button is found by this literal object name; no constant from object_names is
        // used for it.
        QTest::mouseClick(find<QToolButton>("ButtonEditPfadButton"), Qt::LeftButton);
    }
    void typePath(const std::string& text) const
    {
        // Select all, then Delete, so the typed text replaces the field's contents instead of
        // being appended to the placeholder. keyClicks sends real key events, as a user's typing
        // would.
        pathField()->selectAll();
        QTest::keyClick(pathField(), Qt::Key_Delete);
        QTest::keyClicks(pathField(), QString::fromStdString(text));
    }

    // What the main window holds after loading the store again.
    std::pair<std::int32_t, std::string> reloaded()
    {
        // A new store instance, so the result comes from the settings written to disk rather than
        // from the dialog's own store object. It overwrites `loaded`.
        QSettingsStore fresh;
        FakeReader reader;
        loadDisplaySettings(fresh, reader, loaded);
        // Mode numbers as the tests expect them: 3 standard handler, 2 chosen program, 1 the
        // hidden Acrobat option, 0 inside the program window.
        return {loaded.mode, loaded.readerProgram};
    }

    std::filesystem::path someFile(const char* name, const char* text = "kein Programm") const
    {
        // The file lives in the private home and holds plain text by default, so a path can exist
        // without being a program.
        const auto file = home() / name;
        std::ofstream(file) << text;
        return file;
    }

    // Shared by the dialog and by open(), so the dialog writes to the same settings file the tests
    // read back.
    QSettingsStore store;
    FakeMessages messages;
    FakeFileDialog files;
    // What the main window holds; the store's values are loaded into it.
    DisplaySettings loaded{0, ""};
    // Owned here so open() can rebuild the dialog and tests can inspect it after it hides.
    std::unique_ptr<SettingsDialog> form;
};

TEST_F(SettingsDialogTest, FirstUseShowsTheStandardChoice)
{
    open();
    EXPECT_EQ(form->objectName(), perimax::names::kSettingsDialog);
    EXPECT_EQ(form->windowTitle(), "Einstellungen");
    // Minimum and maximum size match, so the size is fixed.
    EXPECT_EQ(form->size(), QSize(536, 405));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(find<QGroupBox>(perimax::names::kModeGroup)->title(),
              "Anzeige der Landesbauordnungen: ");
    EXPECT_TRUE(find<QGroupBox>(perimax::names::kModeGroup)->font().bold());

    // On Linux the standard choice is the desktop's application for PDF
    // files: no Windows settings, no Acrobat Reader.
    struct Option {
        const char* name;
        int tag;
        bool visible;
        bool checked;
        const char* firstLine;
        const char* explanation;
    };
    // Listed in the order the loop checks them; the Acrobat option exists but must stay hidden.
    const Option options[] = {
        {perimax::names::kRadioStandardHandler, 3, true, true, "Standardaufruf",
         "Wählen Sie diese Option, wenn Sie das Standardprogramm Ihres Desktops zum Öffnen von "
         "PDF-Dateien benutzen möchten."},
        {perimax::names::kRadioChosenProgram, 2, true, false, "Manueller Aufruf",
         "Geben Sie mit dieser Option den Pfad zu dem Programm ein, welches die PDF -Datei öffnen "
         "soll."},
        {perimax::names::kRadioAcrobatCommand, 1, false, false,
         "Der Pfad von Adobe Acrobat Reader aus der Registry auslesen.",
         "Wählen Sie diese Option, wenn Sie  möchten, dass der Pfad von Adobe Acrobat Reader aus "
         "der Systemregistrierungsdatenbank ermittelt wird."},
        {perimax::names::kRadioInsideWindow, 0, true, false, "Programmoberfläche benutzen",
         "Wählen Sie diese Option, wenn Sie die Bauordnungen innerhalb des Programmfensters "
         "anzeigen möchten."},
    };
    for (const auto& o : options) {
        QRadioButton* r = radio(o.name);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->isVisible(), o.visible) << o.name;
        EXPECT_EQ(r->isChecked(), o.checked) << o.name;
        // The caption is the first line, a newline, then the explanation.
        EXPECT_EQ(r->text().toStdString(), std::string(o.firstLine) + "\n" + o.explanation)
            << o.name;
        EXPECT_FALSE(r->font().bold()) << o.name;
        // Read out as the first line, then the explanation.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(r);
        ASSERT_NE(read, nullptr) << o.name;
        EXPECT_EQ(read->text(QAccessible::Name).toStdString(), o.firstLine) << o.name;
        EXPECT_EQ(read->text(QAccessible::Description).toStdString(), o.explanation) << o.name;
        // Two lines at least, and all of the caption inside 457 x 49.
        const QRect text = r->fontMetrics().boundingRect(QRect(20, 0, r->width() - 20, 1000),
                                                         Qt::TextWordWrap, r->text());
        EXPECT_GE(text.height(), 2 * r->fontMetrics().height()) << o.name;
        EXPECT_LE(text.height(), r->height()) << o.name;
    }
    EXPECT_FALSE(find<QLabel>(perimax::names::kRecommendedLabel)->isVisible());
    QLabel* readerLabel = find<QLabel>(perimax::names::kReaderLabel);
    EXPECT_EQ(readerLabel->text().toStdString(), "Öffnen mit einem PDF-Programm:");
    EXPECT_EQ(readerLabel->accessibleName(), readerLabel->text());
    // Whole, on one line, above the first choice.
    EXPECT_GE(readerLabel->width(),
              readerLabel->fontMetrics().horizontalAdvance(readerLabel->text()));
    // The label's geometry is in its parent's coordinates, which here are compared against the
    // group box's own rectangle.
    EXPECT_TRUE(
        find<QGroupBox>(perimax::names::kModeGroup)->rect().contains(readerLabel->geometry()));
    EXPECT_LE(readerLabel->geometry().bottom(),
              radio(perimax::names::kRadioStandardHandler)->geometry().top());
    EXPECT_EQ(find<QLabel>(perimax::names::kSettingsHint)->text(),
              "Allgemeine Programmeinstellungen");
    // Disabled on first use and showing kPlaceholder as its text, while Qt's placeholderText stays
    // empty.
    EXPECT_FALSE(pathField()->isEnabled());
    EXPECT_EQ(pathText(), kPlaceholder);
    EXPECT_TRUE(pathField()->placeholderText().isEmpty());
    EXPECT_EQ(find<QPushButton>(perimax::names::kSettingsOk)->text(), "OK");
    EXPECT_EQ(find<QPushButton>(perimax::names::kSettingsCancel)->text(), "Abbrechen");
    // A null pixmap would have no size, so this also confirms the resources from SetUp are loaded.
    EXPECT_EQ(find<QLabel>("ImageHeader")->pixmap().size(), QSize(75, 72));
}

// Windows, its registry and Adobe's reader are no part of the choice on
// Linux: nothing the user sees or hears names them.
TEST_F(SettingsDialogTest, NothingShownSpeaksOfWindowsOrAcrobat)
{
    open();
    QStringList said;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Measured relative to the dialog, so the hidden Acrobat option and the hidden
        // recommendation label are skipped. Both name Acrobat or the Registry in their texts.
        if (!w->isVisibleTo(form.get()))
            continue;
        said << w->accessibleName() << w->accessibleDescription() << w->toolTip();
        if (auto* l = qobject_cast<QLabel*>(w))
            said << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            said << b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w))
            said << g->title();
    }
    // A floor on the number of collected strings, so an empty collection cannot pass the word
    // check without testing anything.
    ASSERT_GE(said.size(), 10);
    for (const QString& text : said)
        for (const char* word : {"Windows", "Acrobat", "Adobe", "Registry"})
            EXPECT_FALSE(text.contains(QLatin1String(word))) << text.toStdString();
}

TEST_F(SettingsDialogTest, ChoosingManualEnablesThePathFieldAndKeepsItsText)
{
    open();
    choose(perimax::names::kRadioChosenProgram);
    EXPECT_TRUE(radio(perimax::names::kRadioChosenProgram)->isChecked());
    EXPECT_FALSE(radio(perimax::names::kRadioStandardHandler)->isChecked());
    EXPECT_TRUE(pathField()->isEnabled());
    EXPECT_TRUE(find<QToolButton>("ButtonEditPfadButton")->isEnabled());
    // Typed while enabled; the rest of the test shows the text survives the field being disabled
    // again.
    typePath("/usr/bin/okular");

    choose(perimax::names::kRadioStandardHandler);
    EXPECT_FALSE(radio(perimax::names::kRadioChosenProgram)->isChecked());
    EXPECT_FALSE(pathField()->isEnabled());
    EXPECT_FALSE(find<QToolButton>("ButtonEditPfadButton")->isEnabled());
    // Disabling the field does not clear it.
    EXPECT_EQ(pathText(), "/usr/bin/okular");
}

TEST_F(SettingsDialogTest, BrowsingPresetsTheFieldAndKeepsItOnCancel)
{
    open();
    choose(perimax::names::kRadioChosenProgram);
    browse();
    // The first browse presets an empty path, not the placeholder text, with a Qt-style filter; a
    // call that yields nothing leaves the field as it was.
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].first, "");
    EXPECT_EQ(files.asked[0].second, "Programme (*)");
    EXPECT_EQ(pathText(), kPlaceholder);

    const auto reader = someFile("leser");
    files.answer = reader.string();
    browse();
    // A returned file is written into the field.
    EXPECT_EQ(pathText(), reader.string());

    files.answer.reset();
    browse();
    // The field's current text becomes the preset of the next browse; the empty answer then leaves
    // it untouched.
    EXPECT_EQ(files.asked.back().first, reader.string());
    EXPECT_EQ(pathText(), reader.string());
}

TEST_F(SettingsDialogTest, AnyExistingFilePassesAndIsStored)
{
    open();
    choose(perimax::names::kRadioChosenProgram);
    const auto file = someFile("notizen.txt");
    // Any existing file passes, even a text file that is not a program.
    typePath(file.string());
    clickOK();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Accepted with no message, and the reload gives mode 2 with the typed path.
    EXPECT_EQ(reloaded(), std::make_pair(std::int32_t{2}, file.string()));
}

TEST_F(SettingsDialogTest, InvalidPathWarnsAndKeepsTheDialogOpen)
{
    const std::string missing = (home() / "fehlt" / "leser").string();
    const std::string folder = home().string();
    // The placeholder first, as the field shows it after the first use.
    const std::string cases[] = {kPlaceholder, "", missing, folder};
    open();
    choose(perimax::names::kRadioChosenProgram);
    for (const auto& text : cases) {
        messages.shown.clear();
        // The placeholder is not typed; the field already holds it after open().
        if (text != kPlaceholder)
            typePath(text);
        // Confirms the delete-and-type sequence left exactly the intended text, including the
        // empty case.
        ASSERT_EQ(pathText(), text);
        clickOK();
        ASSERT_EQ(messages.shown.size(), 1u) << text;
        EXPECT_EQ(messages.shown[0].first, MessageKind::Warning);
        EXPECT_EQ(messages.shown[0].second, "Bitte überprüfen Sie die Pfadeingabe.");
        EXPECT_TRUE(form->isVisible()) << text;
        // No settings file was written before this test, so any save would make one appear.
        EXPECT_FALSE(std::filesystem::exists(settingsFile())) << text;
    }
}

TEST_F(SettingsDialogTest, UnknownStoredModeShowsStandardAndStoresIt)
{
    // 7 is none of the four modes. The dialog shows the standard choice, and OK stores 3.
    writeSettingsText("[Einstellungen]\nAcrobatReaderPfad=/usr/bin/okular\nAufruf=7\n");
    open();
    EXPECT_TRUE(radio(perimax::names::kRadioStandardHandler)->isChecked());
    EXPECT_FALSE(pathField()->isEnabled());
    clickOK();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(reloaded().first, 3);
}

TEST_F(SettingsDialogTest, ManualAfterwardsStandardKeepsTheStoredPath)
{
    // Mode 2 with a stored path: the manual choice is checked, and the field is enabled and
    // filled.
    writeSettingsText("[Einstellungen]\nAcrobatReaderPfad=/usr/bin/okular\nAufruf=2\n");
    open();
    EXPECT_TRUE(radio(perimax::names::kRadioChosenProgram)->isChecked());
    EXPECT_TRUE(pathField()->isEnabled());
    EXPECT_EQ(pathText(), "/usr/bin/okular");
    choose(perimax::names::kRadioStandardHandler);
    clickOK();
    QSettingsStore fresh;
    EXPECT_EQ(fresh.readAufruf().value, 3);
    // Switching to the standard choice stores mode 3 but leaves the stored path in place.
    EXPECT_EQ(fresh.readAcrobatReaderPfad().value, "/usr/bin/okular");
}

// The three visible choices and the path field stand one below the other,
// whole, inside the group box; Tab and the arrow keys meet them in that order.
TEST_F(SettingsDialogTest, ThreeVisibleChoicesDoNotOverlap)
{
    open();
    auto* group = find<QGroupBox>(perimax::names::kModeGroup);
    const QList<QWidget*> shown{find<QLabel>(perimax::names::kReaderLabel),
                                radio(perimax::names::kRadioStandardHandler),
                                radio(perimax::names::kRadioChosenProgram), pathField(),
                                radio(perimax::names::kRadioInsideWindow)};
    for (int i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i]->objectName().toStdString());
        EXPECT_TRUE(shown[i]->isVisible());
        // contentsRect excludes the group box's frame and title, so each widget must sit wholly
        // inside the framed area.
        EXPECT_TRUE(group->contentsRect().contains(shown[i]->geometry()));
        if (i > 0) {
            EXPECT_LE(shown[i - 1]->geometry().bottom(), shown[i]->geometry().top());
        }
    }
    EXPECT_TRUE(group->parentWidget()->rect().contains(group->geometry()));
    // The group's parent ends above the OK button's parent, so the two areas do not overlap.
    EXPECT_LE(group->parentWidget()->geometry().bottom(),
              find<QPushButton>(perimax::names::kSettingsOk)->parentWidget()->geometry().top());

    // Down from the first choice walks through the other two.
    radio(perimax::names::kRadioStandardHandler)->setFocus();
    // Keys go to whichever widget has focus after each step; the arrow keys move focus and the
    // check together. The path field and the hidden option are not visited.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(radio(perimax::names::kRadioChosenProgram)->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(radio(perimax::names::kRadioInsideWindow)->isChecked());
    // Leaving the manual choice disables the path field again.
    EXPECT_FALSE(pathField()->isEnabled());
}

TEST_F(SettingsDialogTest, InsideWindowRoundTripsAndGivesWayToAnotherChoice)
{
    open();
    choose(perimax::names::kRadioInsideWindow);
    clickOK();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(reloaded().first, 0);

    // The second open() loads mode 0 from the store, and the inside-window choice comes back
    // checked.
    open();
    EXPECT_TRUE(radio(perimax::names::kRadioInsideWindow)->isChecked());
    EXPECT_FALSE(radio(perimax::names::kRadioStandardHandler)->isChecked());
    choose(perimax::names::kRadioStandardHandler);
    // Exactly one choice stays checked when another is taken.
    EXPECT_FALSE(radio(perimax::names::kRadioInsideWindow)->isChecked());
    clickOK();
    EXPECT_EQ(reloaded().first, 3);
}

TEST_F(SettingsDialogTest, HiddenAcrobatModeRoundTripsAndGivesWayToAVisibleChoice)
{
    // Mode 1 is loaded even though its option is hidden; none of the visible choices is checked,
    // and OK stores 1 unchanged.
    writeSettingsText("[Einstellungen]\nAufruf=1\n");
    open();
    EXPECT_TRUE(radio(perimax::names::kRadioAcrobatCommand)->isChecked());
    for (const char* visible :
         {perimax::names::kRadioStandardHandler, perimax::names::kRadioChosenProgram,
          perimax::names::kRadioInsideWindow})
        EXPECT_FALSE(radio(visible)->isChecked()) << visible;
    EXPECT_FALSE(pathField()->isEnabled());
    clickOK();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(reloaded().first, 1);

    // The hidden choice must let go when a visible one is taken.
    open();
    choose(perimax::names::kRadioStandardHandler);
    // Taking a visible choice unchecks the hidden one, so 3 is stored instead of 1.
    EXPECT_FALSE(radio(perimax::names::kRadioAcrobatCommand)->isChecked());
    clickOK();
    EXPECT_EQ(reloaded().first, 3);
}

TEST_F(SettingsDialogTest, CancelWritesNothing)
{
    const std::string before = "[Einstellungen]\nAcrobatReaderPfad=/usr/bin/okular\nAufruf=2\n";
    writeSettingsText(before);
    open();
    choose(perimax::names::kRadioStandardHandler);
    // Cancel and closing the window both end in Rejected, and the file stays byte-identical even
    // after a choice was changed.
    QTest::mouseClick(find<QPushButton>(perimax::names::kSettingsCancel), Qt::LeftButton);
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(settingsText(), before);

    open();
    choose(perimax::names::kRadioStandardHandler);
    form->close();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(settingsText(), before);
}

TEST_F(SettingsDialogTest, SettingsFolderThatCannotBeCreatedWarnsAndCloses)
{
    // A file where the folder belongs: root cannot create it either.
    std::ofstream(home() / "Tolvane") << "kein Ordner";
    open();
    choose(perimax::names::kRadioChosenProgram);
    typePath(someFile("leser").string());
    clickOK();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, MessageKind::Warning);
    // The file, the folder in the way and why.
    EXPECT_EQ(messages.shown[0].second,
              "Die Einstellungen konnten nicht gespeichert werden. „" +
                  (home() / "Tolvane" / "Perimax2012.conf").string() + "“: der Ordner „" +
                  (home() / "Tolvane").string() +
                  "“ kann nicht angelegt werden (an Stelle eines Ordners steht eine Datei).");
    // The warning is shown, yet the dialog still ends as Accepted.
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Nothing could be stored, so the reload yields mode 3 and an empty path, as on first use.
    EXPECT_EQ(reloaded(), std::make_pair(std::int32_t{3}, std::string()));
}

TEST_F(SettingsDialogTest, FailedWriteWarnsAndLosesNothingStored)
{
    const std::string before = "[Einstellungen]\nAcrobatReaderPfad=/usr/bin/okular\nAufruf=2\n";
    writeSettingsText(before);
    open();
    choose(perimax::names::kRadioStandardHandler);
    {
        // The small limit holds only for the OK click. It is lifted at the closing brace, before
        // the checks read the file.
        FileSizeLimit limit(8);
        clickOK();
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].second,
              "Die Einstellungen konnten nicht gespeichert werden. „" +
                  (home() / "Tolvane" / "Perimax2012.conf").string() + "“: Datenträger voll.");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The failed write leaves the old file whole, neither truncated nor replaced.
    EXPECT_EQ(settingsText(), before);
    EXPECT_EQ(reloaded(), std::make_pair(std::int32_t{2}, std::string("/usr/bin/okular")));
}

// A file Qt cannot fully read: its bytes are kept beside it, the choice is
// stored without a word.
TEST_F(SettingsDialogTest, DamagedFileIsKeptAsACopyAndTheChoiceIsStored)
{
    std::string noise(4096, '\0');
    // A fixed seed makes the 4096 noise bytes the same on every run.
    std::mt19937 random(2012);
    for (char& c : noise)
        c = static_cast<char>(random() & 0xff);
    const std::string cases[] = {
        "[Einstellungen]\nAufruf=2\nAcrobatReaderPfad=/bin/true\n\n[Notizen]\nhier stand etwas\n",
        noise,
    };
    for (const std::string& before : cases) {
        // Each case starts from an empty home, so no copy or file from the previous case remains.
        freshHome();
        writeSettingsText(before);
        messages.shown.clear();
        open();
        // Chosen by its literal object name; the reload below expects mode 3.
        choose("RadioButton_SHELLREGISTRY");
        clickOK();
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(reloaded().first, 3);
        std::ifstream copy(settingsFile().string() + ".defekt", std::ios::binary);
        // Compared byte for byte as a binary stream. EXPECT_TRUE on == avoids printing 4096 random
        // bytes on failure.
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(copy), {}) == before);
    }
}

TEST_F(SettingsDialogTest, CentredOnTheOwnerUntilAPlacementIsStored)
{
    QWidget owner;
    owner.setGeometry(100, 100, 900, 700);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    auto first = std::make_unique<SettingsDialog>(store, messages, files, &owner);
    // Before show, the dialog's centre lies within 2 px (Manhattan distance) of the owner's frame
    // centre.
    EXPECT_LE((first->geometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
    first->show();
    first->move(40, 60);
    // Rejecting after the move still keeps the placement: the next dialog opens at (40, 60) with
    // the same fixed size.
    first->reject();

    SettingsDialog second(store, messages, files, &owner);
    EXPECT_EQ(second.pos(), QPoint(40, 60));
    EXPECT_EQ(second.size(), QSize(536, 405));
}

// The Qt file dialog behind the port.
TEST(QtFileDialogFilter, TurnsWindowsFiltersIntoQtOnes)
{
    // Windows-style "label|pattern" pairs become "label (patterns)". Semicolons between patterns
    // become spaces, several pairs are joined with ";;", and a label that already ends in its
    // pattern is not given it twice.
    const std::pair<const char*, const char*> cases[] = {
        {"Exe-Dateien (*.exe)|*.exe", "Exe-Dateien (*.exe)"},
        {"Programme (*)", "Programme (*)"},
        {"Programme|*", "Programme (*)"},
        {"Bilder|*.png;*.jpg|Alle Dateien (*.*)|*.*", "Bilder (*.png *.jpg);;Alle Dateien (*.*)"},
    };
    for (const auto& [windows, qt] : cases)
        EXPECT_EQ(QtFileDialog::qtFilter(windows).toStdString(), qt) << windows;
}

using QtFileDialogTest = ConfigHomeTest;

TEST_F(QtFileDialogTest, ReturnsTheChosenFileOrNothing)
{
    const auto file = home() / "leser";
    std::ofstream(file) << "#!/bin/sh\n";
    // Answers the modal file dialog once it is up.
    QStringList seenFilters;
    QString seenTitle;
    QStringList seenSelection;
    // Each call arms a new 20 ms timer before chooseFile blocks in the modal dialog. The timer
    // keeps firing until a QFileDialog is the active modal widget, then records what it shows,
    // answers it, and deletes itself.
    auto answer = [&](bool accept) {
        auto* timer = new QTimer;
        // The timer and the accept flag are captured by value; the seen values are captured by
        // reference, so the test reads them after chooseFile returns.
        QObject::connect(timer, &QTimer::timeout, [&, timer, accept] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->deleteLater();
            seenFilters = dialog->nameFilters();
            seenTitle = dialog->windowTitle();
            seenSelection = dialog->selectedFiles();
            if (accept)
                static_cast<QDialog*>(dialog)->accept(); // the file dialog checks the choice
            else
                dialog->reject();
        });
        timer->start(20);
    };

    QtFileDialog port;
    answer(true);
    // The preset file is selected in the dialog, so accepting returns its path.
    EXPECT_EQ(port.chooseFile(file.string(), "Exe-Dateien (*.exe)|*.exe"), file.string());
    EXPECT_EQ(seenFilters, QStringList{QStringLiteral("Exe-Dateien (*.exe)")});
    EXPECT_EQ(seenTitle, "Öffnen");
    EXPECT_EQ(seenSelection, QStringList{QString::fromStdString(file.string())});

    answer(false);
    // Rejecting returns nothing.
    EXPECT_EQ(port.chooseFile(file.string(), "Programme (*)"), std::nullopt);
}

} // namespace
} // namespace perimax
