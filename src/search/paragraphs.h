#pragma once
// The numbered paragraphs of a provision ("(1)", "(1a)", "(2)" …) and the
// paragraphs of two to four provisions lined up side by side. One rule for
// the index (each paragraph on a line of its own) and the comparison view.
//
// A paragraph starts with its number in brackets where a sentence ended
// (or at the start of the text or of a line), numbers rising: "(1a)"
// follows "(1)", and a number may be left out ("(1) (2) (4)"). A "(3)" in
// running text ("nach Absatz (3)") or out of order starts nothing.
//
// Provisions of different codes number their paragraphs differently, so
// they are lined up by their words where the numbers differ; paragraphs of
// equal number share a row unless their words fit others better.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace perimax::search {

struct Paragraph {
    std::string number; // "(1)", "(1a)"; empty for text before the first one
    std::string text; // without its number, blanks collapsed
    bool operator==(const Paragraph&) const = default;
};

std::vector<Paragraph> splitParagraphs(std::string_view text);

// The text with each paragraph starting a line; nothing else changes.
std::string linePerParagraph(std::string_view text);

// One row side by side: for each provision, the index of its paragraph in
// this row, none where it has no such paragraph. Every paragraph is in one
// row, each provision's in their order; the first provision's paragraphs
// are the rows' backbone and the others are lined up against it.
struct ParagraphRow {
    std::vector<std::optional<std::size_t>> cells;
    // The only provision that has a paragraph here, if one alone has.
    std::optional<std::size_t> onlyIn() const;
    bool operator==(const ParagraphRow&) const = default;
};

std::vector<ParagraphRow> alignParagraphs(const std::vector<std::vector<Paragraph>>& provisions);

} // namespace perimax::search
