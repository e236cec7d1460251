/*
 * Builds code-like test pages and prints them to PDF. sampleCodePages draws every word, heading
 * and reference from one mt19937 seeded by the caller, so the same seed and page count give the
 * same pages. writeSamplePdf then draws each page's entries top to bottom, one printed line per
 * entry.
 */
#include "support/sample_codes.h"

#include <random>

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace perimax::search {
namespace {

const QStringList kCommon = {"die",           "der",       "und",          "sind",
                             "müssen",        "werden",    "Gebäude",      "bei",
                             "mit",           "nach",      "für",          "soweit",
                             "Anlagen",       "bauliche",  "Vorschriften", "können",
                             "zulässig",      "ist",       "auf",          "des",
                             "Grundstück",    "Wände",     "Decken",       "Bauaufsichtsbehörde",
                             "Anforderungen", "oder",      "nicht",        "Bauvorhaben",
                             "Genehmigung",   "Öffnungen", "Feuerwehr",    "Treppenraum",
                             "Nutzung",       "den",       "einer",        "sowie",
                             "Abstand",       "Flächen",   "Höhe",         "Meter",
                             "Geschosse",     "zu",        "in",           "im"};
// Word k is chosen for a page with chance (8 + 4k) percent: 8 % for "Abstandsflächen", 60 % for
// the last entry.
const QStringList kRare = {"Abstandsflächen",    "Gebäudebrandschutz", "Brandschutz",
                           "Stellplätze",        "Rettungsweg",        "Aufenthaltsräume",
                           "Barrierefreiheit",   "ÄUSSERE WÄNDE",      "Abweichungen",
                           "tragende Wände",     "Brandwände",         "Kinderspielplatz",
                           "Blitzschutzanlagen", "Windenergieanlagen"};
const QStringList kTitles = {"Abstandsflächen, Abstände",
                             "Brandschutz",
                             "Stellplätze und Garagen",
                             "Rettungswege",
                             "Aufenthaltsräume",
                             "Barrierefreies Bauen",
                             "Treppen",
                             "Tragende Wände",
                             "Decken",
                             "Dächer",
                             "Baugenehmigung",
                             "Abweichungen",
                             "Kinderspielplätze",
                             "(weggefallen)"};

// A target rather than a cap: flush can add a heading after the loop has nearly reached it, and
// the closing flush and "Siehe auch" lines come after it, so pages often run longer.
constexpr int kLinesPerPage = 56;
// Counted in QString units, including the joining blank.
constexpr int kLineChars = 68;

} // namespace

bool writeSamplePdf(const QString& file, const std::vector<SamplePage>& pages)
{
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dpi one device unit is one point, so lines start 40 pt from the top left and lie 13 pt
    // apart.
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("Perimax 2016 sample"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    // No ligatures: "fl" stays two letters for every text extractor
    // (poppler would report "ﬂ" where pdfium reports "fl").
    font.setStyleStrategy(QFont::PreferNoShaping);
    painter.setFont(font);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // The writer already holds the first page; every later page needs newPage first, and a
        // failure there abandons the file.
        if (p > 0 && !writer.newPage())
            return false;
        int y = 40;
        for (const QString& line : pages[p]) {
            painter.drawText(40, y, line);
            y += 13;
        }
    }
    // end() reports whether the PDF was finished, which is the result.
    return painter.end();
}

std::vector<SamplePage> sampleCodePages(int seed, int pageCount, const QString& title)
{
    // Every choice below draws from this engine in a fixed order; adding or reordering a draw
    // changes every page for every seed.
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    auto pick = [&](const QStringList& list) {
        return list[static_cast<int>(random() % static_cast<unsigned>(list.size()))];
    };
    // Kept across pages, so "§ n" headings keep counting up through the whole code.
    int section = 1;
    std::vector<SamplePage> pages;
    for (int p = 0; p < pageCount; ++p) {
        SamplePage page;
        page << QStringLiteral("%1 — Muster, Seite %2").arg(title).arg(p + 1);
        // A rare word appears on a page with a chance that differs per word.
        QStringList rareHere;
        for (int k = 0; k < kRare.size(); ++k) {
            if (random() % 100 < static_cast<unsigned>(8 + 4 * k))
                rareHere << kRare[k];
        }
        QString line;
        // Emits the pending line, then with chance 1/25 a section heading, else with chance 1/40 a
        // reference line "§ m Abs. 2 …" with m in 1..60.
        auto flush = [&] {
            if (!line.isEmpty())
                page << line;
            line.clear();
            // Now and then a section starts, or a line opens with a reference.
            if (random() % 25 == 0)
                page << QStringLiteral("§ %1 %2").arg(section++).arg(pick(kTitles));
            else if (random() % 40 == 0)
                page << QStringLiteral("§ %1 Abs. 2 gilt entsprechend.").arg(1 + random() % 60);
        };
        while (page.size() < kLinesPerPage) {
            QString word = pick(kCommon);
            // Chosen rare words enter in list order, each replacing a common word with chance 1/9.
            if (!rareHere.isEmpty() && random() % 9 == 0)
                word = rareHere.takeFirst();
            // Wraps before overflow: a 60-character line plus a blank and an 8-letter word makes
            // 69 > 68, so the line is flushed first.
            if (line.size() + 1 + word.size() > kLineChars)
                flush();
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        flush();
        // Chosen words that found no place in the text still appear once each, so every word
        // chosen for a page is on it.
        for (const QString& w : rareHere) // the rest of the chosen words
            page << QStringLiteral("Siehe auch %1.").arg(w);
        // Fixed lines on page index 2 give the hyphenated "Gebäude-/brandschutz" break and the
        // "müssen"/"jederzeit" line break.
        if (p == 2) {
            page << QStringLiteral("Für den vorbeugenden Gebäude-");
            page << QStringLiteral(
                "brandschutz gelten die Vorschriften entsprechend. Rettungswege müssen");
            page << QStringLiteral("jederzeit benutzbar sein.");
        }
        pages.push_back(page);
    }
    return pages;
}

} // namespace perimax::search
