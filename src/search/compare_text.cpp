/*
 * Lines up the texts of several provisions paragraph by paragraph and marks, word by word, where
 * each departs from the first, then renders every cell as HTML, plain text and speech.
 * sideBySideTableHtml calls sideBySideRows, which takes its rows from alignParagraphs and marks
 * each row's present texts with markDifferences before rendering them with markedWordsToHtml and
 * markedWordsToSpeech. Words are compared in the form comparedWordForm gives them, through dtl's
 * edit script on std::string sequences. Every text is compared only with the first, so the first
 * text's marks gather the differences to all the others.
 */
#include "search/compare_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QRegularExpression>

#include <dtl/dtl.hpp>

#include "search/paragraphs.h"

namespace perimax::search {
namespace {

QStringList wordsOf(const QString& text)
{
    // Built once for all calls; with SkipEmptyParts, leading, trailing or repeated whitespace
    // yields no empty words, and an empty text yields none at all.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

std::string comparedForm(const QString& word)
{
    // dtl compares std::string elements, so the folded form goes over as UTF-8.
    return comparedWordForm(word).toStdString();
}

std::vector<std::string> comparedForms(const QStringList& words)
{
    std::vector<std::string> forms;
    forms.reserve(static_cast<std::size_t>(words.size()));
    for (const QString& word : words)
        forms.push_back(comparedForm(word));
    return forms;
}

QString joined(const QList<MarkedWord>& words)
{
    QStringList text;
    for (const MarkedWord& word : words)
        text.append(word.text);
    return text.join(QLatin1Char(' '));
}

// Every word unmarked, for a text that has no first text to be compared against.
QList<MarkedWord> unmarked(const QString& text)
{
    QList<MarkedWord> words;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words.append({word, false});
    return words;
}

} // namespace

// Trims punctuation from both ends and folds case: "(Abs." becomes "abs". A word that is
// punctuation only keeps its whole text, so "," and ";" still count as different words rather than
// both as empty.
QString comparedWordForm(const QString& word)
{
    qsizetype begin = 0;
    qsizetype end = word.size();
    while (begin < end && word.at(begin).isPunct())
        ++begin;
    while (end > begin && word.at(end - 1).isPunct())
        --end;
    const QString core = begin < end ? word.mid(begin, end - begin) : word;
    return core.toCaseFolded();
}

QList<AlignedParagraph> alignParagraphs(const QStringList& texts)
{
    std::vector<std::vector<search::Paragraph>> split;
    for (const QString& text : texts)
        split.push_back(search::splitParagraphs(text.toStdString()));
    QList<AlignedParagraph> out;
    for (const search::ParagraphRow& row : search::alignParagraphs(split)) {
        AlignedParagraph aligned;
        QStringList others;
        for (std::size_t k = 0; k < row.cells.size(); ++k) {
            if (!row.cells[k]) {
                aligned.texts.append(QString());
                aligned.numbers.append(QString());
                continue;
            }
            // The row's cell holds an index into that text's own paragraph list.
            const search::Paragraph& p = split[k][*row.cells[k]];
            // Not null, also where a paragraph is only its number.
            aligned.texts.append(QString::fromStdString(p.text));
            aligned.numbers.append(QString::fromStdString(p.number));
            // If the conversion yields a null string, it would be taken for a missing cell by the
            // null tests in sideBySideRows, so it is replaced with an empty one.
            if (aligned.texts.last().isNull())
                aligned.texts.last() = QStringLiteral("");
            // Collects each distinct number once, in column order, for rows the first text lacks.
            if (!others.contains(aligned.numbers.last()))
                others.append(aligned.numbers.last());
        }
        // With the first text absent and the others numbered "(2)", "(3)", "(3)", the row number
        // becomes "(2) / (3)".
        aligned.number = row.cells.empty() || !row.cells[0] ? others.join(QStringLiteral(" / "))
                                                            : aligned.numbers.first();
        if (const std::optional<std::size_t> only = row.onlyIn())
            aligned.onlyIn = static_cast<int>(*only);
        out.append(aligned);
    }
    return out;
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
    // With a single text there is nothing to diff against, and every word stays unmarked.
    if (texts.size() < 2)
        return marked;

    const std::vector<std::string> reference = comparedForms(wordsOf(texts.first()));
    for (qsizetype i = 1; i < texts.size(); ++i) {
        const std::vector<std::string> other = comparedForms(wordsOf(texts.at(i)));
        dtl::Diff<std::string> diff(reference, other);
        diff.compose();
        // A delete is a word of the first text that text i lacks, and an add is a word only text i
        // has; common words stay unmarked. Both lists come from the same wordsOf split, so dtl's
        // indices point at the matching MarkedWord. Example: "Abstand 3 m" against "Abstand 2,5 m"
        // marks "3" in the first text and "2,5" in the second.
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

// Consecutive differing words share one span, including the spaces between them: a, b*, c*, d
// gives a <span class="diff">b c</span> d.
QString markedWordsToHtml(const QList<MarkedWord>& words)
{
    QString html;
    bool open = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const MarkedWord& word = words.at(i);
        if (i > 0)
            html += QLatin1Char(' ');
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

QString markedWordsToSpeech(const QList<MarkedWord>& words)
{
    QStringList text;
    QStringList runs;
    bool inRun = false;
    // inRun remembers whether the previous word differed, so that a differing word either extends
    // the last run or starts a new one.
    for (const MarkedWord& word : words) {
        text.append(word.text);
        if (word.differs && inRun)
            runs.last() += QLatin1Char(' ') + word.text;
        else if (word.differs)
            runs.append(word.text);
        inRun = word.differs;
    }
    QString spoken = text.join(QLatin1Char(' '));
    // The words, not the punctuation after them.
    for (QString& run : runs)
        while (run.size() > 1 && QStringLiteral(",.;:").contains(run.back()))
            run.chop(1);
    if (!runs.isEmpty())
        spoken += QStringLiteral(" – abweichend: ") + runs.join(QStringLiteral("; "));
    return spoken;
}

QList<SideBySideRow> sideBySideRows(const QList<SideBySideColumn>& columns)
{
    QStringList texts;
    for (const SideBySideColumn& column : columns)
        texts.append(column.text);
    QList<SideBySideRow> rows;
    // present holds the non-null texts in column order; marked has one entry per present text in
    // that same order.
    for (const AlignedParagraph& row : alignParagraphs(texts)) {
        SideBySideRow out{row.number, {}};
        QStringList present;
        for (const QString& text : row.texts)
            if (!text.isNull())
                present.append(text);
        // Every column against the first; where the first lacks the
        // paragraph there is nothing to mark against.
        const bool inFirst = !row.texts.isEmpty() && !row.texts.first().isNull();
        QList<QList<MarkedWord>> marked;
        // markDifferences treats present.first() as the reference, which is the first column only
        // because inFirst holds.
        if (inFirst)
            marked = markDifferences(present);
        else
            for (const QString& text : present)
                marked.append(unmarked(text));
        qsizetype next = 0;
        for (qsizetype k = 0; k < row.texts.size(); ++k) {
            // A missing cell shows a dash, has empty plain text and is spoken as "fehlt", and it
            // consumes no entry of marked.
            if (row.texts.at(k).isNull()) {
                out.cells.append({QStringLiteral("–"), QString(), QStringLiteral("fehlt")});
                continue;
            }
            // next advances only for present cells, which keeps it in step with marked.
            const QList<MarkedWord>& words = marked.at(next++);
            const QString number = row.numbers.at(k);
            // Its own number where it differs from the row's.
            const QString own =
                number.isEmpty() || number == row.number ? QString() : number + QLatin1Char(' ');
            QString note;
            // onlyIn is -1 when no single text has the paragraph alone, so it never equals a
            // column index in that case. Otherwise, a row the first column lacks tags every
            // present cell with "nicht in" and the first column's state.
            if (row.onlyIn == k)
                note = QStringLiteral("nur in ") + columns.at(k).state;
            else if (!inFirst)
                note = QStringLiteral("nicht in ") + columns.first().state;
            SideBySideCell cell;
            if (!note.isEmpty())
                cell.html =
                    QStringLiteral("<div class=\"note\">%1</div>").arg(note.toHtmlEscaped());
            if (!own.isEmpty())
                cell.html += QStringLiteral("<b>%1</b>").arg(own.toHtmlEscaped());
            cell.html += markedWordsToHtml(words);
            cell.plain = own + joined(words);
            cell.spoken = (note.isEmpty() ? QString() : note + QStringLiteral(": ")) + own +
                markedWordsToSpeech(words);
            out.cells.append(cell);
        }
        rows.append(out);
    }
    return rows;
}

QString sideBySideTableHtml(const QList<SideBySideColumn>& columns)
{
    // The empty first header cell heads the column of row numbers.
    QString html = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" "
                                  "cellpadding=\"4\"><tr><th></th>");
    for (const SideBySideColumn& column : columns) {
        html += QStringLiteral("<th>%1<br>%2")
                    .arg(column.state.toHtmlEscaped(), column.title.toHtmlEscaped());
        if (!column.note.isEmpty())
            html += QStringLiteral("<br><small>%1</small>").arg(column.note.toHtmlEscaped());
        html += QStringLiteral("</th>");
    }
    html += QStringLiteral("</tr>");
    for (const SideBySideRow& row : sideBySideRows(columns)) {
        html += QStringLiteral("<tr><td>%1</td>").arg(row.number.toHtmlEscaped());
        for (const SideBySideCell& cell : row.cells)
            html += QStringLiteral("<td>%1</td>").arg(cell.html);
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

} // namespace perimax::search
