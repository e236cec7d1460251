// Built into a folder of its own, where neither perimax_pdf nor perimax_web
// lies beside it, as after an incomplete copy of the program.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "core/codes.h"
#include "core/documents.h"
#include "gui/browser_panel.h"
#include "search/pdf_text.h"
#include "search/search_service.h"

namespace perimax::testing {
namespace {

TEST(MissingModule, CodesAndWebPagesGetAMessageInsteadOfAView)
{
    ASSERT_FALSE(QFile::exists(QCoreApplication::applicationDirPath() + "/perimax_pdf.so"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("By1.pdf");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();

    BrowserPanel panel;
    panel.navigate(pdf);
    EXPECT_EQ(panel.showing(), BrowserPanel::Showing::Error);
    EXPECT_EQ(panel.errorText(),
              "Das Dokument kann nicht angezeigt werden.\n"
              "Die Anzeige für PDF-Dokumente (perimax_pdf) fehlt beim Programm.");
    EXPECT_EQ(panel.pdfView(), nullptr);
    // The PDF operations have nothing to act on.
    panel.showPage(3, QStringLiteral("Abstand"));
    panel.openFind();
    panel.zoomIn();

    // Nor a web browser on the offscreen platform: the page gets a message.
    panel.navigate(QStringLiteral("https://www.tolvane.example/"));
    EXPECT_EQ(panel.showing(), BrowserPanel::Showing::Error);
    EXPECT_TRUE(panel.errorText().contains("(perimax_web) fehlt beim Programm"));

    EXPECT_FALSE(search::documentTextReaderAvailable());
    EXPECT_FALSE(search::readDocumentText(pdf).has_value());
}

// Stands for the desktop's web browser: Qt hands it what it would give the
// desktop.
class WebBrowser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Without the web module (its package not installed) a product page opens
// in the desktop's web browser, and the panel says so.
TEST(MissingModule, WebPagesGoToTheDesktopsWebBrowser)
{
    WebBrowser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    BrowserPanel panel;
    const QString page = QStringLiteral("https://www.tolvane.example/produkte/perimax.html");
    panel.navigate(page);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(page)});
    EXPECT_EQ(panel.showing(), BrowserPanel::Showing::WebBrowser);
    EXPECT_EQ(panel.errorText(), QString());
    EXPECT_EQ(panel.webView(), nullptr);
}

// A code that cannot be read for want of the module is not recorded as
// unreadable: the index reads it once the module is back.
TEST(MissingModule, TheIndexLeavesTheCodesToReadLater)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("Gesetze"));
    QFile code(dir.filePath("Gesetze/") +
               QString::fromUtf8(kCodes[1].fileName.data(), qsizetype(kCodes[1].fileName.size())));
    ASSERT_TRUE(code.open(QIODevice::WriteOnly));
    code.write("%PDF-1.4\n");
    code.close();

    search::SearchService service(dir.filePath("cache/search.sqlite"));
    QSignalSpy finished(&service.indexer(), &search::Indexer::finished);
    QSignalSpy updated(&service.indexer(), &search::Indexer::updated);
    service.indexer().start(dir.filePath("Gesetze"));
    ASSERT_TRUE(finished.wait(30000));
    // The other missing codes are recorded as missing; Bayern's not at all.
    EXPECT_EQ(updated.count(), kCodeCount - 1);
}

} // namespace
} // namespace perimax::testing

#include "missing_module_test.moc"
