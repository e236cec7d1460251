#include "search/text_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include <QTextBoundaryFinder>

namespace perimax::search {
namespace {

using u8 = unsigned char;

int utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

bool isContinuation(u8 b)
{
    return (b & 0xC0) == 0x80;
}

// Bytes a UTF-16 unit takes in UTF-8 (a surrogate pair: four in all).
int utf8Bytes(char16_t unit)
{
    if (unit < 0x80)
        return 1;
    if (unit < 0x800)
        return 2;
    if (QChar::isHighSurrogate(unit))
        return 4;
    return QChar::isLowSurrogate(unit) ? 0 : 3;
}

char32_t codePointAt(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1].unicode());
    return c;
}

// The code point that ends at text[i] (its last unit).
char32_t codePointBefore(QStringView text, qsizetype end)
{
    const char16_t c = text[end - 1].unicode();
    if (QChar::isLowSurrogate(c) && end >= 2 && text[end - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[end - 2].unicode(), c);
    return c;
}

bool isLineEnd(char16_t c)
{
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

// pdfium's mark for a hyphen at a line end that it joined to the next line.
constexpr char16_t kJoinedHyphen = 0xFFFE;
constexpr char16_t kSoftHyphen = 0x00AD;

bool isHyphen(char16_t c)
{
    return c == '-' || c == 0x2010 || c == 0x2011;
}

bool isWordChar(char32_t c)
{
    return QChar::isLetterOrNumber(c);
}

// Words before which a hyphen at a line end stands for a word left out
// ("Gewerbe- und Industriegebiete"). "bzw" needs its full stop.
constexpr std::array<std::u16string_view, 4> kConjunctions{u"und", u"oder", u"sowie", u"bzw."};

bool conjunctionAt(QStringView text, qsizetype i)
{
    for (const std::u16string_view word : kConjunctions) {
        const auto n = static_cast<qsizetype>(word.size());
        if (text.size() - i < n || text.mid(i, n) != QStringView(word.data(), n))
            continue;
        if (word.back() == '.' || i + n == text.size() || !isWordChar(codePointAt(text, i + n)))
            return true;
    }
    return false;
}

// The raw text in NFC, with the raw units each of its units comes from.
struct Composed {
    QString text;
    std::vector<qsizetype> begin; // empty: the same as the raw text
    std::vector<qsizetype> end;
};

// The combining mark a spacing accent stands for; 0 for other characters.
char16_t combiningMarkOf(char16_t c)
{
    switch (c) {
    case 0x00A8:
        return 0x0308; // ¨
    case 0x00B4:
        return 0x0301; // ´
    case 0x0060:
        return 0x0300; // `
    case 0x02C6:
        return 0x0302; // ˆ
    case 0x02C7:
        return 0x030C; // ˇ
    case 0x02DC:
        return 0x0303; // ˜
    case 0x02DA:
        return 0x030A; // ˚
    default:
        return 0;
    }
}

// A letter and an accent as one composed letter; 0 when Unicode has none.
// "`" is also typed as a quotation mark ("`Wort'"): it takes vowels only.
char16_t composedLetter(char16_t letter, char16_t accent)
{
    const char16_t mark = combiningMarkOf(accent);
    if (mark == 0 || !QChar::isLetter(letter))
        return 0;
    if (accent == 0x0060 && !QStringView(u"aeiouAEIOU").contains(QChar(letter)))
        return 0;
    const char16_t pair[2] = {letter, mark};
    const QString composed = QString::fromUtf16(pair, 2).normalized(QString::NormalizationForm_C);
    return composed.size() == 1 ? composed[0].unicode() : 0;
}

// Typesetting that draws an accent apart from its letter (TeX's \"u, some
// older typesetting) gives the accent as a character of its own, before
// the letter ("zur¨uck") or after it: the pair is the composed letter.
// Each unit of the result maps to the raw units it comes from.
Composed joinSpacingAccents(const QString& raw)
{
    Composed out;
    // Most pages have none: a cheap look first (the accents are ` and
    // above U+00A7).
    const auto hasAccent = std::any_of(raw.begin(), raw.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == 0x0060 || (u >= 0x00A8 && combiningMarkOf(u) != 0);
    });
    if (!hasAccent) {
        out.text = raw;
        return out;
    }
    out.text.reserve(raw.size());
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = raw[i].unicode();
        qsizetype to = i + 1;
        char16_t put = c;
        if (combiningMarkOf(c) != 0) {
            // Before its letter first, as TeX puts it; else after one.
            if (i + 1 < n && composedLetter(raw[i + 1].unicode(), c) != 0) {
                put = composedLetter(raw[i + 1].unicode(), c);
                to = i + 2;
            }
        } else if (i + 1 < n && combiningMarkOf(raw[i + 1].unicode()) != 0 &&
                   composedLetter(c, raw[i + 1].unicode()) != 0 &&
                   !(i + 2 < n && composedLetter(raw[i + 2].unicode(), raw[i + 1].unicode()))) {
            put = composedLetter(c, raw[i + 1].unicode());
            to = i + 2;
        }
        out.text += QChar(put);
        out.begin.push_back(i);
        out.end.push_back(to);
        i = to - 1;
    }
    return out;
}

Composed compose(const QString& input)
{
    Composed out;
    // Spacing accents first: the pieces below then map back through them.
    Composed joined = joinSpacingAccents(input);
    const QString& raw = joined.text;
    const auto chain = [&joined](Composed& c) {
        if (joined.begin.empty())
            return;
        if (c.begin.empty()) {
            c.begin = joined.begin;
            c.end = joined.end;
            return;
        }
        for (std::size_t k = 0; k < c.begin.size(); ++k) {
            c.begin[k] = joined.begin[static_cast<std::size_t>(c.begin[k])];
            c.end[k] = joined.end[static_cast<std::size_t>(c.end[k] - 1)];
        }
    };
    out.text = raw.normalized(QString::NormalizationForm_C);
    if (out.text == raw) {
        chain(out);
        return out;
    }
    // Composed piece by piece: no character is composed across the end of
    // a grapheme cluster, and each piece maps to the cluster.
    out.text.clear();
    out.text.reserve(raw.size());
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, raw);
    qsizetype from = 0;
    for (qsizetype to = clusters.toNextBoundary(); to > 0;
         from = to, to = clusters.toNextBoundary()) {
        const QStringView piece = QStringView(raw).mid(from, to - from);
        if (piece.size() == 1 && piece[0].unicode() < 0x300)
            out.text += piece[0];
        else
            out.text += piece.toString().normalized(QString::NormalizationForm_C);
        out.begin.resize(static_cast<std::size_t>(out.text.size()), from);
        out.end.resize(static_cast<std::size_t>(out.text.size()), to);
    }
    chain(out);
    return out;
}

class Normaliser {
public:
    Normaliser(const QString& raw, bool withOrigin)
        : composed_(compose(raw)), withOrigin_(withOrigin)
    {
        const qsizetype n = composed_.text.size();
        out_.text.reserve(n);
        if (withOrigin_) {
            out_.rawBegin.reserve(static_cast<std::size_t>(n));
            out_.rawEnd.reserve(static_cast<std::size_t>(n));
        }
        out_.lineStarts.push_back(0);
    }

    NormalisedText run()
    {
        const QStringView text = composed_.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c > 0x20 && c < 0x7F && c != '-' && break_ < 0 && blank_ < 0 && !softJoin_) {
                put(c, i); // the common case: a character inside a word
                hyphenAt_ = -1;
                softHyphen_ = false;
                continue;
            }
            if (isLineEnd(c))
                lineEnd(i);
            else if (c == kJoinedHyphen)
                startBreak(i);
            else if (c == kSoftHyphen)
                softHyphen_ = true;
            else if (isBlank(c))
                blank(i);
            else
                i = character(i) - 1;
        }
        if (break_ >= 0 && endsInWordChar())
            put(u'-', break_);
        makeVariants();
        return std::move(out_);
    }

private:
    qsizetype rawBegin(qsizetype i) const
    {
        return composed_.begin.empty() ? i : composed_.begin[static_cast<std::size_t>(i)];
    }
    qsizetype rawEnd(qsizetype i) const
    {
        return composed_.end.empty() ? i + 1 : composed_.end[static_cast<std::size_t>(i)];
    }

    void put(char16_t unit, qsizetype from)
    {
        out_.text += QChar(unit);
        if (withOrigin_) {
            out_.rawBegin.push_back(rawBegin(from));
            out_.rawEnd.push_back(rawEnd(from));
        }
    }

    bool endsInWordChar() const
    {
        return !out_.text.isEmpty() && isWordChar(codePointBefore(out_.text, out_.text.size()));
    }

    void lineEnd(qsizetype i)
    {
        if (break_ >= 0)
            return;
        if (softHyphen_ && endsInWordChar()) {
            softJoin_ = true; // "Ge\u00AD" / "bäude": one word, surely
            blank_ = -1;
            return;
        }
        // A hyphen kept with the line end: the same as pdfium's mark.
        const qsizetype n = out_.text.size();
        if (hyphenAt_ >= 0 && n >= 2 && isHyphen(out_.text[n - 1].unicode()) &&
            isWordChar(codePointBefore(out_.text, n - 1))) {
            out_.text.chop(1);
            if (withOrigin_) {
                out_.rawBegin.pop_back();
                out_.rawEnd.pop_back();
            }
            break_ = hyphenAt_;
            blank_ = -1;
            return;
        }
        if (blank_ < 0)
            blank_ = i;
        newLine_ = true;
    }

    void startBreak(qsizetype i)
    {
        if (break_ >= 0 || out_.text.isEmpty())
            return;
        break_ = i;
        blank_ = -1;
        newLine_ = false;
    }

    void blank(qsizetype i)
    {
        if (break_ < 0 && blank_ < 0)
            blank_ = i;
    }

    // A character that is no blank at composed_.text[i]; where the next one
    // begins.
    qsizetype character(qsizetype i)
    {
        const QStringView text = composed_.text;
        const char32_t c = codePointAt(text, i);
        const qsizetype next = i + (c > 0xFFFF ? 2 : 1);
        if (break_ >= 0)
            resolveBreak(i, c);
        else if (softJoin_)
            ; // joined without anything between
        else if (blank_ >= 0 && !out_.text.isEmpty()) {
            put(u' ', blank_);
            if (newLine_)
                out_.lineStarts.push_back(out_.text.size());
        }
        break_ = -1;
        blank_ = -1;
        newLine_ = false;
        softHyphen_ = false;
        softJoin_ = false;
        hyphenAt_ = -1;
        for (qsizetype k = i; k < next; ++k)
            put(text[k].unicode(), k);
        // "-" right before a line end (blanks between allowed) may be a break.
        if (isHyphen(text[i].unicode()))
            hyphenAt_ = i;
        return next;
    }

    // The word broken at a line end at break_ goes on with c at i.
    void resolveBreak(qsizetype i, char32_t c)
    {
        const qsizetype hyphen = break_;
        if (!endsInWordChar()) {
            put(u'-', hyphen);
            put(u' ', hyphen);
        } else if ((QChar::isUpper(c) || QChar::isTitleCase(c)) && !inCapitals(i, c)) {
            put(u'-', hyphen); // "Windows-Programme"
        } else if (QChar::isLetter(c)) {
            if (conjunctionAt(composed_.text, i)) {
                put(u'-', hyphen);
                put(u' ', hyphen);
            } else {
                breaks_.push_back({out_.text.size(), hyphen});
            }
        } else if (QChar::isDigit(c)) {
            put(u'-', hyphen); // "§§ 12-14"
        } else {
            put(u'-', hyphen);
            put(u' ', hyphen);
        }
    }

    // A word in capitals on both sides of the break ("DIS-" / "TRIBUTE") is
    // as unclear as one in small letters.
    bool inCapitals(qsizetype i, char32_t c) const
    {
        const QStringView text = composed_.text;
        const qsizetype next = i + (c > 0xFFFF ? 2 : 1);
        return QChar::isUpper(codePointBefore(out_.text, out_.text.size())) && next < text.size() &&
            QChar::isUpper(codePointAt(text, next));
    }

    // The hyphenated spelling of each word joined at an unclear break.
    void makeVariants()
    {
        const QString& text = out_.text;
        for (const auto& [at, hyphen] : breaks_) {
            NormalisedText::Variant v;
            v.begin = at;
            while (v.begin > 0 && text[v.begin - 1] != QLatin1Char(' '))
                --v.begin;
            v.end = at;
            while (v.end < text.size() && text[v.end] != QLatin1Char(' '))
                ++v.end;
            v.text = text.mid(v.begin, at - v.begin) + QLatin1Char('-') + text.mid(at, v.end - at);
            if (withOrigin_) {
                const auto b = static_cast<std::size_t>(v.begin), a = static_cast<std::size_t>(at),
                           e = static_cast<std::size_t>(v.end);
                v.rawBegin.assign(out_.rawBegin.begin() + b, out_.rawBegin.begin() + a);
                v.rawEnd.assign(out_.rawEnd.begin() + b, out_.rawEnd.begin() + a);
                v.rawBegin.push_back(rawBegin(hyphen));
                v.rawEnd.push_back(rawEnd(hyphen));
                v.rawBegin.insert(v.rawBegin.end(), out_.rawBegin.begin() + a,
                                  out_.rawBegin.begin() + e);
                v.rawEnd.insert(v.rawEnd.end(), out_.rawEnd.begin() + a, out_.rawEnd.begin() + e);
            }
            out_.variants.push_back(std::move(v));
        }
    }

    Composed composed_;
    bool withOrigin_;
    NormalisedText out_;
    qsizetype blank_ = -1; // the first blank of a run not yet written
    bool newLine_ = false; // the run holds a line end
    qsizetype break_ = -1; // the hyphen of a word broken at a line end
    qsizetype hyphenAt_ = -1; // a hyphen just written
    bool softHyphen_ = false; // a soft hyphen since the last character
    bool softJoin_ = false; // a soft hyphen at a line end
    std::vector<std::pair<qsizetype, qsizetype>> breaks_; // unclear: where in out_.text, the hyphen
};

void addRange(std::vector<RawRange>& out, qsizetype begin, qsizetype end)
{
    out.push_back({begin, end});
}

// Folds the letter whose UTF-8 sequence starts at s[at] into d[at], when
// it is a whole sequence.
void foldLetter(const u8* s, u8* d, std::size_t at, std::size_t n)
{
    const u8 b = s[at];
    const std::size_t len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : 0;
    if (len == 0 || at + len > n)
        return;
    char32_t c = b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        if (!isContinuation(s[at + k]))
            return;
        c = (c << 6) | (s[at + k] & 0x3F);
    }
    if (static_cast<std::size_t>(utf8Length(c)) != len)
        return; // overlong
    const char32_t f = foldCodePoint(c);
    if (f == c)
        return;
    for (std::size_t k = 1; k < len; ++k)
        d[at + k] = static_cast<u8>(0x80 | ((f >> (6 * (len - 1 - k))) & 0x3F));
    d[at] = static_cast<u8>((0xFF00 >> len) | (f >> (6 * (len - 1))));
}

} // namespace

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t i)
{
    const u8 b = static_cast<u8>(text[i]);
    std::size_t n = b < 0x80 ? 1
        : (b >> 5) == 0x6    ? 2
        : (b >> 4) == 0xE    ? 3
        : (b >> 3) == 0x1E   ? 4
                             : 1;
    n = std::min(n, text.size() - i);
    for (std::size_t k = 1; k < n; ++k) {
        if (!isContinuation(static_cast<u8>(text[i + k])))
            return k;
    }
    return n;
}

char32_t foldCodePoint(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // SQLite's trigram tokenizer folds by the tables of Unicode 6.1; a letter
    // it leaves alone must stay so here, or the index would miss its pages.
    if (QChar::unicodeVersion(c) > QChar::Unicode_6_1)
        return c;
    const char32_t f = QChar::toCaseFolded(c);
    return utf8Length(f) == utf8Length(c) ? f : c;
}

QString foldCase(QStringView text)
{
    QString out = text.toString();
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char32_t c = codePointAt(out, i);
        if (c > 0xFFFF) {
            const char32_t f = foldCodePoint(c);
            d[i] = QChar::highSurrogate(f);
            d[i + 1] = QChar::lowSurrogate(f);
            ++i;
        } else {
            d[i] = static_cast<char16_t>(foldCodePoint(c));
        }
    }
    return out;
}

void foldCaseUtf8Into(std::string_view utf8, std::string& out)
{
    out.resize(utf8.size());
    const auto* s = reinterpret_cast<const u8*>(utf8.data());
    auto* d = reinterpret_cast<u8*>(out.data());
    const std::size_t n = utf8.size();
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

    // First 'A'..'Z', eight bytes at a time: bit 0x20 for each byte below
    // 0x80 that lies in the range (computed on seven bits, so no carry
    // crosses a byte).
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s + i, 8);
        const std::uint64_t x = w & kLow7;
        const std::uint64_t atLeastA = x + 0x3F3F3F3F3F3F3F3FULL; // high bit: byte >= 'A'
        const std::uint64_t pastZ = x + 0x2525252525252525ULL; // high bit: byte > 'Z'
        w |= ((atLeastA & ~pastZ & ~w) & kHigh) >> 2;
        std::memcpy(d + i, &w, 8);
    }
    for (; i < n; ++i)
        d[i] = (s[i] >= 'A' && s[i] <= 'Z') ? static_cast<u8>(s[i] + 32) : s[i];

    // Then the longer letters, found by their lead bytes (0xC0 and up).
    auto foldAt = [&](std::size_t at) {
        const u8 b = s[at];
        if (b == 0xC3) { // Latin-1, most of what is not ASCII here: À..Þ but ×
            if (at + 1 < n && s[at + 1] >= 0x80 && s[at + 1] <= 0x9E && s[at + 1] != 0x97)
                d[at + 1] = static_cast<u8>(s[at + 1] + 0x20);
            return;
        }
        // No case: Latin-1 signs but µ, general punctuation ("§", "„", "–").
        if ((b == 0xC2 && at + 1 < n && s[at + 1] != 0xB5) ||
            (b == 0xE2 && at + 1 < n && s[at + 1] == 0x80))
            return;
        foldLetter(s, d, at, n);
    };
    for (i = 0; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s + i, 8);
        for (std::uint64_t lead = w & (w << 1) & kHigh; lead != 0; lead &= lead - 1)
            foldAt(i + static_cast<std::size_t>(std::countr_zero(lead) / 8));
    }
    for (; i < n; ++i) {
        if (s[i] >= 0xC0)
            foldAt(i);
    }
}

bool isBlank(char32_t c)
{
    return c <= 0x20 || (c >= 0x7F && c <= 0x9F) || QChar::isSpace(c);
}

QString normaliseTerm(QStringView term)
{
    const QString composed = compose(term.toString()).text;
    QString out;
    out.reserve(composed.size());
    bool blank = false;
    for (const QChar c : composed) {
        if (c.unicode() == kSoftHyphen || c.unicode() == kJoinedHyphen)
            continue;
        if (isBlank(c.unicode())) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return foldCase(out);
}

NormalisedText normaliseText(const QString& raw, bool withOrigin)
{
    return Normaliser(raw, withOrigin).run();
}

std::vector<RawRange> findInNormalisedText(const NormalisedText& text,
                                           const QStringList& foldedTerms)
{
    std::vector<RawRange> found;
    auto search = [&](const QString& in, const std::vector<qsizetype>& begin,
                      const std::vector<qsizetype>& end) {
        const QString folded = foldCase(in);
        for (const QString& term : foldedTerms) {
            if (term.isEmpty())
                continue;
            for (qsizetype at = folded.indexOf(term); at >= 0;
                 at = folded.indexOf(term, at + term.size()))
                addRange(found, begin[static_cast<std::size_t>(at)],
                         end[static_cast<std::size_t>(at + term.size() - 1)]);
        }
    };
    search(text.text, text.rawBegin, text.rawEnd);
    for (const NormalisedText::Variant& v : text.variants)
        search(v.text, v.rawBegin, v.rawEnd);

    std::sort(found.begin(), found.end(),
              [](const RawRange& a, const RawRange& b) { return a.begin < b.begin; });
    std::vector<RawRange> merged;
    for (const RawRange& r : found) {
        if (!merged.empty() && r.begin < merged.back().end)
            merged.back().end = std::max(merged.back().end, r.end);
        else
            merged.push_back(r);
    }
    return merged;
}

std::string indexText(const NormalisedText& text)
{
    std::string out = text.text.toStdString();
    if (text.variants.empty())
        return out;
    std::vector<qsizetype> begins;
    for (const NormalisedText::Variant& v : text.variants)
        begins.push_back(v.begin);
    std::sort(begins.begin(), begins.end());
    const std::vector<std::size_t> offsets = utf8Offsets(text.text, begins);
    for (const NormalisedText::Variant& v : text.variants) {
        const auto k = std::lower_bound(begins.begin(), begins.end(), v.begin) - begins.begin();
        out += kVariantMark;
        out += std::to_string(offsets[static_cast<std::size_t>(k)]);
        out += kVariantText;
        out += v.text.toStdString();
    }
    return out;
}

std::vector<std::size_t> utf8Offsets(QStringView text, const std::vector<qsizetype>& positions)
{
    std::vector<std::size_t> out;
    out.reserve(positions.size());
    std::size_t bytes = 0;
    qsizetype at = 0;
    for (const qsizetype p : positions) {
        for (; at < p; ++at)
            bytes += static_cast<std::size_t>(utf8Bytes(text[at].unicode()));
        out.push_back(bytes);
    }
    return out;
}

std::string_view shownText(std::string_view indexText)
{
    return indexText.substr(0, indexText.find(kVariantMark));
}

bool findTermUtf8(std::string_view term, std::string_view indexText, std::vector<ByteRange>& out)
{
    if (term.empty())
        return false;
    const std::string_view shown = shownText(indexText);
    bool found = false;
    for (std::size_t at = shown.find(term); at != std::string_view::npos;
         at = shown.find(term, at + term.size())) {
        out.push_back({at, at + term.size()});
        found = true;
    }
    // The variants: only matches that take in the hyphen are new.
    for (std::size_t mark = shown.size(); mark < indexText.size();) {
        const std::size_t textMark = indexText.find(kVariantText, mark);
        if (textMark == std::string_view::npos)
            break;
        std::size_t begin = 0;
        std::from_chars(indexText.data() + mark + 1, indexText.data() + textMark, begin);
        const std::size_t next = std::min(indexText.find(kVariantMark, textMark), indexText.size());
        const std::string_view word = indexText.substr(textMark + 1, next - textMark - 1);
        mark = next;
        if (word.size() < term.size() || begin > shown.size())
            continue;
        const std::string_view joined = shown.substr(begin, word.size() - 1);
        const std::size_t hyphen =
            std::mismatch(word.begin(), word.end(), joined.begin(), joined.end()).first -
            word.begin();
        for (std::size_t at = word.find(term); at != std::string_view::npos;
             at = word.find(term, at + 1)) {
            if (at <= hyphen && hyphen < at + term.size()) {
                out.push_back({begin + at, begin + at + term.size() - 1});
                found = true;
            }
        }
    }
    return found;
}

} // namespace perimax::search
