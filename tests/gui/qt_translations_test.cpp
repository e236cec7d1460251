// Qt's own German texts, loaded as the program loads them at start: the
// standard dialogs and context menus speak German, and the ribbon's
// quick-access menu keeps the English texts the program gives it.
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include "app/qt_translations.h"
#include "widgets/ribbon.h"

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace perimax::testing {
namespace {

// A menu entry as the user reads it: no mnemonic, no shortcut.
QString plain(QString text)
{
    // section() keeps only the text before the first tab, which drops an appended shortcut, and
    // remove() then deletes every '&' mnemonic marker, so "&Kopieren\tCtrl+C" becomes "Kopieren".
    text = text.section(QLatin1Char('\t'), 0, 0);
    return text.remove(QLatin1Char('&'));
}

// Separators are skipped so that their empty texts do not add "" entries to the list the tests
// search.
QStringList plainTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            texts << plain(action->text());
    return texts;
}

class QtTranslations : public ::testing::Test {
protected:
    // SetUpTestSuite runs once before the suite's first test, so the translations installed into
    // the running application stay in place for all three tests; the returned number is kept for
    // the first test to check.
    static void SetUpTestSuite() { loaded_ = installQtTranslations(*qApp); }
    static int loaded_;
};
int QtTranslations::loaded_ = 0;

TEST_F(QtTranslations, TheFileDialogSpeaksGerman)
{
    EXPECT_GE(loaded_, 1);
    QFileDialog dialog(nullptr, QStringLiteral("Öffnen"));
    // Only Qt's own widget-based dialog has the named labels and the "buttonBox" child looked up
    // below, so the platform's native dialog is switched off.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // The object names of the dialog's internal labels, each paired with the German text it should
    // show once the mnemonic is stripped.
    const std::pair<const char*, const char*> labels[] = {
        {"lookInLabel", "Suchen in:"},
        {"fileNameLabel", "Dateiname:"},
        {"fileTypeLabel", "Dateien des Typs:"},
    };
    for (const auto& [name, text] : labels) {
        auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(plain(label->text()).toStdString(), text) << name;
    }
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QStringList captions;
    for (QAbstractButton* button : buttons->buttons())
        captions << plain(button->text());
    // The button order depends on the platform's button layout, so the captions are sorted before
    // they are compared; 'Ö' sorts after 'A' by code unit.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"Abbrechen", "Öffnen"}));
}

TEST_F(QtTranslations, MessageBoxButtonsAndTheLineEditsMenuSpeakGerman)
{
    // Buttons made from standard buttons take their captions from Qt's translations, so Yes, No
    // and Cancel must come out in German.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Frage"), QStringLiteral("Weiter?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QStringList captions;
    for (QAbstractButton* button : box.buttons())
        captions << plain(button->text());
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"Abbrechen", "Ja", "Nein"}));

    QLineEdit edit(QStringLiteral("Abstandsflächen"));
    // The caller owns the menu that createStandardContextMenu returns, so the unique_ptr deletes
    // it when the test ends.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList texts = plainTexts(*menu);
    // contains() is used rather than equality because the menu also holds other entries, such as
    // Redo and the separators' neighbours, which are not checked.
    for (const char* expected :
         {"Rückgängig", "Ausschneiden", "Kopieren", "Einfügen", "Löschen", "Alles auswählen"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected)))
            << expected << " in " << texts.join(QStringLiteral(", ")).toStdString();
}

// Answers every text it is asked for: whatever goes through a translator
// shows up changed.
class EverythingTranslator : public QTranslator {
public:
    // Every context and source text maps to the same word, so any ribbon text routed through Qt's
    // translation would come back as "übersetzt".
    QString translate(const char*, const char*, const char*, int) const override
    {
        return QStringLiteral("übersetzt");
    }
    bool isEmpty() const override { return false; }
};

TEST_F(QtTranslations, TheRibbonsQuickAccessMenuKeepsItsEnglishTexts)
{
    EverythingTranslator everything;
    ASSERT_TRUE(QCoreApplication::installTranslator(&everything));
    // This proves the translator answers before the ribbon is built, so English texts below cannot
    // pass merely because the translator was inactive.
    ASSERT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), "übersetzt");

    Ribbon ribbon;
    RibbonGroup* group = ribbon.addTab(QStringLiteral("Tab"), QStringLiteral("Tab"))
                             ->addGroup(QStringLiteral("Group"), QStringLiteral("Gruppe"));
    ribbon.addLargeButton(group, QStringLiteral("Button"), QStringLiteral("Bayern"),
                          QStringLiteral("Bayern"), QIcon());
    QToolButton* button = ribbon.largeButton(QStringLiteral("Button"));
    ASSERT_NE(button, nullptr);
    // The raw action texts are collected without plain(), so the '&' mnemonics are compared as
    // well.
    auto texts = [&ribbon](QWidget* target) {
        const std::unique_ptr<QMenu> menu(ribbon.createContextMenu(target));
        QStringList all;
        for (const QAction* action : menu->actions())
            all << action->text();
        return all;
    };

    // Before the button is added, and while the toolbar sits above the ribbon, the menu offers
    // adding it and moving the toolbar below.
    EXPECT_EQ(texts(button),
              (QStringList{"&Add to Quick Access Toolbar",
                           "&Show Quick Access Toolbar Below the Ribbon"}));
    ribbon.addToQuickAccess(QStringLiteral("Button"));
    ribbon.setQuickAccessBelow(true);
    // Once the button is added and the toolbar is moved below, both entries switch to their
    // opposites.
    EXPECT_EQ(texts(button),
              (QStringList{"&Remove from Quick Access Toolbar",
                           "&Show Quick Access Toolbar Above the Ribbon"}));
    // The translator is a local, so it is removed before it is destroyed at the end of the scope.
    QCoreApplication::removeTranslator(&everything);
}

} // namespace
} // namespace perimax::testing
