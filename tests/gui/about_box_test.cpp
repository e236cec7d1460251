// The About box as a user meets it: a real dialog on the offscreen platform
// reading the version record of real program files, its links opened
// through a replaced opener, its placement kept in a private settings file.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/object_names.h"
#include "gui/about_box.h"
#include "gui/resources.h"
#include "platform/linux/elf_version_record.h"
#include "widgets/link_label.h"

namespace fs = std::filesystem;
using perimax::AboutBox;

namespace {

// Answers existence from the real file system so the box reads actual binaries; every other call
// returns an empty or failing value.
struct RealFiles : perimax::SystemPort {
    fs::path programFolder() override { return {}; }
    fs::path userDocumentFolder() override { return {}; }
    std::optional<perimax::SystemVersion> systemVersion() override { return std::nullopt; }
    bool fileExists(const fs::path& file) override { return fs::is_regular_file(file); }
    bool fileReadable(const fs::path& file) override { return fs::is_regular_file(file); }
    bool renameFile(const fs::path&, const fs::path&) override { return false; }
    std::error_code flushToDisk(const fs::path&) override { return {}; }
};

fs::path thisProgram()
{
    // Linux-only: the path of the running test binary, used as the program whose version record is
    // shown.
    return fs::read_symlink("/proc/self/exe");
}

class AboutBoxTest : public ::testing::Test {
protected:
    // Registers the compiled-in pictures once for the whole suite, before any box is built.
    static void SetUpTestSuite() { perimaxInitResources(); }

    void SetUp() override
    {
        ASSERT_TRUE(configHome.isValid());
        // Points native user settings into a fresh temporary directory for each test, so the
        // placement the box stores never reaches the real user settings and each test starts with
        // none.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configHome.path());
    }

    AboutBox& open(const fs::path& program = thisProgram(), QWidget* owner = nullptr)
    {
        // Assigning a new box destroys the previous one, so a test may call open more than once.
        box = std::make_unique<AboutBox>(program, files, records, owner);
        // Replaces the real opener: every URL is recorded as a string and reported as opened, so
        // clicks can be checked without a browser.
        box->setLinkOpener([this](const QUrl& url) {
            opened.push_back(url.toString().toStdString());
            return true;
        });
        box->show();
        // Waits until the window is exposed on the offscreen platform, so that the geometry and
        // input below act on a shown window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        return *box;
    }

    template <typename T = QWidget> T* part(const char* name)
    {
        // Searches all descendants by object name. A missing or differently typed widget fails the
        // expectation but still returns null, so callers that dereference the result must ASSERT
        // first.
        T* w = box->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString versionLabel() { return part<QLabel>(perimax::names::kAboutVersion)->text(); }

    QTemporaryDir configHome;
    RealFiles files;
    perimax::ElfVersionRecord records;
    std::unique_ptr<AboutBox> box;
    std::vector<std::string> opened;
};

TEST_F(AboutBoxTest, ShowsTheProgramsFileVersionWithFocusOnOK)
{
    open();
    // The version comes from the test binary itself, through the ELF record reader.
    EXPECT_EQ(versionLabel(), "Dateiversion: 3.2.0.0");
    EXPECT_EQ(box->focusWidget(), part(perimax::names::kAboutOk));
}

#ifdef PERIMAX_FIXTURE_WITH_NOTE
// Compiled only when the build supplies the fixture binaries.
TEST_F(AboutBoxTest, ShowsWhatTheProgramFileHolds)
{
    struct Case {
        fs::path program;
        const char* shown;
    } cases[] = {
        {PERIMAX_FIXTURE_WITH_NOTE,
         "Dateiversion: 10.0.12.300"}, // product version 2016 is never shown
        {PERIMAX_FIXTURE_WITHOUT_NOTE, "Dateiversion: "},
        {fs::path(configHome.path().toStdString()) / "gone", "Dateiversion: -1"},
    };
    for (const auto& c : cases) {
        open(c.program);
        EXPECT_EQ(versionLabel().toStdString(), c.shown) << c.program;
    }
}
#endif

TEST_F(AboutBoxTest, LaidOutAsDrawn)
{
    open();
    EXPECT_EQ(box->objectName(), perimax::names::kAboutBox);
    EXPECT_EQ(box->windowTitle(), "Über...");
    // 534 by 342 is the sum of the panels below: 121 + 413 wide and 301 + 41 high.
    EXPECT_EQ(box->size(), QSize(534, 342));
    // Equal minimum and maximum sizes mean the user cannot resize the box.
    EXPECT_EQ(box->minimumSize(), box->maximumSize()) << "fixed border";
    EXPECT_EQ(box->font().family(), "MS Sans Serif");
    EXPECT_EQ(box->font().pixelSize(), 11);

    // Places on the window: the content panel starts right of the 121-pixel
    // strip, the bottom panel below its 301 pixels.
    struct Place {
        const char* name;
        QRect onWindow;
    } places[] = {
        {"PanelBild", {0, 0, 121, 301}},
        {"PanelInhalt", {121, 0, 413, 301}},
        {"PanelUnten", {0, 301, 534, 41}},
        {perimax::names::kAboutOk, {452, 309, 75, 25}},
        {"PanelHinweis", {121, 0, 413, 74}},
        {"ProgramIcon", {137, 80, 48, 48}},
        {perimax::names::kAboutMailLink, {185, 200, 121, 17}},
        {perimax::names::kAboutWebLink, {185, 216, 121, 17}},
        {perimax::names::kAboutNotice, {137, 254, 385, 41}},
        {perimax::names::kAboutVersion, {124, 55, 214, 17}},
    };
    for (const auto& p : places) {
        QWidget* w = part(p.name);
        ASSERT_NE(w, nullptr);
        // mapTo with the origin gives each widget's top-left corner in window coordinates, so
        // nested widgets are compared by where they appear, whatever their parent.
        EXPECT_EQ(QRect(w->mapTo(box.get(), QPoint()), w->size()), p.onWindow) << p.name;
    }
    struct Text {
        const char* name;
        QPoint at;
    } texts[] = {{"LabelCopyright", {193, 88}},
                 {"LabelFirma", {137, 137}},
                 {"LabelAnschrift", {137, 151}},
                 {"LabelEMail", {137, 202}},
                 {"LabelInternet", {137, 218}}};
    for (const auto& t : texts) {
        auto* l = part<QLabel>(t.name);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->mapTo(box.get(), QPoint()), t.at) << t.name;
        EXPECT_FALSE(l->text().isEmpty()) << t.name;
    }
    EXPECT_EQ(part<QLabel>("LabelEMail")->text(), "E-Mail:");
    EXPECT_EQ(part<QLabel>("LabelInternet")->text(), "Internet:");
    EXPECT_EQ(part<QLabel>("LabelAnschrift")->text().count('\n'), 1) << "two lines";
    EXPECT_TRUE(part<QLabel>(perimax::names::kAboutNotice)->wordWrap());
    EXPECT_EQ(part<QPushButton>(perimax::names::kAboutOk)->text(), "OK");

    // The version lies over the banner and lets it show through.
    auto* version = part<QLabel>(perimax::names::kAboutVersion);
    EXPECT_EQ(version->parentWidget(), box.get());
    // The point 130,60 lies inside the version label's rectangle 124,55,214,17 and also over
    // PanelInhalt and PanelHinweis, so getting the label back shows that it is the topmost of
    // them.
    EXPECT_EQ(box->childAt(130, 60), version);
    EXPECT_FALSE(version->autoFillBackground());

    // The pictures at their own sizes.
    EXPECT_EQ(part<QLabel>("ImageBild")->pixmap().size(), QSize(120, 319));
    EXPECT_EQ(part<QLabel>("ImageHinweis")->pixmap().size(), QSize(422, 72));
    EXPECT_EQ(part<QLabel>("ProgramIcon")->pixmap().size(), QSize(48, 48));
}

TEST_F(AboutBoxTest, LinksOpenWithOneClick)
{
    open();
    auto* mail = part<perimax::LinkLabel>(perimax::names::kAboutMailLink);
    auto* web = part<perimax::LinkLabel>(perimax::names::kAboutWebLink);
    ASSERT_TRUE(mail && web);
    EXPECT_EQ(mail->text(), "info@tolvane.example");
    EXPECT_EQ(web->text(), "www.tolvane.example");
    EXPECT_EQ(mail->accessibleName(), mail->text());
    EXPECT_EQ(mail->textInteractionFlags(), Qt::NoTextInteraction) << "read-only";
    // Each link must be wide enough to show its whole text in the current font.
    for (auto* link : {mail, web})
        EXPECT_LE(link->fontMetrics().horizontalAdvance(link->text()), link->contentsRect().width())
            << link->text().toStdString() << " shown whole";

    QTest::mouseClick(mail, Qt::LeftButton, {}, QPoint(10, 8));
    QTest::mouseClick(web, Qt::LeftButton, {}, QPoint(10, 8));
    // Clicking the caption beside the mail link opens nothing; only the two link widgets reach the
    // opener.
    QTest::mouseClick(part("LabelEMail"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(
        opened,
        (std::vector<std::string>{"mailto:info@tolvane.example", "https://www.tolvane.example"}));

    // A well-formed mail address: no blank after the scheme.
    const QUrl target = mail->target();
    EXPECT_TRUE(target.isValid());
    EXPECT_EQ(target.scheme(), "mailto");
    EXPECT_EQ(target.path(), "info@tolvane.example");

    // By keyboard as well.
    opened.clear();
    web->setFocus();
    QTest::keyClick(web, Qt::Key_Return);
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.tolvane.example"});

    // An opener that fails leaves the box as it is.
    box->setLinkOpener([](const QUrl&) -> bool { throw std::runtime_error("no browser"); });
    QTest::mouseClick(web, Qt::LeftButton, {}, QPoint(10, 8));
    EXPECT_TRUE(box->isVisible());
}

// What a screen reader finds on each link: a link by role, named by its
// text, whose press action opens it.
TEST_F(AboutBoxTest, AScreenReaderCanPressEachLink)
{
    struct Case {
        const char* name;
        const char* text;
        const char* address;
    };
    const Case cases[] = {
        {"HyperLinkEMail", "info@tolvane.example", "mailto:info@tolvane.example"},
        {"HyperLinkInternet", "www.tolvane.example", "https://www.tolvane.example"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        // Each link is reached through the accessibility layer rather than the widget itself, as
        // assistive software would reach it.
        QAccessibleInterface* link = QAccessible::queryAccessibleInterface(part(c.name));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->role(), QAccessible::Link);
        EXPECT_EQ(link->text(QAccessible::Name), c.text);
        EXPECT_TRUE(link->state().focusable);
        QAccessibleActionInterface* actions = link->actionInterface();
        ASSERT_NE(actions, nullptr);
        EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Pressing through the action interface must reach the same opener as a click, exactly
        // once.
        actions->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(opened, std::vector<std::string>{c.address});
    }
}

TEST_F(AboutBoxTest, OKClosesAndThePlacementIsKept)
{
    QWidget owner;
    owner.setGeometry(200, 150, 958, 641);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    open(thisProgram(), &owner);
    // The owner is 958 by 641 at 200,150; the box's centre may differ from the owner's by at most
    // 2 pixels, summed over x and y.
    const QPoint offCentre = box->frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "centred on its owner";
    box->move(40, 30);
    QTest::mouseClick(part(perimax::names::kAboutOk), Qt::LeftButton);
    EXPECT_EQ(box->result(), QDialog::Accepted);
    EXPECT_FALSE(box->isVisible());

    // Read back through the same redirected settings path that SetUp set.
    QSettings stored(QSettings::NativeFormat, QSettings::UserScope, "Tolvane", "Perimax2016");
    EXPECT_EQ(stored.value("Positionen/AboutBox/Left").toInt(), 40);
    EXPECT_EQ(stored.value("Positionen/AboutBox/Top").toInt(), 30);

    open(thisProgram(), &owner);
    // The stored left and top take precedence over centring when the box opens again.
    EXPECT_EQ(box->pos(), QPoint(40, 30));
    // box is a fixture member and would otherwise be destroyed after the local owner.
    box.reset(); // before its owner goes
}

} // namespace
