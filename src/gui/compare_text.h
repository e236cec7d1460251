#pragma once
// The texts of several provisions lined up paragraph by paragraph (by the
// paragraph rule of search/paragraphs.h), and the words in which they
// differ (found with dtl, word by word), for the side-by-side view and its
// printout alike.
#include <QList>
#include <QString>
#include <QStringList>

namespace perimax {

// One row of texts side by side: the same paragraph in each of them, a null
// string where a text has no such paragraph.
struct AlignedParagraph {
    // The first text's number, or where it lacks the paragraph, the others'
    // ("(2) / (3)"); empty for text before the first paragraph.
    QString number;
    QStringList texts; // without their numbers
    QStringList numbers; // each text's own number; null where it has none
    int onlyIn = -1; // the one text that has this paragraph, if one alone has
};

// Rows in the order of the texts' paragraphs, lined up by their words;
// the first text's paragraphs are the backbone.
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

// The words as read aloud: the text, then "abweichend: " and the runs of
// words that differ ("abweichend: 0,5 H; selbst"); the text alone where
// none does.
QString markedWordsToSpeech(const QList<MarkedWord>& words);

} // namespace perimax
