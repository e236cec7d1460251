#pragma once
// The texts of several provisions lined up paragraph by paragraph (by the
// paragraph rule of search/paragraphs.h), and the words in which they
// differ (found with dtl, word by word), for the side-by-side view and its
// printout alike. No widgets.
#include <QList>
#include <QString>
#include <QStringList>

namespace perimax::search {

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

// What is compared of a word: without case and the punctuation around it
// ("Abstandsflächen," and "abstandsflächen" are one).
QString comparedWordForm(const QString& word);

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

// Two to four provisions side by side: the columns (headed by state and
// provision), the rows their paragraphs lined up by content, each column
// marked where it departs from the first.
struct SideBySideColumn {
    QString state; // "Bayern"
    QString title; // "Art. 6 Abstandsflächen"
    QString note; // which text it is ("Musterdokument"); may be empty
    QString text; // the provision's text
};

// One cell's content in its three forms.
struct SideBySideCell {
    QString html; // marked words, notes
    QString plain; // as shown to copy and find
    QString spoken; // for screen readers
};

struct SideBySideRow {
    QString number; // "(2)", "(2) / (3)"
    QList<SideBySideCell> cells;
};

QList<SideBySideRow> sideBySideRows(const QList<SideBySideColumn>& columns);

// The table as HTML for a printout: no links (they would lead nowhere on
// paper and in a saved file).
QString sideBySideTableHtml(const QList<SideBySideColumn>& columns);

} // namespace perimax::search
