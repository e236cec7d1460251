/*
 * Splits texts into paragraphs numbered like "(1)" or "(12a)", lines them up across several texts
 * by number, and marks the words that differ. alignParagraphs builds one row per number found in
 * any text, with one cell per text. markDifferences compares each text word by word with the first
 * through dtl's shortest edit script. markedWordsToHtml wraps each run of differing words in a
 * single span.
 */
#include "gui/compare_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QRegularExpression>

#include <dtl/dtl.hpp>

namespace perimax {
namespace {

// "(1) ", "(12a) " at the start of a line.
const QRegularExpression& paragraphStart()
{
    // Up to three digits and one lowercase letter in brackets, then blanks or the line's end, so
    // "(1)Text" without a blank is not a paragraph start.
    static const QRegularExpression re(QStringLiteral("^\\((\\d{1,3})([a-z]?)\\)(?:\\s+|$)"));
    return re;
}

struct NumberKey {
    int number = -1; // -1: text before the first paragraph
    QString suffix;
    bool operator<(const NumberKey& other) const
    {
        // Orders by number as an int, then by suffix: (2) before (2a) before (10), since the empty
        // suffix sorts first.
        return number != other.number ? number < other.number : suffix < other.suffix;
    }
    bool operator==(const NumberKey&) const = default;
};

NumberKey keyOf(const QString& number)
{
    const QRegularExpressionMatch m = paragraphStart().match(number);
    // Anything that is not a paragraph number, including the empty number of leading text, gets
    // the default key -1 and so sorts before every paragraph.
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toInt(), m.captured(2)};
}

QStringList wordsOf(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

// What is compared of a word: without case and the punctuation around it.
std::string comparedForm(const QString& word)
{
    qsizetype begin = 0;
    qsizetype end = word.size();
    while (begin < end && word.at(begin).isPunct())
        ++begin;
    while (end > begin && word.at(end - 1).isPunct())
        --end;
    // A word of punctuation only, such as "–", keeps all its characters so that it still compares
    // equal to itself.
    const QString core = begin < end ? word.mid(begin, end - begin) : word;
    return core.toCaseFolded().toStdString();
}

std::vector<std::string> comparedForms(const QStringList& words)
{
    std::vector<std::string> forms;
    forms.reserve(static_cast<std::size_t>(words.size()));
    for (const QString& word : words)
        forms.push_back(comparedForm(word));
    return forms;
}

} // namespace

QList<Paragraph> splitParagraphs(const QString& text)
{
    QList<Paragraph> paragraphs;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch m = paragraphStart().match(line);
        if (m.hasMatch()) {
            // The number loses its trailing blanks: "(2a) Text" gives number "(2a)" and text
            // "Text".
            paragraphs.append({m.captured(0).trimmed(), line.mid(m.capturedLength()).trimmed()});
            continue;
        }
        // Lines before the first numbered line go into a paragraph with an empty number.
        if (paragraphs.isEmpty())
            paragraphs.append(Paragraph{});
        Paragraph& last = paragraphs.last();
        if (!last.text.isEmpty())
            last.text += QLatin1Char(' ');
        last.text += line;
    }
    return paragraphs;
}

QList<AlignedParagraph> alignParagraphs(const QStringList& texts)
{
    QList<QList<Paragraph>> split;
    std::vector<std::pair<NumberKey, QString>> numbers;
    for (const QString& text : texts) {
        split.append(splitParagraphs(text));
        for (const Paragraph& p : split.last()) {
            const NumberKey key = keyOf(p.number);
            // Keeps the first spelling seen for each key; later texts only add keys not yet seen.
            if (std::none_of(numbers.begin(), numbers.end(),
                             [&](const auto& known) { return known.first == key; }))
                numbers.emplace_back(key, p.number);
        }
    }
    // Sorted by key, so rows run leading text, (1), (1a), (2), whichever text brought a number
    // first.
    std::stable_sort(numbers.begin(), numbers.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    QList<AlignedParagraph> rows;
    for (const auto& [key, number] : numbers) {
        AlignedParagraph row{number, {}};
        for (const QList<Paragraph>& paragraphs : split) {
            QString cell;
            // A number twice in one text (a misread line) is joined, not lost.
            for (const Paragraph& p : paragraphs) {
                if (!(keyOf(p.number) == key))
                    continue;
                // A text without this number leaves a null cell, while a present but empty
                // paragraph gives an empty, non-null one, so callers can tell the two apart.
                if (cell.isNull())
                    cell = p.text.isNull() ? QStringLiteral("") : p.text;
                else
                    cell += QLatin1Char(' ') + p.text;
            }
            row.texts.append(cell);
        }
        rows.append(row);
    }
    return rows;
}

QList<QList<MarkedWord>> markDifferences(const QStringList& texts)
{
    QList<QList<MarkedWord>> marked;
    for (const QString& text : texts) {
        QList<MarkedWord> words;
        for (const QString& word : wordsOf(text))
            words.append({word, false});
        marked.append(words);
    }
    if (texts.size() < 2)
        return marked;

    // Each other text is compared with the first. A word of the first text is marked if any other
    // text lacks it, while words of the others are marked only against the first.
    const std::vector<std::string> reference = comparedForms(wordsOf(texts.first()));
    for (qsizetype i = 1; i < texts.size(); ++i) {
        const std::vector<std::string> other = comparedForms(wordsOf(texts.at(i)));
        dtl::Diff<std::string> diff(reference, other);
        diff.compose();
        for (const auto& [word, info] : diff.getSes().getSequence()) {
            // dtl counts from 1.
            if (info.type == dtl::SES_DELETE)
                marked[0][static_cast<qsizetype>(info.beforeIdx - 1)].differs = true;
            else if (info.type == dtl::SES_ADD)
                marked[i][static_cast<qsizetype>(info.afterIdx - 1)].differs = true;
        }
    }
    return marked;
}

QString markedWordsToHtml(const QList<MarkedWord>& words)
{
    QString html;
    bool open = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const MarkedWord& word = words.at(i);
        if (i > 0)
            html += QLatin1Char(' ');
        // Neighbouring differing words share one span: words a, b*, c*, d give a <span
        // class="diff">b c</span> d.
        if (word.differs && !open) {
            html += QStringLiteral("<span class=\"diff\">");
            open = true;
        }
        html += word.text.toHtmlEscaped();
        const bool nextDiffers = i + 1 < words.size() && words.at(i + 1).differs;
        if (open && !nextDiffers) {
            html += QStringLiteral("</span>");
            open = false;
        }
    }
    return html;
}

} // namespace perimax
