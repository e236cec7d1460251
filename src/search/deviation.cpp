#include "search/deviation.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QRegularExpression>

#include <dtl/dtl.hpp>

#include "core/codes.h"
#include "search/compare_text.h"

namespace perimax::search {
namespace {

// Words that name a code or a state: each code's abbreviation and each
// state's name, word by word.
const std::set<QString>& namingForms()
{
    static const std::set<QString> forms = [] {
        std::set<QString> out;
        for (const Code& code : kCodes) {
            const QString abbreviation =
                QString::fromUtf8(code.abbreviation.data(), qsizetype(code.abbreviation.size()));
            for (const QString& w : abbreviation.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                out.insert(comparedWordForm(w));
        }
        for (int i = 0; i < kStateCount; ++i) {
            const std::string_view name = stateName(i);
            const QString text = QString::fromUtf8(name.data(), qsizetype(name.size()));
            for (const QString& w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                out.insert(comparedWordForm(w));
        }
        return out;
    }();
    return forms;
}

bool isReferenceMark(const QString& form)
{
    static const std::set<QString> marks{
        QStringLiteral("§"),       QStringLiteral("§§"),        QStringLiteral("art"),
        QStringLiteral("artikel"), QStringLiteral("abs"),       QStringLiteral("absatz"),
        QStringLiteral("absätze"), QStringLiteral("satz"),      QStringLiteral("sätze"),
        QStringLiteral("nr"),      QStringLiteral("nummer"),    QStringLiteral("nrn"),
        QStringLiteral("buchst"),  QStringLiteral("buchstabe"), QStringLiteral("halbsatz")};
    return marks.count(form) > 0;
}

bool isNumberLike(const QString& form)
{
    static const QRegularExpression number(QStringLiteral("^\\d{1,3}[a-z]?$"));
    return number.match(form).hasMatch();
}

// "(1)", "(1a)", "1.", "a)": a paragraph's or an item's number.
bool isItemNumber(const QString& word)
{
    static const QRegularExpression item(
        QStringLiteral("^(\\(\\d{1,3}[a-z]?\\)|\\d{1,3}[a-z]?\\.|[a-z]{1,2}\\))$"));
    return item.match(word).hasMatch();
}

// Words around a state's name where it names itself ("im Freistaat
// Sachsen", "in der Freien und Hansestadt Hamburg"), and the model's
// stand-ins for it ("in diesem Land").
bool isLandWord(const QString& form)
{
    static const std::set<QString> words{
        QStringLiteral("land"),       QStringLiteral("landes"),    QStringLiteral("länder"),
        QStringLiteral("ländern"),    QStringLiteral("dem"),       QStringLiteral("diesem"),
        QStringLiteral("im"),         QStringLiteral("in"),        QStringLiteral("das"),
        QStringLiteral("des"),        QStringLiteral("der"),       QStringLiteral("freistaat"),
        QStringLiteral("freistaats"), QStringLiteral("freie"),     QStringLiteral("freien"),
        QStringLiteral("und"),        QStringLiteral("hansestadt")};
    return words.count(form) > 0;
}

// A word as compared with the model's, and whether it is the code's own
// (numbering, a reference, a name) or a word the model says for a state.
struct ComparedWord {
    QString text; // as it stands
    QString form; // without case and the punctuation around it
    bool own = false;
    bool land = false;
};

// Paragraph and item numbers, reference marks ("§", "Art.", "Abs.") and
// the numbers after them, codes' abbreviations and states' names are the
// code's own.
QList<ComparedWord> comparedWords(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QList<ComparedWord> words;
    for (const QString& w : text.split(blanks, Qt::SkipEmptyParts))
        words.append({w, comparedWordForm(w), false, false});
    const std::set<QString>& naming = namingForms();
    bool inReference = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        ComparedWord& w = words[i];
        const bool mark = isReferenceMark(w.form);
        const bool number = isNumberLike(w.form);
        const bool joins = inReference && i + 1 < words.size() &&
            isNumberLike(words.at(i + 1).form) &&
            (w.form == QStringLiteral("und") || w.form == QStringLiteral("bis") ||
             w.form == QStringLiteral("oder") || w.form == QStringLiteral("sowie"));
        if (mark) {
            w.own = true;
            inReference = true;
        } else if (inReference && (number || joins)) {
            w.own = true;
        } else {
            inReference = false;
            w.own = isItemNumber(w.text) || naming.count(w.form) > 0;
        }
        // A reference ends with its number's punctuation ("§ 6,").
        if (inReference && number && w.text.size() > w.form.size() &&
            !w.text.endsWith(QLatin1Char(')')))
            inReference = w.text.back() == QLatin1Char(',');
        w.land = isLandWord(w.form);
    }
    return words;
}

struct Hunk {
    qsizetype modelBegin = 0, modelEnd = 0; // [begin, end) in the model's words
    qsizetype stateBegin = 0, stateEnd = 0;
};

bool passedOver(const Hunk& h, const QList<ComparedWord>& model, const QList<ComparedWord>& state)
{
    bool modelOwn = true;
    bool modelLand = true;
    for (qsizetype i = h.modelBegin; i < h.modelEnd; ++i) {
        modelOwn = modelOwn && model.at(i).own;
        modelLand = modelLand && (model.at(i).own || model.at(i).land);
    }
    bool stateOwn = true;
    bool stateLand = true;
    bool named = false;
    for (qsizetype i = h.stateBegin; i < h.stateEnd; ++i) {
        stateOwn = stateOwn && state.at(i).own;
        stateLand = stateLand && (state.at(i).own || state.at(i).land);
        named = named || state.at(i).own;
    }
    // Numbering and names alike; or where the model says "in diesem Land"
    // or nothing, the state names itself.
    return (modelOwn && stateOwn) || (modelLand && stateLand && named);
}

// The words of [begin, end), and the word after them where a lone figure
// wants its unit ("3" → "3 m").
QString placeText(const QList<ComparedWord>& words, qsizetype begin, qsizetype end)
{
    QStringList out;
    for (qsizetype i = begin; i < end; ++i)
        out.append(words.at(i).text);
    if (end - begin >= 1 && end - begin <= 2 && end < words.size() &&
        words.at(end).form.size() <= 4)
        out.append(words.at(end).text);
    QString text = out.join(QLatin1Char(' '));
    while (!text.isEmpty() &&
           (text.back() == QLatin1Char(',') || text.back() == QLatin1Char(';') ||
            text.back() == QLatin1Char('.') || text.back() == QLatin1Char(':')))
        text.chop(1);
    return text;
}

} // namespace

Deviation deviationFromModel(const QString& modelText, const QString& stateText)
{
    const QList<ComparedWord> model = comparedWords(modelText);
    const QList<ComparedWord> state = comparedWords(stateText);
    std::vector<std::string> a;
    std::vector<std::string> b;
    a.reserve(static_cast<std::size_t>(model.size()));
    b.reserve(static_cast<std::size_t>(state.size()));
    for (const ComparedWord& w : model)
        a.push_back(w.form.toStdString());
    for (const ComparedWord& w : state)
        b.push_back(w.form.toStdString());
    dtl::Diff<std::string> diff(a, b);
    diff.onHuge();
    diff.compose();

    Deviation out;
    out.kind = DeviationKind::Same;
    std::optional<Hunk> open;
    qsizetype atModel = 0; // words of each text gone through
    qsizetype atState = 0;
    const auto close = [&] {
        if (open && !passedOver(*open, model, state))
            out.places.append({placeText(model, open->modelBegin, open->modelEnd),
                               placeText(state, open->stateBegin, open->stateEnd)});
        open.reset();
    };
    for (const auto& element : diff.getSes().getSequence()) {
        const dtl::edit_t type = element.second.type;
        if (type == dtl::SES_COMMON) {
            close();
            ++atModel;
            ++atState;
            continue;
        }
        if (!open)
            open = Hunk{atModel, atModel, atState, atState};
        if (type == dtl::SES_DELETE)
            open->modelEnd = ++atModel;
        else
            open->stateEnd = ++atState;
    }
    close();
    if (!out.places.isEmpty())
        out.kind = DeviationKind::Deviates;
    return out;
}

QString Deviation::summary(int maxPlaces) const
{
    switch (kind) {
    case DeviationKind::Same:
        return kSameAsModelText;
    case DeviationKind::Missing:
        return kMissingText;
    case DeviationKind::Unsure:
        return QStringLiteral("keine sichere Entsprechung");
    case DeviationKind::Deviates:
        break;
    }
    QStringList parts;
    for (qsizetype i = 0; i < places.size() && i < maxPlaces; ++i) {
        const DeviationPlace& p = places.at(i);
        if (p.model.isEmpty())
            parts.append(QStringLiteral("zusätzlich „%1“").arg(p.state));
        else if (p.state.isEmpty())
            parts.append(QStringLiteral("ohne „%1“").arg(p.model));
        else
            parts.append(QStringLiteral("„%1“ statt „%2“").arg(p.state, p.model));
    }
    QString text = kDeviatesText;
    if (!parts.isEmpty())
        text += QStringLiteral(": ") + parts.join(QStringLiteral("; "));
    if (places.size() > maxPlaces)
        text += QStringLiteral(" (%1 Stellen)").arg(places.size());
    return text;
}

} // namespace perimax::search
