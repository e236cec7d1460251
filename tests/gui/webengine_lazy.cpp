// The web engine and QtPdf come in modules: start-up must neither load nor
// initialise them. QtPdf appears in this process's memory map once a code is
// shown inside the window, the web engine once a web page is; showing the
// window leaves both out.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "gui/browser_panel.h"
#include "gui/main_window.h"
#include "support/blank_pdf.h"
#include "support/fakes.h"

namespace perimax::testing {
namespace {

// Which libraries whose file name starts so are mapped into this process now.
std::vector<std::string> librariesMapped(const std::string& prefix)
{
    std::ifstream maps("/proc/self/maps");
    std::vector<std::string> found;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.rfind('/');
        if (slash == std::string::npos)
            continue;
        const std::string file = line.substr(slash + 1);
        if (file.rfind(prefix, 0) == 0 && (found.empty() || found.back() != file))
            found.push_back(file);
    }
    return found;
}

bool webEngineCoreMapped()
{
    return !librariesMapped("libQt6WebEngineCore.so").empty();
}

bool qtPdfMapped()
{
    return !librariesMapped("libQt6Pdf").empty();
}

TEST(LazyModules, EachLoadedWithItsFirstUse)
{
    // The window stores its placement: keep that out of the user's folder.
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QTemporaryDir programDir;
    ASSERT_TRUE(programDir.isValid());
    const std::filesystem::path folder =
        std::filesystem::path(programDir.path().toStdString()) / "";
    perimax::testing::writeBlankPdf(folder / "Gesetze" / "By1.pdf");

    EXPECT_FALSE(webEngineCoreMapped()) << "linked into the program, loaded before main()";
    EXPECT_FALSE(qtPdfMapped()) << "linked into the program, loaded before main()";

    StubSystem system;
    system.folder = folder;
    FakeShell shell;
    FakeMessages messages;
    FakeReader reader;
    FakeSettingsStore store;
    store.aufruf = {ReadStatus::Ok, 0};
    StubRecords records;
    StubFileDialog fileDialog;
    MainWindow form(MainWindowPorts{system, shell, messages, reader, store, records, fileDialog});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::processEvents();
    EXPECT_FALSE(webEngineCoreMapped()) << "loaded by the main window";
    EXPECT_FALSE(qtPdfMapped()) << "loaded by the main window";

    // A code shown inside the window brings in the PDF module and QtPdf:
    // still no web engine.
    form.openStateDocument(1);
    ASSERT_EQ(form.browserPanel()->showing(), BrowserPanel::Showing::Pdf);
    EXPECT_TRUE(qtPdfMapped());
    // Showing the code ends with its first page rendered for the screen
    // (QtPdf's view renders through a child object, off this thread).
    QObject* renderer = nullptr;
    for (QObject* child : form.browserPanel()->pdfPane()->widget()->findChildren<QObject*>())
        if (child->inherits("QPdfPageRenderer"))
            renderer = child;
    ASSERT_NE(renderer, nullptr);
    const QMetaObject* meta = renderer->metaObject();
    QMetaMethod rendered;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        if (meta->method(i).name() == "pageRendered")
            rendered = meta->method(i);
    QSignalSpy pageRendered(renderer, rendered);
    ASSERT_TRUE(pageRendered.isValid());
    ASSERT_TRUE(pageRendered.wait(30000));
    QApplication::processEvents();
    EXPECT_FALSE(webEngineCoreMapped()) << "loaded by showing a code";

    // There is no network here: the engine shows its error page.
    form.showInBrowser(QStringLiteral("https://www.tolvane.example/htm/"));
    QWidget* web = form.browserPanel()->webView();
    ASSERT_NE(web, nullptr);
    QSignalSpy loaded(web, SIGNAL(loadFinished(bool)));
    ASSERT_TRUE(loaded.isValid());
    // Whether the error page came in time is not this test's matter; the
    // wait only keeps a slow engine from being cut off mid-start.
    loaded.wait(30000);
    EXPECT_TRUE(webEngineCoreMapped());
    form.close();
}

} // namespace
} // namespace perimax::testing
