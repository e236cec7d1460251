/*
 * Builds the printout as one HTML string and loads it into a QTextDocument. It starts with a
 * heading holding the topic, the program title and today's date in German. Then comes one table
 * row per session row with state, provision, pages, file, note and evidence. When at least two
 * rows are ticked, the side-by-side texts follow. writeComparisonPdf prints that same document
 * into a QPdfWriter on A4 landscape with 12 mm margins.
 */
#include "gui/comparison_printout.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QPageLayout>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include "core/startup.h"
#include "core/states.h"
#include "search/comparison_session.h"

namespace perimax {
namespace {

// Stylesheet for the marked words (diff), notes and table headings, applied to every HTML fragment
// in the document.
const QString kDiffStyle = QStringLiteral(".diff { background-color: #FFE08A; }"
                                          ".note { color: #6D6D6D; font-style: italic; }"
                                          "th { background-color: #DFE9F5; text-align: left; }");

} // namespace

std::unique_ptr<QTextDocument> comparisonPrintout(const search::ComparisonSession& session,
                                                  const std::function<QString(int)>& fileOf)
{
    const QString topic = session.topic();
    // The date format gives the day without a leading zero and the German month name in full.
    QString html = QStringLiteral("<h2>Vergleich: %1</h2><p>%2, %3</p>")
                       .arg(topic.toHtmlEscaped(), QString::fromUtf8(kApplicationTitle),
                            QLocale(QLocale::German)
                                .toString(QDate::currentDate(), QStringLiteral("d. MMMM yyyy")));
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                           "<tr><th>Land</th><th>Vorschrift</th><th>Seite</th><th>Datei</th>"
                           "<th>Hinweis</th><th>Grundlage</th></tr>");
    // Rows follow the session model's order; each state is read from the first column of its row.
    for (int r = 0; r < session.rowCount(); ++r) {
        const int state = session.index(r, 0).data(search::ComparisonSession::kStateRole).toInt();
        const std::optional<search::Provision> p = session.shownProvision(state);
        // What the match rests on, in a column of its own.
        QString evidence;
        // With a shown provision, the session's evidence is used. Otherwise the nearest candidate
        // is named after kNoSureMatchText. With neither, the column stays empty.
        if (p) {
            evidence = session.evidence(state);
        } else if (const std::vector<search::ProvisionMatch> near = session.candidates(state);
                   !near.empty()) {
            evidence =
                QStringLiteral("%1, am ehesten %2")
                    .arg(search::kNoSureMatchText, search::provisionTitle(near.front().provision));
        }
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td>"
                               "<td>%6</td></tr>")
                    .arg(QString::fromUtf8(stateName(state)).toHtmlEscaped(),
                         p ? search::provisionTitle(*p).toHtmlEscaped() : search::kNoProvisionText,
                         p ? search::provisionPages(*p) : QString(),
                         QDir::toNativeSeparators(fileOf(state)).toHtmlEscaped(),
                         session.stateNote(state).toHtmlEscaped(), evidence.toHtmlEscaped());
    }
    html += QStringLiteral("</table>");
    if (session.ticked().size() >= 2)
        html += QStringLiteral("<h3>Nebeneinander</h3>") +
            search::sideBySideTableHtml(session.sideBySideColumns());

    auto document = std::make_unique<QTextDocument>();
    document->setDefaultStyleSheet(kDiffStyle);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    // No ligatures: a PDF reader's find and pdfgrep see "fl" as typed, not
    // as one glyph ("Abstandsflächen" would not be found).
    font.setStyleStrategy(QFont::PreferNoShaping);
    document->setDefaultFont(font);
    document->setHtml(html);
    document->setMetaInformation(QTextDocument::DocumentTitle,
                                 QStringLiteral("Vergleich: ") + topic);
    return document;
}

bool writeComparisonPdf(const search::ComparisonSession& session,
                        const std::function<QString(int)>& fileOf, const QString& file)
{
    // QSaveFile writes to a temporary file, and the target is replaced only on commit. A failed
    // open returns false and leaves the target untouched.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter writer(&out);
        writer.setTitle(QStringLiteral("Vergleich: ") + session.topic());
        writer.setCreator(QString::fromUtf8(kApplicationTitle));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        comparisonPrintout(session, fileOf)->print(&writer);
    }
    return out.commit();
}

} // namespace perimax
