#pragma once
// A provision's text cut into its paragraphs ("(1)", "(2)" …), the texts of
// several states lined up paragraph by paragraph, and the words in which
// they differ (found with dtl, word by word).
#include <QList>
#include <QString>
#include <QStringList>

namespace perimax {

struct Paragraph {
    QString number; // "(1)", "(2a)"; empty for text before the first one
    QString text; // its lines joined by blanks, the number not included
};

// Paragraphs start a line with their number in brackets.
QList<Paragraph> splitParagraphs(const QString& text);

// One row of texts side by side: the same paragraph in each of them, a null
// string where a text has no such paragraph.
struct AlignedParagraph {
    QString number;
    QStringList texts;
};

// Rows by paragraph number in the order of the numbers ("(2)" before
// "(2a)" before "(10)"); text before the first paragraph comes first.
QList<AlignedParagraph> alignParagraphs(const QStringList& texts);

struct MarkedWord {
    QString text;
    bool differs = false;
};

// Each text's words, marked where it departs from the first text; in the
// first text, the words that one of the others lacks. Case and punctuation
// around a word do not count as a difference.
QList<QList<MarkedWord>> markDifferences(const QStringList& texts);

// The words as HTML, escaped, those that differ in <span class="diff">.
QString markedWordsToHtml(const QList<MarkedWord>& words);

} // namespace perimax
