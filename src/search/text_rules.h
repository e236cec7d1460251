#pragma once
// How text is compared, for the index and for the reader's find alike: case
// folding, blanks, hyphens at line ends, NFC. Page texts are QtPdf's
// (pdfium's), in UTF-16 as QPdfDocument::getAllText gives them; the index
// keeps them in UTF-8.
//
// pdfium reports a word broken at a line end with U+FFFE in place of the
// hyphen and no line end ("Sicher\uFFFEheitslücken"); other sources give
// the hyphen and the line end ("Sicher-\r\nheitslücken"). Both are read the
// same way:
//   - a capital after the break keeps the hyphen: "Windows-Programme"
//     (unless capitals stand on both sides: "DIS-" / "TRIBUTE" is unclear);
//   - "und", "oder", "bzw." or "sowie" after it keeps the hyphen and a
//     blank: "Gewerbe- und Industriegebieten";
//   - a small letter after it is unclear (a hyphenated word or a compound
//     with a hyphen): the word is shown joined, "Sicherheitslücken", and
//     its hyphenated spelling is kept as a variant that matches too.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

namespace perimax::search {

// Simple case folding (Unicode's, as QChar::toCaseFolded has it) of the
// letters whose folded form takes as many bytes in UTF-8 (and so as many
// units in UTF-16): positions found in folded text hold for the text.
// "Ä" → "ä"; "ß" stays; "ẞ" stays (its small letter is one byte shorter).
// Letters that came after Unicode 6.1 stay too: SQLite's index does not
// fold them.
char32_t foldCodePoint(char32_t c);
QString foldCase(QStringView text);
// The same for UTF-8, into a buffer that is reused; bytes that are no valid
// UTF-8 are copied as they are.
void foldCaseUtf8Into(std::string_view utf8, std::string& out);

// Blanks: white space of any kind and control characters. A run of them is
// one blank; at the start and the end of a text, none.
bool isBlank(char32_t c);

// A text without the spaces and line breaks at its ends: the only blanks
// left in a text once normalised (see below).
std::string_view trimmed(std::string_view text);

// Whether a byte continues a UTF-8 sequence.
constexpr bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}
// Bytes of the UTF-8 sequence starting at text[i], clipped to the text; a
// byte that starts no whole sequence counts alone.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);

// A text as typed for finding: NFC, soft hyphens dropped, blanks collapsed
// and trimmed, folded.
QString normaliseTerm(QStringView term);

// A page text as shown and compared: NFC, blanks collapsed and trimmed,
// soft hyphens dropped, words broken at line ends put together (see above).
struct NormalisedText {
    // The other spelling of a word broken at a line end where it is unclear
    // whether the hyphen belongs to it.
    struct Variant {
        qsizetype begin = 0; // the word in `text`
        qsizetype end = 0;
        QString text; // the word with the hyphen: "Sicher-heitslücken"
        std::vector<qsizetype> rawBegin; // as for the text below
        std::vector<qsizetype> rawEnd;
    };

    QString text;
    // For each unit of `text`, the units of the raw text it stands for:
    // [rawBegin[i], rawEnd[i]). A blank stands for the first of the blanks
    // it replaces; a hyphen kept at a line end for U+FFFE or the hyphen.
    std::vector<qsizetype> rawBegin;
    std::vector<qsizetype> rawEnd;
    // Where each line of the raw text begins in `text` (a line that ends in
    // a broken word goes on with the next); the first is 0.
    std::vector<qsizetype> lineStarts;
    std::vector<Variant> variants;
};

// `withOrigin` false leaves rawBegin and rawEnd empty (the index needs no
// way back to the raw text).
NormalisedText normaliseText(const QString& raw, bool withOrigin = true);

// Where folded terms occur in a normalised text (made with its origin), its
// variants included: ranges in the raw text [begin, end), sorted,
// overlapping ones merged. Empty terms are skipped.
struct RawRange {
    qsizetype begin = 0;
    qsizetype end = 0;
    bool operator==(const RawRange&) const = default;
};
std::vector<RawRange> findInNormalisedText(const NormalisedText& text,
                                           const QStringList& foldedTerms);

// ----------------------------------------------------------------- UTF-8
// The index keeps a page as its text in UTF-8, followed by its variants,
// each as kVariantMark, the byte offset of the word in the text, kVariantText
// and the hyphenated word. Neither mark is a character a page text or a
// query can hold (control characters are blanks).
inline constexpr char kVariantMark = '\x1F';
inline constexpr char kVariantText = '\x1E';

std::string indexText(const NormalisedText& text);
// UTF-8 offsets of ascending positions in `text`.
std::vector<std::size_t> utf8Offsets(QStringView text, const std::vector<qsizetype>& positions);
// The text of a page as the index keeps it, without the variants: what a
// snippet shows.
std::string_view shownText(std::string_view indexText);

struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const ByteRange&) const = default;
};
// All occurrences of one folded term in a folded index text, as ranges of
// its shown text; appended to `out` unsorted. False when there is none.
bool findTermUtf8(std::string_view foldedTerm, std::string_view foldedIndexText,
                  std::vector<ByteRange>& out);

} // namespace perimax::search
