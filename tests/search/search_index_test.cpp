// Search across the codes with real PDFs, a real SQLite file, the real
// background indexer, and pdfgrep as the peer to agree with.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include "core/codes.h"
#include "core/documents.h"
#include "search/pdf_text.h"
#include "search/search_index.h"
#include "search/search_service.h"
#include "support/sample_codes.h"

namespace perimax::search {
namespace {

using Pages = std::set<int>; // 0-based

QString fileOf(int state)
{
    return QString::fromUtf8(kCodes[static_cast<std::size_t>(state)].fileName.data());
}
QString titleOf(int state)
{
    return "Landesbauordnung " +
        QString::fromUtf8(kStates[static_cast<std::size_t>(state)].name.data());
}

// Pages on which pdfgrep finds the text, case ignored. As a regular
// expression: with -F, pdfgrep ignores the case of ASCII letters only.
Pages pdfgrepPages(const QString& file, const QString& text)
{
    QString pattern;
    for (const QChar c : text) {
        if (QStringLiteral(".[]{}()\\*+?^$|").contains(c))
            pattern += '\\';
        pattern += c;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    p.start("pdfgrep", {"-i", "--page-number", pattern, file});
    p.waitForFinished(120000);
    Pages pages;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        bool ok = false;
        const int page = line.left(line.indexOf(':')).toInt(&ok);
        if (ok)
            pages.insert(page - 1);
    }
    return pages;
}

Pages intersect(const Pages& a, const Pages& b)
{
    Pages out;
    for (int p : a)
        if (b.count(p))
            out.insert(p);
    return out;
}

Pages pagesOf(const SearchResults& r, int state)
{
    Pages pages;
    for (const CodeResults& s : r.codes) {
        if (s.code != state)
            continue;
        EXPECT_EQ(s.count, s.hits.size()) << "every hit is listed in these small codes";
        for (const SearchHit& h : s.hits)
            pages.insert(h.page);
    }
    return pages;
}

QList<int> codesOf(const SearchResults& r)
{
    QList<int> out;
    for (const CodeResults& s : r.codes)
        out << s.code;
    return out;
}

std::string show(const Pages& pages)
{
    std::string s;
    for (int p : pages)
        s += std::to_string(p) + " ";
    return s;
}

// Where the two PDFs of texlive-lang-german's documentation are, if anywhere
// (tools/fetch_debian_pdfs.sh puts them into the build folder).
QString debianPdf(const QString& name, const QString& sub)
{
    const QStringList folders = {qEnvironmentVariable("PERIMAX_DEBIAN_PDFS"),
                                 PERIMAX_BUILD_DIR "/debian-pdfs",
                                 "/usr/share/doc/texlive-doc/latex/" + sub};
    for (const QString& f : folders) {
        if (!f.isEmpty() && QFile::exists(f + "/" + name))
            return f + "/" + name;
    }
    return {};
}

class Search : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(folder);
    }

    void writeCode(int state, int seed, int pages = 8, const QString& title = {})
    {
        ASSERT_TRUE(writeSamplePdf(
            pathOf(state), sampleCodePages(seed, pages, title.isEmpty() ? titleOf(state) : title)));
    }
    QString pathOf(int state) const { return folder + "/" + fileOf(state); }

    // Written beside it and renamed over it, as programs save and copy: the
    // code's file is another inode afterwards.
    void replaceCode(int state, const std::vector<SamplePage>& pages)
    {
        const QString beside = folder + "/neu.tmp";
        ASSERT_TRUE(writeSamplePdf(beside, pages));
        ASSERT_EQ(std::rename(QFile::encodeName(beside).constData(),
                              QFile::encodeName(pathOf(state)).constData()),
                  0);
    }

    // Runs the indexer to its end; the number of documents it stored.
    int index(SearchService& service)
    {
        QSignalSpy finished(&service.indexer(), &search::Indexer::finished);
        QSignalSpy updated(&service.indexer(), &search::Indexer::updated);
        service.indexer().start(folder);
        EXPECT_TRUE(finished.wait(120000));
        return static_cast<int>(updated.count());
    }

    QTemporaryDir dir;
    QString folder = dir.filePath("Gesetze");
    QString indexFile = dir.filePath("cache/search.sqlite");
};

// The pages with hits agree with pdfgrep's for single words, a compound
// fragment, words in capitals with umlauts, a phrase, and several words.
TEST_F(Search, PagesAgreeWithPdfgrepOnGeneratedCodes)
{
    for (int state = 0; state < 3; ++state)
        writeCode(state, 11 + state);
    SearchService service(indexFile);
    index(service);

    const QStringList words = {"Abstandsfl",  "brandschutz", "äussere", "ÖFFNUNGEN",
                               "stellplätze", "Gebäude",     "zu"};
    for (int state = 0; state < 3; ++state) {
        const QString file = pathOf(state);
        for (const QString& w : words)
            EXPECT_EQ(show(pagesOf(service.searcher().search(w), state)),
                      show(pdfgrepPages(file, w)))
                << w.toStdString();
        EXPECT_EQ(show(pagesOf(service.searcher().search("\"tragende WÄNDE\""), state)),
                  show(pdfgrepPages(file, "tragende Wände")));
        EXPECT_EQ(
            show(pagesOf(service.searcher().search("Stellplätze Rettungsweg"), state)),
            show(intersect(pdfgrepPages(file, "Stellplätze"), pdfgrepPages(file, "Rettungsweg"))));

        // Where the two differ, by design. Page 2 hyphenates "Gebäude-" /
        // "brandschutz" at a line end: pdfium reports the word joined, poppler
        // the hyphen and the line end, so the whole word is found there only
        // here.
        Pages joined = pdfgrepPages(file, "Gebäudebrandschutz");
        joined.insert(2);
        EXPECT_EQ(show(pagesOf(service.searcher().search("Gebäudebrandschutz"), state)),
                  show(joined));
        EXPECT_EQ(pagesOf(service.searcher().search("\"vorbeugenden Gebäudebrandschutz\""), state),
                  Pages{2});
        EXPECT_EQ(pdfgrepPages(file, "vorbeugenden Gebäudebrandschutz"), Pages{});
        // Page 2 also ends a line with "müssen" before "jederzeit": a phrase
        // runs on over a line end here; pdfgrep matches within a line.
        EXPECT_EQ(pagesOf(service.searcher().search("\"müssen jederzeit\""), state), Pages{2});
        EXPECT_EQ(pdfgrepPages(file, "müssen jederzeit"), Pages{});
    }
}

// Whether the phrase stands on the page only over a line end of the text
// that QtPdf extracts (never within one line).
bool onlyOverLineEnd(const QString& file, int page, QString phrase)
{
    phrase.remove('"');
    QPdfDocument pdf;
    pdf.load(file);
    const QStringList lines = pdf.getAllText(page).text().split(QRegularExpression("[\\r\\n]+"));
    for (const QString& line : lines) {
        if (line.simplified().contains(phrase, Qt::CaseInsensitive))
            return false;
    }
    return lines.join(' ').simplified().contains(phrase, Qt::CaseInsensitive);
}

// The program's own sample codes (tools/make_documents): parts, sections,
// contents, bookmarks, the layout of a real code.
TEST_F(Search, PagesAgreeWithPdfgrepOnSampleCodes)
{
#ifndef PERIMAX_MAKE_DOCUMENTS
    GTEST_SKIP() << "make_documents is not built";
#else
    QProcess make;
    make.start(PERIMAX_MAKE_DOCUMENTS, {folder});
    ASSERT_TRUE(make.waitForFinished(120000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    SearchService service(indexFile);
    index(service);
    EXPECT_TRUE(service.searcher().search("Abstandsfl").unsearchable.isEmpty());
    // Their metadata mark them as samples, whatever their pages say.
    for (int code = 0; code < kCodeCount; ++code) {
        const std::optional<DocumentRecord> record = service.indexer().documentRecord(code);
        ASSERT_TRUE(record) << code;
        EXPECT_TRUE(record->sample) << code;
    }

    const QStringList words = {"Abstandsfl", "brandschutz", "ÄNDERUNG", "Gebäudeklasse", "zu"};
    const QStringList phrases = {"\"die Bauaufsichtsbehörde\"", "\"Abstandsflächen, Abstände\""};
    // Baden-Württemberg, Sachsen and the model code.
    for (int state : {0, 12, kModelCode}) {
        const QString file = pathOf(state);
        for (const QString& w : words)
            EXPECT_EQ(show(pagesOf(service.searcher().search(w), state)),
                      show(pdfgrepPages(file, w)))
                << w.toStdString();
        EXPECT_EQ(
            show(pagesOf(service.searcher().search("Stellplätze Rettungsweg"), state)),
            show(intersect(pdfgrepPages(file, "Stellplätze"), pdfgrepPages(file, "Rettungsweg"))));
        // A phrase is found here on every page pdfgrep finds it on, and also
        // where it runs on over a line end, which pdfgrep does not match.
        for (const QString& p : phrases) {
            QString plain = p;
            plain.remove('"');
            const Pages ours = pagesOf(service.searcher().search(p), state);
            const Pages theirs = pdfgrepPages(file, plain);
            for (int page : theirs)
                EXPECT_TRUE(ours.count(page)) << p.toStdString() << " missed on page " << page;
            for (int page : ours) {
                if (!theirs.count(page)) {
                    EXPECT_TRUE(onlyOverLineEnd(file, page, plain))
                        << p.toStdString() << " page " << page;
                }
            }
        }
    }

    // The model code's hits come after the states', under its name.
    const SearchResults rescue = service.searcher().search("\"Erster und zweiter Rettungsweg\"");
    ASSERT_GT(rescue.codes.size(), 1);
    EXPECT_EQ(rescue.codes.back().code, kModelCode);
    EXPECT_EQ(rescue.codes.back().name, QStringLiteral("Musterbauordnung"));
    EXPECT_FALSE(rescue.codes.back().hits.isEmpty());

    // Headings come from the bookmarks.
    const SearchResults r = service.searcher().search("\"Abstandsflächen, Abstände\"");
    ASSERT_FALSE(r.codes.isEmpty());
    const SearchHit& last = r.codes.front().hits.back();
    EXPECT_TRUE(last.heading.startsWith(QStringLiteral("§ "))) << last.heading.toStdString();
#endif
}

// A code that breaks "Gewerbe- und Industriegebieten" after "Gewerbe-":
// pdfium reports U+FFFE there, poppler the hyphen and the line end. Found
// on pdfgrep's pages and on that one, with the hyphen and the blank kept
// in the snippet.
TEST_F(Search, ASuspendedHyphenAtALineEndIsFound)
{
    std::vector<SamplePage> pages = sampleCodePages(7, 4, titleOf(0));
    pages[1] << QStringLiteral("Die Tiefe beträgt 0,4 H; in Gewerbe-")
             << QStringLiteral("und Industriegebieten genügt 0,2 H.");
    pages[3] << QStringLiteral("In Gewerbe- und Industriegebieten sind Ausnahmen zulässig.");
    ASSERT_TRUE(writeSamplePdf(pathOf(0), pages));
    SearchService service(indexFile);
    index(service);

    const QString suspended = QStringLiteral("Gewerbe- und Industriegebieten");
    const SearchResults g = service.searcher().search('"' + suspended + '"');
    const Pages ours = pagesOf(g, 0);
    const Pages theirs = pdfgrepPages(pathOf(0), suspended);
    EXPECT_EQ(show(ours), "1 3 ") << show(theirs);
    for (int page : theirs)
        EXPECT_TRUE(ours.count(page)) << "missed on page " << page;
    for (const CodeResults& s : g.codes)
        for (const SearchHit& h : s.hits)
            EXPECT_TRUE(h.snippet.contains("\x01" + suspended + "\x02")) << h.snippet.toStdString();
}

// The two real PDFs: TeX output with ligatures, hyphenation and bookmarks.
TEST_F(Search, PagesAgreeWithPdfgrepOnDebianPdfs)
{
    const QString l2kurz = debianPdf("l2kurz.pdf", "lshort-german");
    const QString microtype = debianPdf("microtype-DE.pdf", "microtype-de");
    if (l2kurz.isEmpty() || microtype.isEmpty())
        GTEST_SKIP()
            << "l2kurz.pdf / microtype-DE.pdf not here; tools/fetch_debian_pdfs.sh fetches them";
    ASSERT_TRUE(QFile::copy(l2kurz, pathOf(5)));
    ASSERT_TRUE(QFile::copy(microtype, pathOf(6)));
    SearchService service(indexFile);
    index(service);
    // No samples; l2kurz's title page gives the date of its text.
    ASSERT_TRUE(service.indexer().documentRecord(5) && service.indexer().documentRecord(6));
    EXPECT_FALSE(service.indexer().documentRecord(5)->sample);
    EXPECT_FALSE(service.indexer().documentRecord(6)->sample);
    EXPECT_EQ(service.indexer().documentRecord(5)->issued, "in der Fassung vom Juni 2001");

    // Pages found here only, each checked by hand: a phrase that runs over a
    // line end ("… die Bezeichnung mit" / "dem Wort „Tabelle“ …").
    const std::map<std::pair<int, QString>, Pages> onlyHere = {
        {{5, "\"mit dem\""}, {39}},
    };
    // "Definition" is set with a ligature; "ß" is too short for the index.
    const QStringList words = {"Abschnitt", "befehl", "\"mit dem\"", "zeichen", "Definition",
                               "ÜBER",      "ß"};
    for (int state : {5, 6}) {
        for (const QString& w : words) {
            QString plain = w;
            plain.remove('"');
            Pages expected = pdfgrepPages(pathOf(state), plain);
            if (const auto extra = onlyHere.find({state, w}); extra != onlyHere.end())
                expected.insert(extra->second.begin(), extra->second.end());
            EXPECT_EQ(show(pagesOf(service.searcher().search(w), state)), show(expected))
                << fileOf(state).toStdString() << " " << w.toStdString();
        }
    }

    // Headings come from the bookmarks: every hit after the first bookmark has one.
    const SearchResults r = service.searcher().search("Abschnitt");
    ASSERT_FALSE(r.codes.isEmpty());
    int withHeading = 0;
    for (const SearchHit& h : r.codes.front().hits)
        withHeading += h.heading.isEmpty() ? 0 : 1;
    EXPECT_GE(withHeading, r.codes.front().hits.size() - 1);
}

// Words broken at line ends and an accent written as two characters, in a
// real PDF: found as they are spelt and as a user types them, and shown so.
TEST_F(Search, FindsWordsBrokenAtLineEndsAndDecomposedAccents)
{
    ASSERT_TRUE(writeSamplePdf(
        pathOf(0),
        {{"Bekannte Sicher-", "heitslücken der Windows-", "Programme und die Online-",
          "Dokumentation. Abstände in Gewerbe-", "und Industriegebieten.",
          QString::fromUtf16(u"Verfasst von Herrn Th\u00EA\u0301"), "und anderen."}}));
    SearchService service(indexFile);
    index(service);

    // What is marked in the snippet of the one hit.
    const auto marked = [&](const QString& query) {
        const SearchResults r = service.searcher().search(query);
        if (r.codes.size() != 1 || r.codes[0].hits.size() != 1)
            return QStringLiteral("no single hit");
        const QString snippet = r.codes[0].hits[0].snippet;
        const qsizetype begin = snippet.indexOf('\x01') + 1;
        return snippet.mid(begin, snippet.indexOf('\x02') - begin);
    };
    const std::vector<std::pair<QString, QString>> queriesAndMarks{
        {"Sicherheitslücken", "Sicherheitslücken"},
        {"sicher-heitslücken", "Sicherheitslücken"},
        {"Windows-Programme", "Windows-Programme"},
        {"online-dokumentation", "Online-Dokumentation"},
        {"\"Gewerbe- und Industriegebieten\"", "Gewerbe- und Industriegebieten"},
        {QString::fromUtf16(u"Th\u1EBF"), QString::fromUtf16(u"Th\u1EBF")},
        {QString::fromUtf16(u"THE\u0302\u0301"), QString::fromUtf16(u"Th\u1EBF")},
    };
    for (const auto& [query, mark] : queriesAndMarks)
        EXPECT_EQ(marked(query), mark) << query.toStdString();
    for (const char* missing : {"WindowsProgramme", "Gewerbeund", "Onlinedokumentation"})
        EXPECT_TRUE(service.searcher().search(QString::fromUtf8(missing)).codes.isEmpty())
            << missing;
}

TEST_F(Search, ResultsAreGroupedByStateWithHeadingPageAndMarkedSnippet)
{
    ASSERT_TRUE(writeSamplePdf(pathOf(9),
                               {{"Landesbauordnung", "§ 1 Geltungsbereich", "Dieses Gesetz gilt."},
                                {"Die Zauneidechse ist", "zu schützen."},
                                {"§ 2 Begriffe", "Keine Zauneidechse hier? Doch: ZAUNEIDECHSE."}}));
    writeCode(1, 21, 3);
    ASSERT_TRUE(writeSamplePdf(pathOf(0), {{"Eine Zauneidechse in Baden-Württemberg."}}));
    SearchService service(indexFile);
    index(service);

    const SearchResults r = service.searcher().search("zauneidechse");
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(codesOf(r), (QList<int>{0, 9}));
    EXPECT_EQ(r.totalCount(), 3);
    ASSERT_EQ(r.codes.size(), 2);
    const CodeResults& nw = r.codes[1];
    EXPECT_EQ(nw.name, QStringLiteral("Nordrhein-Westfalen"));
    EXPECT_EQ(nw.count, 2);
    ASSERT_EQ(nw.hits.size(), 2);
    EXPECT_EQ(nw.hits[0].page, 1);
    EXPECT_EQ(nw.hits[0].shownPage(), 2);
    EXPECT_EQ(nw.hits[0].heading, QStringLiteral("§ 1 Geltungsbereich")); // from the page before
    EXPECT_EQ(nw.hits[0].snippet, QStringLiteral("Die \x01Zauneidechse\x02 ist zu schützen."));
    EXPECT_EQ(nw.hits[1].heading, QStringLiteral("§ 2 Begriffe"));
    EXPECT_EQ(nw.hits[1].matches, 2);
    EXPECT_EQ(
        snippetToHtml(nw.hits[1].snippet),
        QStringLiteral("§ 2 Begriffe Keine <b>Zauneidechse</b> hier? Doch: <b>ZAUNEIDECHSE</b>."));
    EXPECT_EQ(r.codes[0].hits[0].heading, QString()); // no heading before it

    // The codes without a document cannot be searched and say so, the
    // model code among them.
    EXPECT_EQ(r.unsearchable,
              (QList<int>{2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, kModelCode}));

    // In parts, code by code until enough hits are gathered: the same.
    struct Part {
        int from;
        int enough;
        QList<int> codes;
        int next;
    };
    const Part parts[] = {{0, 1, {0}, 1},
                          {1, 1, {9}, 10},
                          {10, 1, {}, kCodeCount},
                          {0, 3, {0, 9}, 10},
                          {0, 100, {0, 9}, kCodeCount}};
    for (const Part& p : parts) {
        SCOPED_TRACE(p.from);
        int next = -1;
        const SearchResults part =
            service.searcher().searchPart("zauneidechse", p.from, p.enough, &next);
        EXPECT_EQ(codesOf(part), p.codes);
        EXPECT_EQ(next, p.next);
        EXPECT_EQ(part.unsearchable, r.unsearchable);
        for (const CodeResults& s : part.codes) {
            const CodeResults& whole = s.code == 0 ? r.codes[0] : r.codes[1];
            EXPECT_EQ(s.count, whole.count);
            ASSERT_EQ(s.hits.size(), whole.hits.size());
            for (qsizetype k = 0; k < s.hits.size(); ++k)
                EXPECT_EQ(s.hits[k].snippet, whole.hits[k].snippet);
        }
    }
    EXPECT_TRUE(service.searcher().search("   ").codes.isEmpty());
    EXPECT_TRUE(service.searcher().search("\"").codes.isEmpty());
}

// A changed document is read again, a removed one drops out, unchanged ones
// are left alone, damaged ones are skipped and named.
TEST_F(Search, IndexFollowsTheDocumentFolder)
{
    for (int state = 0; state < 3; ++state)
        writeCode(state, 31 + state, 3);
    QFile garbage(pathOf(3));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(5000, '\x17'));
    garbage.close();
    { // a page with a drawing and no text, as a scanned code would be
        QPdfWriter scan(pathOf(5));
        QPainter painter(&scan);
        painter.fillRect(QRect(100, 100, 2000, 3000), Qt::gray);
    }
    QFile whole(pathOf(2));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile half(pathOf(4));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write("%PDF-1.4\n" + bytes.mid(9, 300));
    half.close();

    SearchService service(indexFile);
    QSignalSpy finished(&service.indexer(), &search::Indexer::finished);
    QSignalSpy progress(&service.indexer(), &search::Indexer::progress);
    service.indexer().start(folder);
    EXPECT_FALSE(service.searcher().search("Landesbauordnung").complete); // indexing has just begun
    ASSERT_TRUE(finished.wait(120000));
    ASSERT_EQ(progress.size(), kCodeCount + 1);
    EXPECT_EQ(progress[1], (QVariantList{1, kCodeCount, QStringLiteral("Bayern")}));
    EXPECT_EQ(progress[kCodeCount], (QVariantList{kCodeCount, kCodeCount, QString()}));

    SearchResults r = service.searcher().search("Landesbauordnung");
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(codesOf(r), (QList<int>{0, 1, 2}));
    EXPECT_EQ(r.unsearchable.mid(0, 4),
              (QList<int>{3, 4, 5, 6})); // garbage, cut off, no text, missing
    EXPECT_FALSE(r.unsearchable.contains(2));

    // Nothing changed: nothing is read again.
    EXPECT_EQ(index(service), 0);

    // By1.pdf gets a new text, Bln1.pdf goes.
    writeCode(1, 99, 2, "Neufassung Bayern");
    ASSERT_TRUE(QFile::remove(pathOf(2)));
    EXPECT_EQ(index(service), 2);
    r = service.searcher().search("Landesbauordnung");
    EXPECT_EQ(codesOf(r), (QList<int>{0}));
    EXPECT_EQ(codesOf(service.searcher().search("Neufassung")), (QList<int>{1}));
    EXPECT_EQ(pagesOf(service.searcher().search("Neufassung"), 1), (Pages{0, 1}));
    EXPECT_TRUE(r.unsearchable.contains(2));

    // A damaged file repaired: read again.
    writeCode(3, 5, 1);
    EXPECT_EQ(index(service), 1);
    EXPECT_EQ(codesOf(service.searcher().search("Landesbauordnung")), (QList<int>{0, 3}));
}

// While the program runs, a code replaced in the watched folder is read
// again, alone, without another start: its new text is found, its old
// text is gone. Written in place afterwards, it is read again too.
TEST_F(Search, ACodeReplacedWhileRunningIsReadAgain)
{
    writeCode(0, 71, 3);
    writeCode(6, 72, 3);
    SearchService service(indexFile);
    index(service);
    ASSERT_FALSE(pagesOf(service.searcher().search("Landesbauordnung Hessen"), 6).empty());
    EXPECT_TRUE(service.indexer().isDocumentCurrent(6));

    QSignalSpy progress(&service.indexer(), &search::Indexer::progress);
    replaceCode(6, {{"Hessische Bauordnung", "Die Zauneidechse ist zu schützen."}});
    EXPECT_FALSE(service.indexer().isDocumentCurrent(6)) << "not the file the index read";
    EXPECT_TRUE(service.indexer().isDocumentCurrent(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.indexer().isDocumentCurrent(6); }, 60000));
    EXPECT_EQ(codesOf(service.searcher().search("Zauneidechse")), (QList<int>{6}));
    EXPECT_EQ(pagesOf(service.searcher().search("Zauneidechse"), 6), (Pages{0}));
    EXPECT_TRUE(pagesOf(service.searcher().search("Landesbauordnung Hessen"), 6).empty());
    EXPECT_FALSE(pagesOf(service.searcher().search("Landesbauordnung"), 0).empty());
    for (const QList<QVariant>& step : progress) {
        if (step[0].toInt() < step[1].toInt()) {
            EXPECT_EQ(step[2].toString(), QStringLiteral("Hessen"))
                << "only the changed code is read";
        }
    }

    // The new file is watched, not the inode that went.
    ASSERT_TRUE(
        writeSamplePdf(pathOf(6), {{"Hessische Bauordnung", "Der Feldhamster ist zu schützen."}}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !service.searcher().search("Feldhamster").codes.isEmpty(); }, 60000));
    EXPECT_TRUE(service.searcher().search("Zauneidechse").codes.isEmpty());
}

// A damaged code repaired while the program runs becomes searchable; one
// deleted is named as not searchable and its hits go; one added is found.
TEST_F(Search, RepairedDeletedAndAddedCodesFollowWhileRunning)
{
    writeCode(0, 81, 2);
    writeCode(1, 82, 2);
    QFile garbage(pathOf(3));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(5000, '\x17'));
    garbage.close();
    SearchService service(indexFile);
    index(service);
    SearchResults r = service.searcher().search("Landesbauordnung");
    ASSERT_EQ(codesOf(r), (QList<int>{0, 1}));
    ASSERT_TRUE(r.unsearchable.contains(3));

    // Written over in place: the same file, repaired.
    writeCode(3, 83, 2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return codesOf(service.searcher().search("Landesbauordnung")).contains(3); }, 60000));
    r = service.searcher().search("Landesbauordnung Brandenburg");
    EXPECT_EQ(codesOf(r), (QList<int>{3}));
    EXPECT_FALSE(r.unsearchable.contains(3));

    ASSERT_TRUE(QFile::remove(pathOf(1)));
    writeCode(4, 84, 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            r = service.searcher().search("Landesbauordnung");
            return codesOf(r) == QList<int>{0, 3, 4};
        },
        60000));
    EXPECT_TRUE(r.unsearchable.contains(1));
    EXPECT_FALSE(r.unsearchable.contains(4));
    EXPECT_TRUE(service.indexer().isDocumentCurrent(1));
}

TEST_F(Search, DamagedIndexFileIsBuiltAnew)
{
    writeCode(0, 41, 2);
    const auto damage = [&](const std::function<void()>& how) {
        how();
        SearchService service(indexFile);
        index(service);
        const SearchResults r = service.searcher().search("Landesbauordnung");
        EXPECT_TRUE(r.indexAvailable);
        EXPECT_EQ(codesOf(r), (QList<int>{0}));
    };
    damage([] {}); // the first build
    damage([&] { // garbage over the whole file
        QFile f(indexFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'x'));
    });
    damage([&] { // garbage in the middle: SQLite's header intact
        QFile f(indexFile);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 3 * 4096);
        f.seek(2 * 4096);
        f.write(QByteArray(f.size() - 3 * 4096, '\xA5'));
    });
    damage([&] { // another program's tables
        QFile::remove(indexFile);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(indexFile.toUtf8().constData(), &db), SQLITE_OK);
        const std::string sql =
            "CREATE TABLE documents(x); PRAGMA user_version=" + std::to_string(kSchemaVersion) +
            ";";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    damage([&] { // an index of another version
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(indexFile.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
}

TEST_F(Search, IndexThatCannotBeWrittenLeavesSearchEmpty)
{
    writeCode(0, 45, 1);
    QFile blocker(dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SearchService service(dir.filePath("not-a-folder/search.sqlite"));
    index(service);
    const SearchResults r = service.searcher().search("Landesbauordnung");
    EXPECT_FALSE(r.indexAvailable);
    EXPECT_TRUE(r.complete);
    EXPECT_TRUE(r.codes.isEmpty());
    // The folder and why.
    EXPECT_EQ(r.indexProblem,
              "Der Suchindex kann im Ordner „" + dir.filePath("not-a-folder") +
                  "“ nicht angelegt werden (an Stelle eines Ordners steht eine Datei).");
}

// A whole index whose folder cannot be written (a read-only mount, a folder
// shared read-only) is searched as it stands, and says why it stays so.
TEST_F(Search, AnIndexInAFolderThatCannotBeWrittenIsSearchedAsItStands)
{
    writeCode(0, 45, 2);
    {
        SearchService service(indexFile);
        index(service);
    }
    const QByteArray cache = QFile::encodeName(QFileInfo(indexFile).absolutePath());
    // Root writes through any rights: a read-only mount of the folder on
    // itself stops it too.
    bool mounted = false;
    if (geteuid() == 0) {
        mounted = mount(cache.constData(), cache.constData(), nullptr, MS_BIND, nullptr) == 0 &&
            mount(nullptr, cache.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) ==
                0;
        if (!mounted)
            umount2(cache.constData(), MNT_DETACH);
    } else {
        QFile::setPermissions(QFileInfo(indexFile).absolutePath(),
                              QFile::ReadOwner | QFile::ExeOwner);
    }
    const auto writable = [&] {
        QFile probe(QFileInfo(indexFile).absolutePath() + "/probe");
        const bool opened = probe.open(QIODevice::WriteOnly);
        probe.remove();
        return opened;
    };
    if (writable()) {
        if (mounted)
            umount2(cache.constData(), MNT_DETACH);
        GTEST_SKIP() << "no way here to make a folder read-only";
    }
    {
        SearchService service(indexFile);
        index(service);
        const SearchResults r = service.searcher().search("Landesbauordnung");
        EXPECT_TRUE(r.indexAvailable);
        EXPECT_EQ(codesOf(r), (QList<int>{0}));
        EXPECT_EQ(r.indexProblem,
                  "Der Suchindex im Ordner „" + QFileInfo(indexFile).absolutePath() +
                      "“ kann nicht aktualisiert werden (keine Schreibrechte); gesucht wird in "
                      "seinem letzten Stand.");
        EXPECT_TRUE(service.indexer().isDocumentCurrent(0));
    }
    if (mounted)
        EXPECT_EQ(umount2(cache.constData(), MNT_DETACH), 0);
    else
        QFile::setPermissions(QFileInfo(indexFile).absolutePath(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Search, IndexLivesInTheUsersCacheFolder)
{
    const QByteArray old = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", dir.filePath("xdg-cache").toUtf8());
    EXPECT_EQ(SearchService::defaultIndexFile(),
              dir.filePath("xdg-cache/Tolvane/Perimax2016/search.sqlite"));
    writeCode(0, 51, 1);
    {
        SearchService service;
        index(service);
        EXPECT_EQ(codesOf(service.searcher().search("Landesbauordnung")), (QList<int>{0}));
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("xdg-cache/Tolvane/Perimax2016/search.sqlite")));
    qputenv("XDG_CACHE_HOME", old);
}

// A reader of codes standing in for a long one: the first code keeps it busy
// until the indexer asks it to stop. So that a fault fails the test instead
// of hanging it, the test may also let it go (`released`).
struct BlockingReader {
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    bool busy = false; // inside the first code
    bool closing = false; // the service is being closed
    bool released = false;
    bool stopSeen = false; // the first code ended because stop was asked
    int readsAfterClosing = 0; // codes begun after closing began

    Indexer::DocumentReader reader()
    {
        return [this](const QString&, const std::atomic<bool>* stop) {
            std::unique_lock lock(mutex);
            if (closing)
                ++readsAfterClosing;
            std::optional<DocumentContent> content;
            if (calls++ > 0) {
                content.emplace();
                content->pages = {"Landesbauordnung"};
                return content;
            }
            busy = true;
            changed.notify_all();
            // Nothing tells of the flag being set: look at it now and then.
            while (!(stop && *stop) && !released)
                changed.wait_for(lock, std::chrono::milliseconds(5));
            stopSeen = stop && *stop;
            return content;
        };
    }
};

// Closing the window while a code is being read ends the reading of that
// code and reads none of the codes left, however long they would take.
TEST_F(Search, StopsWhenClosedWhileIndexing)
{
    for (int state = 0; state < 4; ++state)
        writeCode(state, 61 + state, 20);
    BlockingReader reading;
    std::thread guard;
    bool closed = false;
    {
        SearchService service(indexFile);
        service.indexer().setDocumentReader(reading.reader());
        service.indexer().start(folder);
        std::unique_lock lock(reading.mutex);
        ASSERT_TRUE(
            reading.changed.wait_for(lock, std::chrono::minutes(1), [&] { return reading.busy; }));
        reading.closing = true;
        guard = std::thread([&] {
            std::unique_lock guardLock(reading.mutex);
            if (!reading.changed.wait_for(guardLock, std::chrono::seconds(20),
                                          [&] { return closed; }))
                reading.released = true;
        });
    } // waits for the thread
    {
        std::lock_guard lock(reading.mutex);
        closed = true;
        reading.changed.notify_all();
    }
    guard.join();
    EXPECT_TRUE(reading.stopSeen) << "the code being read was asked to stop";
    EXPECT_EQ(reading.readsAfterClosing, 0) << "codes begun after closing, of the 3 left";

    // What was stored stays usable: the next run reads the rest.
    SearchService service(indexFile);
    index(service);
    EXPECT_EQ(codesOf(service.searcher().search("Landesbauordnung")), (QList<int>{0, 1, 2, 3}));
    // Closed while it makes the word counts for comparing, on a thread of
    // their own: the sanitizers' run sees whatever it leaves behind.
    service.comparer().prepare();
    EXPECT_FALSE(service.comparer().isPrepared());
}

// The PDF module's reader gives a code up when asked to stop, rather than
// reading its pages to the end.
TEST_F(Search, ReadingACodeEndsWhenAskedToStop)
{
    writeCode(0, 71, 20);
    std::atomic<bool> stop{false};
    const std::optional<DocumentContent> read = readDocumentText(pathOf(0), &stop);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pages.size(), 20u);
    stop = true;
    EXPECT_FALSE(readDocumentText(pathOf(0), &stop));
}

// Our case folding is a subset of SQLite's trigram folding (the first two
// planes checked letter by letter), so the index never drops a page that the
// check on the text would accept.
TEST(SearchIndexFolding, TrigramIndexFindsEveryLetterWeFold)
{
    QTemporaryDir dir;
    auto index =
        SearchIndex::open(dir.filePath("fold.sqlite").toStdString(), SearchIndex::Mode::Write);
    ASSERT_TRUE(index);
    DocumentContent content;
    std::vector<std::string> lower;
    for (char32_t cp = 0x41; cp < 0x20000; ++cp) {
        if (QChar::isSurrogate(cp))
            continue;
        const QString letter = QString::fromUcs4(&cp, 1);
        const std::string upper = letter.toStdString();
        const std::string folded = foldCase(upper);
        if (folded == upper || letter.normalized(QString::NormalizationForm_C) != letter)
            continue;
        content.pages.push_back("11" + upper + "22");
        lower.push_back("1" + folded + "2");
    }
    ASSERT_GT(lower.size(), 100u);
    ASSERT_TRUE(index->store({0,
                              "Bw1.pdf",
                              1,
                              1,
                              static_cast<int>(content.pages.size()),
                              DocumentStatus::Indexed,
                              false,
                              {}},
                             content));
    for (std::size_t i = 0; i < lower.size(); ++i) {
        const auto r = index->search(parseQuery(lower[i]));
        ASSERT_TRUE(r);
        ASSERT_EQ(r->documents.size(), 1u) << lower[i];
        // Some letters share their small one ("µ" and "Μ": "μ").
        const std::vector<IndexHit>& hits = r->documents[0].hits;
        EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [&](const IndexHit& h) {
            return h.page == static_cast<int>(i);
        })) << lower[i];
    }
}

} // namespace
} // namespace perimax::search
