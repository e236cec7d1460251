#include "search/key_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "search/query.h"
#include "search/word_forms.h"

namespace perimax::search {
namespace {

// ------------------------------------------------------------ tokens

enum class TokenKind { Word, Number, Symbol };

struct Token {
    qsizetype begin = 0;
    qsizetype end = 0;
    TokenKind kind = TokenKind::Symbol;
    bool blankBefore = false; // blanks between it and the token before
    bool lineBefore = false; // a line break among them
};

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

std::vector<Token> tokenize(QStringView text)
{
    std::vector<Token> out;
    const qsizetype n = text.size();
    bool blank = false;
    bool line = false;
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c.isSpace()) {
            blank = true;
            line = line || c == u'\n' || c == u'\r';
            ++i;
            continue;
        }
        Token t{i, i, TokenKind::Symbol, blank, line};
        if (isAsciiDigit(c)) {
            // Digits, and a period or comma between digits: "1.000", "0,4",
            // "31.12.2019" (read whole, then refused as a number).
            t.kind = TokenKind::Number;
            ++i;
            while (
                i < n &&
                (isAsciiDigit(text[i]) ||
                 ((text[i] == u'.' || text[i] == u',') && i + 1 < n && isAsciiDigit(text[i + 1]))))
                ++i;
        } else if (c.isLetter()) {
            // Letters, marks and figures after them: "m²", "m2", "F90".
            t.kind = TokenKind::Word;
            ++i;
            while (i < n && (text[i].isLetterOrNumber() || text[i].isMark()))
                ++i;
        } else {
            ++i;
        }
        t.end = i;
        out.push_back(t);
        blank = false;
        line = false;
    }
    return out;
}

// A number as German texts write it: "3", "0,4", "1.000", "1.000,5"; none
// for dates and numbers of another form ("31.12.2019", "1.5").
std::optional<double> germanNumber(QStringView s)
{
    const qsizetype comma = s.indexOf(u',');
    if (comma >= 0 && s.indexOf(u',', comma + 1) >= 0)
        return std::nullopt;
    const QStringView whole = comma >= 0 ? s.left(comma) : s;
    if (whole.contains(u'.')) {
        // Groups of three after the first: thousands.
        const qsizetype first = whole.indexOf(u'.');
        if (first < 1 || first > 3 || (whole.size() - first) % 4 != 0)
            return std::nullopt;
        for (qsizetype i = first; i < whole.size(); i += 4)
            if (whole[i] != u'.')
                return std::nullopt;
    }
    // The digits as one whole number over a power of ten: exact for the
    // numbers codes write, and 4 / 10 is the double nearest 0,4.
    double digits = 0;
    double scale = 1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!isAsciiDigit(s[i]))
            continue;
        digits = digits * 10 + (s[i].unicode() - u'0');
        if (comma >= 0 && i > comma)
            scale *= 10;
    }
    return digits / scale;
}

// -------------------------------------------------------------- words

// The words that name something numbered after them: "§ 6", "Abs. 2",
// "DIN 4102", "Gebäudeklasse 3".
bool isReferenceWord(const QString& folded)
{
    static const std::array<QStringView, 40> kWords{
        u"abs",           u"absatz",         u"absätze",   u"absätzen", u"nr",   u"nrn",
        u"nummer",        u"nummern",        u"art",       u"artikel",  u"satz", u"sätze",
        u"sätzen",        u"halbsatz",       u"hs",        u"din",      u"en",   u"iso",
        u"vdi",           u"anlage",         u"anlagen",   u"anhang",   u"teil", u"abschnitt",
        u"kapitel",       u"buchst",         u"buchstabe", u"ziffer",   u"ziff", u"s",
        u"seite",         u"bgbl",           u"gvbl",      u"gbl",      u"jahr", u"klasse",
        u"gebäudeklasse", u"gebäudeklassen", u"paragraf",  u"paragraph"};
    return std::find(kWords.begin(), kWords.end(), folded) != kWords.end();
}

// Words a period after which ends no sentence.
bool isAbbreviation(const QString& folded)
{
    static const std::array<QStringView, 38> kWords{
        u"abs",  u"nr",  u"nrn",    u"art",    u"bzw",     u"ca",     u"vgl",  u"ggf",
        u"gem",  u"lit", u"buchst", u"ziff",   u"evtl",    u"inkl",   u"max",  u"min",
        u"mind", u"sog", u"insb",   u"insbes", u"einschl", u"entspr", u"bzgl", u"bgbl",
        u"gvbl", u"gbl", u"anh",    u"anl",    u"abschn",  u"kap",    u"hs",   u"halbs",
        u"rdnr", u"rn",  u"zzgl",   u"usw",    u"allg",    u"sonst"};
    return std::find(kWords.begin(), kWords.end(), folded) != kWords.end();
}

// Small counts in words; "ein" and its forms are mostly an article and
// count only where a rate or a quantifier says so.
int numberWord(QStringView word)
{
    // Read for every word of a text: no copy, and most words are refused
    // by their length and first two letters.
    static const std::array<QStringView, 17> kWords{
        u"ein",  u"eine",  u"einen",  u"einem", u"einer", u"eines", u"zwei", u"drei", u"vier",
        u"fünf", u"sechs", u"sieben", u"acht",  u"neun",  u"zehn",  u"elf",  u"zwölf"};
    if (word.size() < 3 || word.size() > 6)
        return 0;
    const QChar first = word[0].toLower();
    const QChar second = word[1];
    for (std::size_t i = 0; i < kWords.size(); ++i) {
        const QStringView w = kWords[i];
        if (w.size() == word.size() && w[0] == first && w[1] == second &&
            word.compare(w, Qt::CaseInsensitive) == 0)
            return i < 6 ? 1 : static_cast<int>(i) - 4;
    }
    return 0;
}

bool isQuantifier(const QString& folded)
{
    static const std::array<QStringView, 13> kWords{
        u"mindestens", u"höchstens", u"wenigstens", u"nur",   u"genau", u"jeweils", u"je",
        u"jede",       u"jeder",     u"jedem",      u"jeden", u"jedes", u"pro"};
    return std::find(kWords.begin(), kWords.end(), folded) != kWords.end();
}

// Nouns that are counted: singular and plural. A compound counts as its
// last part ("Fahrradabstellplätze", "Vollgeschossen", "Wohneinheit").
struct CountedNoun {
    QStringView singular;
    QStringView plural;
};
constexpr std::array<CountedNoun, 24> kCountedNouns{{
    {u"Stellplatz", u"Stellplätze"},
    {u"Abstellplatz", u"Abstellplätze"},
    {u"Platz", u"Plätze"},
    {u"Wohnung", u"Wohnungen"},
    {u"Geschoss", u"Geschosse"},
    {u"Rettungsweg", u"Rettungswege"},
    {u"Treppe", u"Treppen"},
    {u"Ausgang", u"Ausgänge"},
    {u"Aufzug", u"Aufzüge"},
    {u"Stufe", u"Stufen"},
    {u"Person", u"Personen"},
    {u"Besucher", u"Besucher"},
    {u"Bett", u"Betten"},
    {u"Einheit", u"Einheiten"},
    {u"Raum", u"Räume"},
    {u"Fahrrad", u"Fahrräder"},
    {u"Kind", u"Kinder"},
    {u"Tag", u"Tage"},
    {u"Woche", u"Wochen"},
    {u"Monat", u"Monate"},
    {u"Jahr", u"Jahre"},
    {u"Stockwerk", u"Stockwerke"},
    {u"Feuerstätte", u"Feuerstätten"},
    {u"Toilette", u"Toiletten"},
}};

std::string stemOf(QStringView word)
{
    return stemWord(word.toString().toCaseFolded().toStdString());
}

const std::vector<std::string>& countedStems()
{
    static const std::vector<std::string> stems = [] {
        std::vector<std::string> out;
        for (const CountedNoun& noun : kCountedNouns)
            out.push_back(stemOf(noun.singular));
        return out;
    }();
    return stems;
}

// Letters a word's stem spells a letter of the word with ("ß" → "ss").
qsizetype stemLength(QChar c)
{
    return c == u'ß' ? 2 : 1;
}

struct CountedMatch {
    const CountedNoun* noun = nullptr;
    QString prefix; // the compound's first part as written: "Fahrrad"
};

// The counted noun a word is, by the longest last part its stem ends with.
std::optional<CountedMatch> countedNoun(QStringView word)
{
    if (word.isEmpty() || !word[0].isUpper())
        return std::nullopt;
    const std::string stem = stemOf(word);
    const std::vector<std::string>& stems = countedStems();
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < stems.size(); ++i) {
        if (stem.size() >= stems[i].size() &&
            std::string_view(stem).substr(stem.size() - stems[i].size()) == stems[i] &&
            (!best || stems[i].size() > stems[*best].size()))
            best = i;
    }
    if (!best)
        return std::nullopt;
    // The prefix in the word's own letters: as many as the stem has before
    // the noun's (stems spell umlauts with one letter, "ß" with two).
    const qsizetype prefixInStem =
        QString::fromStdString(stem).size() - QString::fromStdString(stems[*best]).size();
    qsizetype letters = 0;
    qsizetype k = 0;
    while (k < word.size() && letters < prefixInStem)
        letters += stemLength(word[k++]);
    return CountedMatch{&kCountedNouns[*best], word.left(k).toString()};
}

QString withPrefix(const QString& prefix, QStringView noun)
{
    return prefix.isEmpty() ? noun.toString() : prefix + noun.toString().toLower();
}

// ----------------------------------------------------------- the scan

class Scanner {
public:
    explicit Scanner(QStringView text) : text_(text), tokens_(tokenize(text)) { }

    std::vector<KeyFigure> figures();

private:
    struct Unit {
        qsizetype end = 0; // of the figure's text
        QString unit;
        double factor = 1;
    };

    QStringView textOf(std::size_t i) const
    {
        return text_.mid(tokens_[i].begin, tokens_[i].end - tokens_[i].begin);
    }
    QString folded(std::size_t i) const { return textOf(i).toString().toCaseFolded(); }
    bool isSymbol(std::size_t i, QChar c) const
    {
        return i < tokens_.size() && tokens_[i].kind == TokenKind::Symbol &&
            text_[tokens_[i].begin] == c;
    }
    bool isWord(std::size_t i) const
    {
        return i < tokens_.size() && tokens_[i].kind == TokenKind::Word;
    }
    bool adjacent(std::size_t i) const { return i < tokens_.size() && !tokens_[i].blankBefore; }

    // The token before i as a reader sees it: "Abs." is the word "Abs".
    std::optional<std::size_t> before(std::size_t i) const
    {
        if (i == 0)
            return std::nullopt;
        if (isSymbol(i - 1, u'.') && !tokens_[i - 1].blankBefore && i >= 2 && isWord(i - 2))
            return i - 2;
        return i - 1;
    }

    bool namesSomething(std::size_t i);
    std::optional<Unit> unitAfter(std::size_t i) const;
    std::optional<Unit> countedAfter(std::size_t i, bool one) const;
    bool endsSentence(std::size_t i) const;
    std::vector<qsizetype> sentenceStarts() const;

    QStringView text_;
    std::vector<Token> tokens_;
    std::vector<bool> reference_; // per token: a number that names something
};

// Whether the number at i names a provision, paragraph, item, standard or
// date, or is an ordinal; such numbers may be followed by a counted noun
// ("(2) Stellplätze", "Nr. 3 Geschosse") and are still no figures.
bool Scanner::namesSomething(std::size_t i)
{
    // "(2)", "(2a)", "1)".
    if (isSymbol(i + 1, u')') && adjacent(i + 1))
        return true;
    if (isWord(i + 1) && adjacent(i + 1) && textOf(i + 1).size() == 1 && isSymbol(i + 2, u')'))
        return true;
    // "1." of an enumeration or a date; "90-A", "13501-1", "1/2".
    if ((isSymbol(i + 1, u'.') || isSymbol(i + 1, u'-') || isSymbol(i + 1, u'/')) &&
        adjacent(i + 1))
        return true;
    if (i > 0 && (isSymbol(i - 1, u'-') || isSymbol(i - 1, u'/')) && adjacent(i))
        return true;
    const std::optional<std::size_t> b = before(i);
    if (!b)
        return false;
    if (isSymbol(*b, u'§'))
        return true;
    if (isWord(*b) && isReferenceWord(folded(*b)))
        return true;
    // The next of a list of such numbers: "§§ 6, 7 und 8", "Abs. 1 bis 3".
    static const std::array<QStringView, 5> kConnectors{u"und", u"oder", u"bis", u"sowie", u"bzw"};
    const bool connector = isSymbol(*b, u',') ||
        (isWord(*b) &&
         std::find(kConnectors.begin(), kConnectors.end(), folded(*b)) != kConnectors.end());
    if (connector) {
        const std::optional<std::size_t> bb = before(*b);
        return bb && tokens_[*bb].kind == TokenKind::Number && reference_[*bb];
    }
    return false;
}

// The unit, factor or counted noun after the number at i, if any.
std::optional<Scanner::Unit> Scanner::unitAfter(std::size_t i) const
{
    const std::size_t j = i + 1;
    if (j >= tokens_.size())
        return std::nullopt;
    const Token& t = tokens_[j];
    if (isSymbol(j, u'%'))
        return Unit{t.end, QStringLiteral("%"), 1};
    if (isSymbol(j, u'°'))
        return Unit{t.end, QStringLiteral("Grad"), 1};
    if (t.kind != TokenKind::Word)
        return std::nullopt;
    const QStringView raw = textOf(j);
    if (raw == u"H")
        return Unit{t.end, QStringLiteral("H"), 1};
    const QString w = folded(j);
    static const struct {
        QStringView word;
        QStringView unit;
        double factor;
    } kUnits[] = {
        {u"m", u"m", 1},
        {u"meter", u"m", 1},
        {u"metern", u"m", 1},
        {u"cm", u"m", 0.01},
        {u"zentimeter", u"m", 0.01},
        {u"zentimetern", u"m", 0.01},
        {u"mm", u"m", 0.001},
        {u"millimeter", u"m", 0.001},
        {u"millimetern", u"m", 0.001},
        {u"km", u"m", 1000},
        {u"kilometer", u"m", 1000},
        {u"kilometern", u"m", 1000},
        {u"m²", u"m²", 1},
        {u"m2", u"m²", 1},
        {u"qm", u"m²", 1},
        {u"quadratmeter", u"m²", 1},
        {u"quadratmetern", u"m²", 1},
        {u"m³", u"m³", 1},
        {u"m3", u"m³", 1},
        {u"cbm", u"m³", 1},
        {u"kubikmeter", u"m³", 1},
        {u"kubikmetern", u"m³", 1},
        {u"grad", u"Grad", 1},
        {u"prozent", u"%", 1},
        {u"minuten", u"Minuten", 1},
        {u"minute", u"Minuten", 1},
        {u"stunden", u"Stunden", 1},
        {u"stunde", u"Stunden", 1},
        {u"kw", u"kW", 1},
        {u"lux", u"Lux", 1},
    };
    for (const auto& u : kUnits)
        if (w == u.word)
            return Unit{t.end, u.unit.toString(), u.factor};
    // "30 vom Hundert", "20 v. H.", "20 v.H."
    if (w == u"vom" && isWord(j + 1) && folded(j + 1) == u"hundert")
        return Unit{tokens_[j + 1].end, QStringLiteral("%"), 1};
    if (w == u"v" && isSymbol(j + 1, u'.') && adjacent(j + 1) && isWord(j + 2) &&
        textOf(j + 2) == u"H" && isSymbol(j + 3, u'.') && adjacent(j + 3))
        return Unit{tokens_[j + 3].end, QStringLiteral("%"), 1};
    return countedAfter(i, false);
}

// A counted noun after the count at i, perhaps behind one or two adjectives,
// with what it is counted per: "2 Stellplätze je Wohnung", "zwei voneinander
// unabhängige Rettungswege". `one`: the count is "ein", which needs a rate
// or a quantifier to be a count rather than an article.
std::optional<Scanner::Unit> Scanner::countedAfter(std::size_t i, bool one) const
{
    // "ein" is mostly an article: unless a quantifier stands before it or a
    // "je" or "pro" a few words after, it counts nothing, and its noun need
    // not be looked up.
    bool quantified = !one;
    std::optional<std::size_t> k = i;
    for (int n = 0; !quantified && n < 3 && (k = before(*k)) && isWord(*k); ++n)
        quantified = isQuantifier(folded(*k));
    bool rateAhead = false;
    for (std::size_t r = i + 2; !quantified && !rateAhead && r < i + 6 && isWord(r); ++r)
        rateAhead = textOf(r) == u"je" || textOf(r) == u"pro";
    if (!quantified && !rateAhead)
        return std::nullopt;

    std::optional<CountedMatch> noun;
    std::size_t j = i + 1;
    for (int adjectives = 0; isWord(j) && !noun; ++j) {
        const QStringView w = textOf(j);
        if (w[0].isUpper())
            noun = countedNoun(w);
        else if (++adjectives > 2)
            return std::nullopt;
        if (!noun && w[0].isUpper())
            return std::nullopt;
    }
    if (!noun)
        return std::nullopt;
    const std::size_t nounIndex = j - 1;
    Unit unit{tokens_[nounIndex].end, withPrefix(noun->prefix, noun->noun->plural), 1};
    if (isWord(j) && (folded(j) == u"je" || folded(j) == u"pro") && isWord(j + 1) &&
        textOf(j + 1)[0].isUpper()) {
        const QStringView per = textOf(j + 1);
        const std::optional<CountedMatch> perNoun = countedNoun(per);
        unit.unit += QStringLiteral(" je ") +
            (perNoun ? withPrefix(perNoun->prefix, perNoun->noun->singular) : per.toString());
        unit.end = tokens_[j + 1].end;
    } else if (!quantified) {
        return std::nullopt; // the "je" belongs to something else
    }
    return unit;
}

// Whether the period, "!" or "?" at i ends a sentence.
bool Scanner::endsSentence(std::size_t i) const
{
    const QChar c = text_[tokens_[i].begin];
    const std::size_t next = i + 1;
    if (next < tokens_.size() && !tokens_[next].blankBefore)
        return false; // "v.H.", "z.B."
    if (c != u'.')
        return true;
    if (isWord(next) && textOf(next)[0].isLower())
        return false;
    if (i == 0 || tokens_[i].blankBefore)
        return true;
    const std::size_t p = i - 1;
    if (tokens_[p].kind == TokenKind::Word) {
        const QString w = folded(p);
        if (isAbbreviation(w))
            return false;
        if (textOf(p).size() == 1) {
            // "3 m." and "0,4 H." end one; "z. B.", "S." do not.
            const bool unit = (w == u"m" || textOf(p) == u"H") && p > 0 &&
                tokens_[p - 1].kind == TokenKind::Number;
            return unit;
        }
        return !(p > 0 && isSymbol(p - 1, u'.') && adjacent(p)); // "i.V.m."
    }
    if (tokens_[p].kind == TokenKind::Number) {
        // The ordinal of an enumeration: at a line's start or after ":",
        // "," or ";"; after "§ 6" or a word, the number ends the sentence.
        if (tokens_[p].lineBefore || p == 0)
            return false;
        return !(isSymbol(p - 1, u':') || isSymbol(p - 1, u',') || isSymbol(p - 1, u';'));
    }
    return true;
}

std::vector<qsizetype> Scanner::sentenceStarts() const
{
    std::vector<qsizetype> starts{0};
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        const Token& t = tokens_[i];
        if (t.kind != TokenKind::Symbol)
            continue;
        const QChar c = text_[t.begin];
        if ((c == u'.' || c == u'!' || c == u'?') && endsSentence(i)) {
            if (i + 1 < tokens_.size())
                starts.push_back(tokens_[i + 1].begin);
        } else if (c == u'(' && t.lineBefore && i + 1 < tokens_.size() &&
                   tokens_[i + 1].kind == TokenKind::Number && starts.back() != t.begin) {
            // A paragraph on a line of its own after a heading or a list.
            starts.push_back(t.begin);
        }
    }
    return starts;
}

// Blanks of any kind collapsed to one space, none at the start of `out`.
void appendCollapsed(QString& out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    QChar* write = out.data() + start;
    bool blank = start == 0 || out[start - 1] == u' ';
    for (const QChar c : text) {
        if (!c.isSpace()) {
            *write++ = c;
            blank = false;
        } else if (!blank) {
            *write++ = u' ';
            blank = true;
        }
    }
    out.truncate(write - out.constData());
}

// The length of a paragraph number that opens a sentence: "(1) ", "(2a) ".
qsizetype paragraphNumberLength(QStringView s)
{
    if (s.size() < 3 || s[0] != u'(' || !isAsciiDigit(s[1]))
        return 0;
    qsizetype i = 1;
    while (i < s.size() && isAsciiDigit(s[i]))
        ++i;
    if (i < s.size() && s[i].isLower())
        ++i;
    if (i >= s.size() || s[i] != u')')
        return 0;
    ++i;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return i;
}

std::vector<KeyFigure> Scanner::figures()
{
    std::vector<KeyFigure> out;
    reference_.assign(tokens_.size(), false);
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        const Token& t = tokens_[i];
        std::optional<double> value;
        std::optional<Unit> unit;
        if (t.kind == TokenKind::Number) {
            value = germanNumber(textOf(i));
            if (!value)
                continue;
            if (namesSomething(i)) {
                reference_[i] = true;
                continue;
            }
            unit = unitAfter(i);
        } else if (t.kind == TokenKind::Word) {
            const int count = numberWord(textOf(i));
            if (count == 0)
                continue;
            value = count;
            unit = countedAfter(i, count == 1);
        }
        if (!unit)
            continue;
        KeyFigure f;
        f.offset = t.begin;
        f.text = text_.mid(t.begin, unit->end - t.begin).toString();
        f.value = *value * unit->factor;
        f.unit = unit->unit;
        out.push_back(std::move(f));
    }
    if (out.empty())
        return out;

    // Each figure's sentence: the words before it and after it collapsed,
    // its own text as it stands. Paragraphs start with sentences that start
    // with their number.
    const std::vector<qsizetype> starts = sentenceStarts();
    std::vector<qsizetype> paragraphStarts{0};
    for (const qsizetype start : starts)
        if (start > 0 && paragraphNumberLength(text_.mid(start, 8)) > 0)
            paragraphStarts.push_back(start);
    std::ptrdiff_t lastParagraph = -1;
    QString paragraph;
    for (KeyFigure& f : out) {
        const auto it = std::upper_bound(starts.begin(), starts.end(), f.offset);
        const qsizetype begin = *(it - 1);
        const qsizetype end = it == starts.end() ? text_.size() : *it;
        // Figures of one paragraph share its text.
        const auto p = std::upper_bound(paragraphStarts.begin(), paragraphStarts.end(), f.offset);
        if (p - paragraphStarts.begin() != lastParagraph) {
            lastParagraph = p - paragraphStarts.begin();
            const qsizetype paragraphEnd = p == paragraphStarts.end() ? text_.size() : *p;
            paragraph.clear();
            appendCollapsed(paragraph, text_.mid(*(p - 1), paragraphEnd - *(p - 1)));
        }
        f.paragraph = paragraph;
        QString sentence;
        appendCollapsed(sentence, text_.mid(begin, f.offset - begin));
        const qsizetype skip = paragraphNumberLength(sentence);
        sentence.remove(0, skip);
        f.inSentence = sentence.size();
        sentence += f.text;
        const qsizetype after = f.offset + f.text.size();
        appendCollapsed(sentence, text_.mid(after, end - after));
        while (sentence.endsWith(u' '))
            sentence.chop(1);
        f.sentence = std::move(sentence);
    }
    return out;
}

// ----------------------------------------------------------- context

// Where a word stands: before the figure, after it, or elsewhere in its
// paragraph. German orders its words freely ("Garagen bis 3 m Wandhöhe",
// "Garagen mit einer Wandhöhe bis zu 3 m"), so the side counts little.
enum class Side { Before, After, Paragraph };

struct ContextWord {
    std::string stem;
    Side side = Side::Before;
    double weight = 0;
    bool noun = false;
    std::uint32_t id = 0; // the stem's in Stems
};

// Which way the words right before a figure bound it (see boundBefore).
enum class Bound { None, Lower, Upper };

struct Context {
    std::vector<ContextWord> words;
    double self = 0; // its overlap with itself
    Bound bound = Bound::None;
};

// What is left of how alike two figures are when one is bounded from below
// and the other from above ("mehr als 12 m", "bis 12 m").
constexpr double kOtherBound = 0.5;

// The other figures of a sentence stand among its words as their unit and
// value: beside "mindestens 3 m", a "0,4 H" is wholly alike to a "0,4 H"
// and in part to a "0,25 H".
constexpr char kFigureMark = '\x01';
constexpr char kValueMark = '\x02';

// Nouns name what a figure is about ("Garagen", "Einfriedungen"); verbs and
// adjectives are shared by rules about different things ("zulässig").
constexpr double kNounWeight = 1.0;
constexpr double kOtherWeight = 0.6;
// Words of the paragraph outside the figure's sentence ("Sie beträgt 0,4 H"
// says what it is about in the sentence before).
constexpr double kParagraphWeight = 0.2;

void addContext(std::vector<ContextWord>& out, QStringView part, Side side)
{
    const std::string raw = part.toString().toStdString();
    const std::string folded = foldCase(raw);
    struct Word {
        std::string stem;
        bool noun = false;
    };
    std::vector<Word> words;
    for (const auto& [b, e] : wordSpans(folded)) {
        const std::string_view w = std::string_view(folded).substr(b, e - b);
        if (isFunctionWord(w))
            continue;
        // Folding keeps byte lengths: the word's first letter as written.
        const bool noun =
            QString::fromUtf8(raw.data() + b, static_cast<qsizetype>(e - b)).front().isUpper();
        words.push_back({stemWord(w), noun});
    }
    const std::size_t n = words.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t distance = side == Side::After ? k : n - 1 - k;
        const double near = side == Side::Paragraph
            ? kParagraphWeight
            : 1.0 / (1.0 + 0.5 * static_cast<double>(distance));
        const double weight = near * (words[k].noun ? kNounWeight : kOtherWeight);
        // A word twice counts by its nearer place; a word of the sentence
        // not again for the paragraph.
        auto it = std::find_if(out.begin(), out.end(), [&](const ContextWord& c) {
            return c.stem == words[k].stem && (c.side == side || side == Side::Paragraph);
        });
        if (it == out.end())
            out.push_back({words[k].stem, side, weight, words[k].noun});
        else if (it->side == side)
            it->weight = std::max(it->weight, weight);
    }
}

// How alike two stems are: 1 when equal, else by the longest part they
// share, if it is long enough to be a word of a compound ("abstand" in
// "abstandsflach" and "grenzabstand").
double stemLikeness(const std::string& a, const std::string& b)
{
    if (a == b)
        return 1;
    if (a.starts_with(kFigureMark) || b.starts_with(kFigureMark)) {
        // Figures beside: of the same unit, alike in part.
        if (!a.starts_with(kFigureMark) || !b.starts_with(kFigureMark))
            return 0;
        return a.substr(0, a.find(kValueMark)) == b.substr(0, b.find(kValueMark)) ? 0.5 : 0;
    }
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    if (n < 5 || m < 5)
        return 0;
    std::vector<std::size_t> row(m + 1, 0);
    std::size_t longest = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        std::size_t diagonal = 0;
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t above = row[j];
            row[j] = a[i - 1] == b[j - 1] ? diagonal + 1 : 0;
            longest = std::max(longest, row[j]);
            diagonal = above;
        }
    }
    if (longest < 5)
        return 0;
    return static_cast<double>(longest) / static_cast<double>(std::max(n, m));
}

// The stems of the figures being matched, each once, and how alike two of
// them are, each pair reckoned once: every figure of one provision meets
// every figure of the other, and their words are mostly the same.
class Stems {
public:
    std::uint32_t idOf(const std::string& stem)
    {
        const auto [it, added] = ids_.try_emplace(stem, static_cast<std::uint32_t>(ids_.size()));
        return it->second;
    }
    double likeness(const ContextWord& a, const ContextWord& b)
    {
        if (a.id == b.id)
            return 1;
        const std::uint64_t key =
            (std::uint64_t{std::min(a.id, b.id)} << 32) | std::max(a.id, b.id);
        const auto [it, added] = memo_.try_emplace(key, 0.0);
        if (added)
            it->second = stemLikeness(a.stem, b.stem);
        return it->second;
    }

private:
    std::unordered_map<std::string, std::uint32_t> ids_;
    std::unordered_map<std::uint64_t, double> memo_;
};

double sideLikeness(Side a, Side b)
{
    if (a == b)
        return 1;
    if (a == Side::Paragraph || b == Side::Paragraph)
        return 0.5;
    return 0.75;
}

double overlap(const std::vector<ContextWord>& a, const std::vector<ContextWord>& b, Stems& stems)
{
    double sum = 0;
    for (const ContextWord& x : a)
        for (const ContextWord& y : b) {
            const double like = stems.likeness(x, y);
            if (like > 0)
                sum += x.weight * y.weight * like * sideLikeness(x.side, y.side);
        }
    return sum;
}

// Which way the words right before a figure bound it: "mehr als 12 m",
// "über 12 m" from below; "bis 12 m", "weniger als 12 m", "nicht mehr als
// 1,50 m" from above. Most of these are function words to the matcher,
// yet "mehr als 12 m" and "bis 12 m" are two rules.
Bound boundBefore(QStringView before)
{
    const std::string folded = foldCase(before.right(80).toString().toStdString());
    std::vector<std::string_view> words;
    for (const auto& [b, e] : wordSpans(folded))
        words.push_back(std::string_view(folded).substr(b, e - b));
    const auto last = [&](std::size_t k) {
        return words.size() >= k ? words[words.size() - k] : std::string_view();
    };
    // "bis zu": "zu" is too short to be a word here.
    const bool comparative = last(1) == "als";
    const std::string_view word = comparative ? last(2) : last(1);
    Bound bound = Bound::None;
    if (comparative) {
        if (word == "mehr" || word == "höher" || word == "größer" || word == "breiter" ||
            word == "länger")
            bound = Bound::Lower;
        else if (word == "weniger" || word == "niedriger" || word == "kleiner")
            bound = Bound::Upper;
    } else if (word == "über" || word == "ab" || word == "mindestens" || word == "wenigstens") {
        bound = Bound::Lower;
    } else if (word == "bis" || word == "unter" || word == "höchstens") {
        bound = Bound::Upper;
    }
    // "nicht mehr als", "in keinem Fall weniger als".
    static const std::array<std::string_view, 5> kNegations{"nicht", "kein", "keine", "keinem",
                                                            "keinen"};
    for (std::size_t k = comparative ? 3 : 2; bound != Bound::None && k <= 5; ++k)
        if (std::find(kNegations.begin(), kNegations.end(), last(k)) != kNegations.end()) {
            bound = bound == Bound::Lower ? Bound::Upper : Bound::Lower;
            break;
        }
    return bound;
}

std::size_t contentWordCount(QStringView text)
{
    const std::string folded = foldCase(text.toString().toStdString());
    std::size_t n = 0;
    for (const auto& [b, e] : wordSpans(folded))
        if (!isFunctionWord(std::string_view(folded).substr(b, e - b)))
            ++n;
    return n;
}

void addFigures(std::vector<ContextWord>& out, QStringView part, Side side)
{
    for (const KeyFigure& other : keyFiguresOf(part)) {
        const qsizetype end = other.offset + other.text.size();
        const std::size_t distance =
            contentWordCount(side == Side::After ? part.left(other.offset) : part.mid(end));
        std::string stem(1, kFigureMark);
        stem += other.unit.toStdString();
        stem += kValueMark;
        stem += std::to_string(other.value);
        out.push_back({std::move(stem), side, 1.0 / (1.0 + 0.5 * static_cast<double>(distance))});
    }
}

Context contextOf(const KeyFigure& f, Stems& stems)
{
    Context c;
    const QStringView s = f.sentence;
    const QStringView before = s.left(std::min(f.inSentence, s.size()));
    const QStringView after = s.mid(std::min(f.inSentence + f.text.size(), s.size()));
    addContext(c.words, before, Side::Before);
    addContext(c.words, after, Side::After);
    addFigures(c.words, before, Side::Before);
    addFigures(c.words, after, Side::After);
    c.bound = boundBefore(before);
    addContext(c.words, f.paragraph, Side::Paragraph);
    for (ContextWord& w : c.words)
        w.id = stems.idOf(w.stem);
    c.self = overlap(c.words, c.words, stems);
    return c;
}

// Whether a noun around one figure is, or shares a part with, a noun
// around the other: what a figure measures is named by a noun, and rules
// worded alike about different things share only their verbs and
// adjectives ("Flure müssen eine lichte Breite von mindestens 1 m haben").
bool shareANoun(const Context& a, const Context& b, Stems& stems)
{
    for (const ContextWord& x : a.words)
        for (const ContextWord& y : b.words)
            if (x.noun && y.noun && stems.likeness(x, y) > 0)
                return true;
    return false;
}

double likeness(const Context& a, const Context& b, Stems& stems)
{
    if (a.self <= 0 || b.self <= 0 || !shareANoun(a, b, stems))
        return 0;
    const bool otherBound = a.bound != Bound::None && b.bound != Bound::None && a.bound != b.bound;
    return std::min(1.0, overlap(a.words, b.words, stems) / std::sqrt(a.self * b.self)) *
        (otherBound ? kOtherBound : 1.0);
}

// Below this, nothing around two figures is alike enough to call them one.
constexpr double kLeastLikeness = 0.2;
// What the same value adds to how alike two figures are, in choosing
// among those alike enough.
constexpr double kSameValueBonus = 0.1;

const CountedNoun* countedUnit(QStringView unit)
{
    const CountedNoun* best = nullptr;
    for (const CountedNoun& noun : kCountedNouns)
        if (unit.endsWith(noun.plural, Qt::CaseInsensitive) &&
            (!best || noun.plural.size() > best->plural.size()))
            best = &noun;
    return best;
}

// The assignment of rows to columns with the greatest sum of scores
// (Hungarian method, O(n³)); pairs of score 0 are none.
std::vector<std::optional<std::size_t>>
bestAssignment(const std::vector<std::vector<double>>& score)
{
    const std::size_t rows = score.size();
    const std::size_t cols = rows == 0 ? 0 : score[0].size();
    const std::size_t n = std::max(rows, cols);
    const auto cost = [&](std::size_t i, std::size_t j) {
        return i < rows && j < cols ? -score[i][j] : 0.0;
    };
    // Potentials and the matching, 1-based with 0 as the free row.
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> u(n + 1, 0), v(n + 1, 0);
    std::vector<std::size_t> rowOf(n + 1, 0), way(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        rowOf[0] = i;
        std::size_t j0 = 0;
        std::vector<double> least(n + 1, inf);
        std::vector<bool> used(n + 1, false);
        do {
            used[j0] = true;
            const std::size_t i0 = rowOf[j0];
            double delta = inf;
            std::size_t j1 = 0;
            for (std::size_t j = 1; j <= n; ++j) {
                if (used[j])
                    continue;
                const double reduced = cost(i0 - 1, j - 1) - u[i0] - v[j];
                if (reduced < least[j]) {
                    least[j] = reduced;
                    way[j] = j0;
                }
                if (least[j] < delta) {
                    delta = least[j];
                    j1 = j;
                }
            }
            for (std::size_t j = 0; j <= n; ++j) {
                if (used[j]) {
                    u[rowOf[j]] += delta;
                    v[j] -= delta;
                } else {
                    least[j] -= delta;
                }
            }
            j0 = j1;
        } while (rowOf[j0] != 0);
        do {
            const std::size_t j1 = way[j0];
            rowOf[j0] = rowOf[j1];
            j0 = j1;
        } while (j0 != 0);
    }
    std::vector<std::optional<std::size_t>> out(rows);
    for (std::size_t j = 1; j <= n; ++j) {
        const std::size_t i = rowOf[j];
        if (i >= 1 && i <= rows && j <= cols && score[i - 1][j - 1] > 0)
            out[i - 1] = j - 1;
    }
    return out;
}

} // namespace

std::vector<KeyFigure> keyFiguresOf(QStringView provisionText)
{
    return Scanner(provisionText).figures();
}

QString unitKind(const QString& unit)
{
    const qsizetype per = unit.indexOf(u" je ");
    const QStringView counted = per >= 0 ? QStringView(unit).left(per) : QStringView(unit);
    if (const CountedNoun* noun = countedUnit(counted))
        return noun->plural.toString();
    return counted.toString();
}

double contextLikeness(const KeyFigure& a, const KeyFigure& b)
{
    Stems stems;
    const Context ca = contextOf(a, stems);
    const Context cb = contextOf(b, stems);
    return likeness(ca, cb, stems);
}

std::vector<std::optional<std::size_t>> sameFigures(const std::vector<KeyFigure>& from,
                                                    const std::vector<KeyFigure>& to)
{
    Stems stems;
    std::vector<Context> fromContext;
    std::vector<QString> fromKind;
    for (const KeyFigure& f : from) {
        fromContext.push_back(contextOf(f, stems));
        fromKind.push_back(unitKind(f.unit));
    }
    std::vector<Context> toContext;
    std::vector<QString> toKind;
    for (const KeyFigure& f : to) {
        toContext.push_back(contextOf(f, stems));
        toKind.push_back(unitKind(f.unit));
    }
    // How alike each pair is; none below the least.
    std::vector<std::vector<double>> score(from.size(), std::vector<double>(to.size(), 0));
    for (std::size_t i = 0; i < from.size(); ++i)
        for (std::size_t j = 0; j < to.size(); ++j) {
            if (fromKind[i] != toKind[j])
                continue;
            const double like = likeness(fromContext[i], toContext[j], stems);
            if (like < kLeastLikeness)
                continue;
            // Codes mostly keep the model's values: of two alike, the one
            // with the same value, then the one in the same unit.
            score[i][j] = like + (from[i].value == to[j].value ? kSameValueBonus : 0) +
                (from[i].unit == to[j].unit ? 0.01 : 0);
        }
    // Each figure once, the pairs together as alike as can be: a figure
    // whose own match is missing does not take its neighbour's, and where
    // two rules swap their words, the values decide.
    const std::vector<std::optional<std::size_t>> assigned = bestAssignment(score);
    std::vector<std::optional<std::size_t>> out = assigned;
    std::vector<std::optional<std::size_t>> takenBy(to.size());
    for (std::size_t i = 0; i < from.size(); ++i)
        if (assigned[i])
            takenBy[*assigned[i]] = i;
    // A figure of `to` serves a second one of the same value and unit: one
    // rule for two ("jeweils mindestens 3 m" for both minimums).
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (out[i])
            continue;
        const auto best = std::max_element(score[i].begin(), score[i].end());
        if (best == score[i].end() || *best <= 0)
            continue;
        const std::size_t j = static_cast<std::size_t>(best - score[i].begin());
        const std::optional<std::size_t> holder = takenBy[j];
        if (holder && from[*holder].value == from[i].value && from[*holder].unit == from[i].unit)
            out[i] = j;
    }
    return out;
}

std::optional<std::size_t> sameFigureIn(const std::vector<KeyFigure>& provision, std::size_t chosen,
                                        const std::vector<KeyFigure>& other)
{
    if (chosen >= provision.size())
        return std::nullopt;
    return sameFigures(provision, other)[chosen];
}

std::optional<std::size_t> sameFigureIn(const KeyFigure& chosen,
                                        const std::vector<KeyFigure>& other)
{
    return sameFigures({chosen}, other)[0];
}

QString figureLabel(double value, const QString& unit)
{
    QString number = QString::number(value, 'f', 3);
    while (number.endsWith(u'0'))
        number.chop(1);
    if (number.endsWith(u'.'))
        number.chop(1);
    number.replace(u'.', u',');
    QString shown = unit;
    if (value == 1) {
        const qsizetype per = unit.indexOf(u" je ");
        const QStringView counted = per >= 0 ? QStringView(unit).left(per) : QStringView(unit);
        if (const CountedNoun* noun = countedUnit(counted)) {
            const qsizetype prefix = counted.size() - noun->plural.size();
            shown = withPrefix(prefix > 0 ? counted.left(prefix).toString() : QString(),
                               noun->singular) +
                (per >= 0 ? QStringView(unit).mid(per).toString() : QString());
        }
    }
    return number + u' ' + shown;
}

FigureMap mapFigures(const KeyFigure& chosen, const std::vector<std::optional<KeyFigure>>& matched)
{
    FigureMap map;
    const QString kind = unitKind(chosen.unit);
    for (const std::optional<KeyFigure>& f : matched) {
        if (!f || unitKind(f->unit) != kind) {
            map.perCode.emplace_back();
            continue;
        }
        const MapValue v{f->value, figureLabel(f->value, f->unit)};
        map.perCode.emplace_back(v);
        if (std::none_of(map.legend.begin(), map.legend.end(),
                         [&](const MapValue& l) { return l.value == v.value; }))
            map.legend.push_back(v);
    }
    std::sort(map.legend.begin(), map.legend.end(),
              [](const MapValue& a, const MapValue& b) { return a.value < b.value; });
    return map;
}

} // namespace perimax::search
