#include "gui/text_source.h"

#include <string>
#include <string_view>

#include <QStringList>

#include "core/codes.h"
#include "core/states.h"
#include "search/query.h"

namespace perimax {
namespace {

using search::Provision;

// The provision a place lies in: the last one that begins at or before it
// and runs to its page.
const Provision* provisionAt(const std::vector<Provision>& provisions, int page, std::size_t pos)
{
    const Provision* found = nullptr;
    for (const Provision& p : provisions) {
        const bool begun = p.firstPage < page || (p.firstPage == page && p.pos <= pos);
        if (begun && page <= p.lastPage &&
            (!found ||
             std::make_pair(p.firstPage, p.pos) >= std::make_pair(found->firstPage, found->pos)))
            found = &p;
    }
    return found;
}

// The paragraph number of a line that opens one: "(2) Die Tiefe …" → "2".
std::string paragraphOf(std::string_view line)
{
    if (line.size() < 3 || line[0] != '(')
        return {};
    std::size_t end = 1;
    while (end < line.size() && end < 5 &&
           ((line[end] >= '0' && line[end] <= '9') ||
            (end > 1 && line[end] >= 'a' && line[end] <= 'z')))
        ++end;
    if (end == 1 || end >= line.size() || line[end] != ')')
        return {};
    return std::string(line.substr(1, end - 1));
}

// The paragraph the selected text stands in: found by its opening words in
// the provision's text, where each paragraph starts a line.
std::string paragraphIn(const Provision& provision, const QString& selected)
{
    const std::string text = search::foldCase(provision.text);
    std::string wanted = search::foldCase(selected.left(60).toStdString());
    std::size_t at = std::string::npos;
    // Shorter and shorter openings: the selection may run past the text
    // the index kept (a running head, the next page).
    while (!wanted.empty() && (at = text.find(wanted)) == std::string::npos && wanted.size() > 12)
        wanted.resize(wanted.size() / 2);
    if (at == std::string::npos)
        return {};
    // A selection that starts with "(2)" is that paragraph.
    if (std::string own = paragraphOf(std::string_view(text).substr(at)); !own.empty())
        return own;
    for (std::size_t lineStart = text.rfind('\n', at); lineStart != std::string::npos;
         lineStart = lineStart == 0 ? std::string::npos : text.rfind('\n', lineStart - 1)) {
        if (std::string n = paragraphOf(std::string_view(text).substr(lineStart + 1)); !n.empty())
            return n;
        if (lineStart == 0)
            break;
    }
    return paragraphOf(text);
}

} // namespace

PdfPane::TextSource textSource(const std::vector<Provision>& provisions, int code,
                               const PdfPane::TextPlace& place, const QString& documentNote)
{
    PdfPane::TextSource source;
    const Code* entry = codeAt(code);
    const QString abbreviation = entry ? QString::fromUtf8(entry->abbreviation) : QString();
    QStringList parts;
    if (const Provision* p = provisionAt(provisions, place.page, place.pos)) {
        const QString number = QString::fromStdString(p->number);
        source.provision = p->heading.empty()
            ? number
            : number + QLatin1Char(' ') + QString::fromStdString(p->heading);
        QString cited = number;
        if (const std::string n = paragraphIn(*p, place.text); !n.empty())
            cited += QStringLiteral(" Abs. ") + QString::fromStdString(n);
        parts << (abbreviation.isEmpty() ? cited : cited + QLatin1Char(' ') + abbreviation);
    } else if (!abbreviation.isEmpty()) {
        parts << abbreviation;
    }
    // Abbreviations some states share need the state's name; "MBO" is the
    // model code's alone.
    if (const State* state = entry ? stateAt(entry->state) : nullptr)
        parts << QString::fromUtf8(state->name);
    if (!documentNote.isEmpty())
        parts << documentNote;
    parts << QStringLiteral("S. ") + place.pageLabel;
    source.citation = QStringLiteral("— ") + parts.join(QStringLiteral(", "));
    return source;
}

} // namespace perimax
