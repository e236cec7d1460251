#pragma once
// Provision references: what a provision's number is ("§ 6", "§ 6a",
// "Art. 6", "§§ 6, 7"), its one spelling, and a code named by its
// abbreviation ("Art. 6 BayBO", "§ 5 LBO SH"). The only place that parses
// numbers: headings, the index, the comparison and the views all ask here.
// No Qt.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace perimax::search {

// The length in bytes of the label that opens a section line: "§ 6",
// "§ 6a", "§6", "Art. 6", "Artikel 6" (Bavaria numbers its code by
// articles), followed by a blank, a period, a dash or the line's end; 0 when
// the line starts otherwise ("§§ 6 und 7" is a reference, no label).
std::size_t sectionLabelLength(std::string_view line);
// Whether the text after such a label makes it a reference in running text
// ("Abs. 2 gilt …", ", 7 und 8") rather than a heading.
bool isSectionReference(std::string_view rest);
// The heading after such a label, without the blank, period or dash that
// parts them ("§ 6. Abstandsflächen", "§ 6 – Abstandsflächen").
std::string_view headingAfterLabel(std::string_view rest);

// The number in the one spelling the index keeps: "§6a" → "§ 6a",
// "Artikel 6" / "Art 6" → "Art. 6". Nothing without a digit.
std::optional<std::string> canonicalNumber(std::string_view label);
// The number without its kind: "§ 6a" → "6a", "Art. 31" → "31".
std::string_view bareNumber(std::string_view number);
// "§ 6" and "Art. 6", "§6" and "§ 6" name the same provision of a code.
bool sameNumber(std::string_view a, std::string_view b);

// "Art. 6 BayBO", "§ 5 NBauO", "§§ 6, 7 HBO", "§5 BauO NRW", "§ 5 LBO SH":
// provisions of one code, found by its abbreviation (or the state's code
// "NI" or name, alone or after the abbreviation). "LBO" alone is
// Baden-Württemberg's; the two other codes called so are named with their
// state ("LBO SH", "LBO Saarland"). Nothing when the input is no such
// reference.
struct ProvisionReference {
    int document = 0;
    std::vector<std::string> numbers; // canonical, in the order given; at least one
    bool operator==(const ProvisionReference&) const = default;
};
std::optional<ProvisionReference> parseProvisionReference(std::string_view input);

// The code's name in a reference: its abbreviation, followed by the state's
// code where an earlier code has the same abbreviation ("LBO SH"), so that
// parseProvisionReference reads it back as the same code.
std::string codeReferenceName(int document);
// "Art. 6 BayBO", "§ 5 LBO SH"; the number alone for an unknown code.
std::string provisionName(int document, std::string_view number);

} // namespace perimax::search
