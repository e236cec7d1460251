#include "search/comparison.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>

#include "core/states.h"
#include "search/references.h"
#include "search/search_index.h"
#include "search/word_forms.h"

namespace perimax::search {
namespace {

// A topic's stem inside a longer word of a heading: a compound of it
// ("Aufzugsanlagen" for "Aufzug").
constexpr float kInCompound = 0.85f;
// All parts of a compound topic in a heading ("Spielplätze für Kinder").
constexpr double kAllParts = 0.75;
// Some of them.
constexpr double kSomeParts = 0.4;
// A heading that holds the topic this well is a sure match.
constexpr double kSureHeading = 0.75;
// A paragraph's likeness counts a little less than the provision's, so that
// a provision that says the same throughout wins over one paragraph.
constexpr double kParagraphLikeness = 0.9;
// Paragraphs shorter than this many words are too short to be compared.
constexpr std::size_t kMinParagraphWords = 12;
// Below this likeness a code's best provision gets no vote.
constexpr double kMinLikeness = 0.1;
// The topic said once, in full (not only its parts).
constexpr double kOneMention = 0.5;
// The topic said at least twice in one paragraph.
constexpr double kFullMention = 0.99;
// Rounds of agreement at most; they end sooner once nothing changes.
constexpr int kMaxRounds = 4;
// A vote counts when its likeness reaches this share of the voter's
// typical likeness to its matches in the other codes.
constexpr double kTypicalShare = 0.3;
// With a single code to go by, its likeness alone must be this high.
constexpr double kLoneLikeness = 0.35;
// Share of the other codes whose votes make a sure match.
constexpr double kAgreeingShare = 0.34;
// Headings this close in how plainly they say the topic are told apart by
// the votes, then by the text.
constexpr double kHeadingTie = 0.1;

struct Term {
    std::string stem;
    double weight = 1; // how much it tells: see TermTable
    std::vector<std::string> parts; // stems of its parts when it is a compound
};

// The parts a compound stem is made of, as stems the codes use themselves:
// "abstandsflach" → "abstand", "flach"; "kinderspielplatz" → "kind",
// "spielplatz". Linking letters between parts are dropped. Empty when it
// splits into no known words.
std::vector<std::string> compoundParts(const std::string& stem, const ProvisionCorpus& corpus,
                                       int depth = 0)
{
    constexpr std::size_t kMinFirst = 3;
    constexpr std::size_t kMinRest = 4;
    // A part is a word the codes use, alone or as the last part of one of
    // their compounds ("werb" of "Außenwerbung").
    const auto known = [&](const std::string& s) -> std::string {
        if (corpus.stemId(s) >= 0)
            return s;
        const std::string again = stemWord(s);
        if (corpus.stemId(again) >= 0)
            return again;
        for (const std::string& candidate : {s, again}) {
            if (candidate.size() >= kMinRest && corpus.endsSomeStem(candidate))
                return candidate;
        }
        return {};
    };
    if (depth > 2 || stem.size() < kMinFirst + kMinRest)
        return {};
    // The longest known first part whose rest is known or splits again.
    for (std::size_t cut = stem.size() - kMinRest; cut >= kMinFirst; --cut) {
        const std::string first = known(stem.substr(0, cut));
        if (first.empty())
            continue;
        for (const std::string_view link : {"", "s", "es", "n", "en", "e"}) {
            if (stem.compare(cut, link.size(), link) != 0)
                continue;
            const std::string rest = stem.substr(cut + link.size());
            if (rest.size() < kMinRest)
                continue;
            if (const std::string whole = known(rest); !whole.empty())
                return {first, whole};
            std::vector<std::string> more = compoundParts(rest, corpus, depth + 1);
            if (!more.empty()) {
                more.insert(more.begin(), first);
                return more;
            }
        }
    }
    return {};
}

std::vector<Term> termsOf(std::string_view text, const ProvisionCorpus& corpus)
{
    std::vector<Term> terms;
    for (const std::string& w : provisionWords(text)) {
        if (isFunctionWord(w))
            continue;
        const std::string stem = stemWord(w);
        const int id = corpus.stemId(stem);
        if ((id >= 0 && corpus.isNoise(id)) ||
            std::any_of(terms.begin(), terms.end(), [&](const Term& t) { return t.stem == stem; }))
            continue;
        terms.push_back({stem, 1, compoundParts(stem, corpus)});
    }
    return terms;
}

// For every stem the codes use: how it stands for each term, whole (1, or
// kInCompound inside a longer word) and for each of its parts; made in one
// pass over the codes' stems.
struct TermTable {
    std::vector<Term> terms;
    std::vector<std::vector<float>> whole; // [term][stem]
    // [term][stem]: bit k set where the stem holds the term's part k.
    std::vector<std::vector<std::uint8_t>> parts;
    double totalWeight = 0;

    // A compound splits into a few parts (compoundParts() goes three deep).
    static constexpr std::size_t kMaxParts = 8;

    TermTable(std::vector<Term> given, const ProvisionCorpus& corpus) : terms(std::move(given))
    {
        const std::size_t n = corpus.stemCount();
        // A term tells as much as the idf of the commonest stem that holds
        // it, so that "bau" counts little although few provisions say "Bau"
        // alone.
        std::vector<int> commonest;
        for (Term& term : terms) {
            if (term.parts.size() > kMaxParts)
                term.parts.resize(kMaxParts);
            whole.emplace_back(n, 0.0f);
            parts.emplace_back(n, std::uint8_t{0});
            commonest.push_back(corpus.stemId(term.stem));
        }
        for (std::size_t s = 0; s < n; ++s) {
            const int id = static_cast<int>(s);
            const std::string& stem = corpus.stem(id);
            for (std::size_t t = 0; t < terms.size(); ++t) {
                const Term& term = terms[t];
                if (stem.find(term.stem) != std::string::npos) {
                    if (commonest[t] < 0 || corpus.frequency(id) > corpus.frequency(commonest[t]))
                        commonest[t] = id;
                    if (stem == term.stem)
                        whole[t][s] = 1;
                    else if (term.stem.size() >= 4)
                        whole[t][s] = kInCompound;
                }
                for (std::size_t k = 0; k < term.parts.size(); ++k) {
                    const std::string& p = term.parts[k];
                    if (stem == p || (p.size() >= 4 && stem.find(p) != std::string::npos))
                        parts[t][s] |= static_cast<std::uint8_t>(1u << k);
                }
            }
        }
        for (std::size_t t = 0; t < terms.size(); ++t) {
            terms[t].weight = corpus.idf(commonest[t]);
            totalWeight += terms[t].weight;
        }
    }

    bool holds(int stem) const
    {
        for (std::size_t t = 0; t < terms.size(); ++t) {
            if (whole[t][static_cast<std::size_t>(stem)] > 0 ||
                parts[t][static_cast<std::size_t>(stem)] != 0)
                return true;
        }
        return false;
    }

    // The term's parts that some of the stems hold, as bits.
    unsigned partsHeld(std::size_t t, const std::vector<int>& stems) const
    {
        unsigned held = 0;
        for (const int s : stems)
            held |= parts[t][static_cast<std::size_t>(s)];
        return held;
    }
    unsigned allParts(std::size_t t) const { return (1u << terms[t].parts.size()) - 1; }

    // How fully a set of stems holds the terms, 0 … 1.
    double coverage(const std::vector<int>& stems) const
    {
        if (totalWeight <= 0)
            return 0;
        double found = 0;
        for (std::size_t t = 0; t < terms.size(); ++t) {
            double best = 0;
            for (const int s : stems)
                best = std::max<double>(best, whole[t][static_cast<std::size_t>(s)]);
            const std::size_t count = terms[t].parts.size();
            if (best < kAllParts && count > 0) {
                const auto held = static_cast<std::size_t>(std::popcount(partsHeld(t, stems)));
                best = std::max(best,
                                held == count ? kAllParts
                                              : kSomeParts * static_cast<double>(held) /
                                        static_cast<double>(count));
            }
            found += terms[t].weight * best;
        }
        return found / totalWeight;
    }

    // How much a paragraph speaks of the terms, 0 … 1: each term counts in
    // full from its second mention.
    double mentions(const std::vector<int>& stems) const
    {
        if (totalWeight <= 0)
            return 0;
        double found = 0;
        for (std::size_t t = 0; t < terms.size(); ++t) {
            double count = 0;
            for (const int s : stems) {
                if (whole[t][static_cast<std::size_t>(s)] >= kInCompound)
                    count += 1;
            }
            if (count == 0 && !terms[t].parts.empty() && partsHeld(t, stems) == allParts(t))
                count = 0.5;
            found += terms[t].weight * std::min(count, 2.0) / 2;
        }
        return found / totalWeight;
    }
};

// What is known of one provision while matching.
struct Candidate {
    const ProvisionCorpus::Entry* entry = nullptr;
    double heading = 0; // coverage of the topic by the heading
    double plain = 0; // share of the heading's words that belong to the topic
    double text = 0; // the topic in its best paragraph
    std::string textParagraph; // that paragraph's label
    int votes = 0;
    std::vector<int> voters; // the codes whose pick it resembles most
    int mutual = -1; // of them, those whose pick it resembles most in turn; -1: not counted
    double likeness = 0; // summed over the codes that voted for it
    double reference = 0; // likeness to the provision asked for by number
    std::string likeParagraph; // the paragraph that resembled most
    double headingRank() const { return heading * (0.6 + 0.4 * plain); }
    bool sureHeading() const { return heading >= kSureHeading - 1e-9; }
    // Enough to be offered at all: a vote, the topic in the text, or all of
    // its parts in the heading; a stray part ("raum" of "Raumfahrt") is not.
    bool anyEvidence() const
    {
        return votes > 0 || text >= kOneMention || heading >= kAllParts - 1e-9;
    }
};

// A code's match that the others are compared with.
struct Pick {
    int document = 0;
    StemVector vector;
    const ProvisionCorpus::Entry* entry = nullptr;
};

// A code's vote for a candidate of another code.
struct Vote {
    int document = 0;
    int candidate = 0; // index into that code's candidates
    double likeness = 0;
    std::string paragraph; // of the candidate, the one most alike; empty: the whole
};

// The votes of a code's pick, kept while its pick stays the same.
struct Heard {
    bool known = false;
    StemVector vector;
    std::vector<Vote> votes;
};

struct StateWork {
    std::vector<Candidate> candidates; // all the code's provisions
    int chosen = -1; // index into candidates
    bool sure = false;
    bool named = false;
};

StemVector sum(const std::vector<const ProvisionCorpus::Entry*>& entries)
{
    std::map<int, float> all;
    for (const ProvisionCorpus::Entry* e : entries) {
        for (const auto& [id, w] : e->vector)
            all[id] += w;
    }
    double norm = 0;
    for (const auto& [id, w] : all)
        norm += static_cast<double>(w) * w;
    StemVector out(all.begin(), all.end());
    for (auto& [id, w] : out)
        w = static_cast<float>(w / std::sqrt(std::max(norm, 1e-12)));
    return out;
}

class Matcher {
public:
    Matcher(const ProvisionCorpus& corpus, TermTable table)
        : corpus_(corpus), table_(std::move(table)), states_(kCodes.size())
    {
        for (const ProvisionCorpus::Entry& e : corpus_.entries()) {
            if (e.document < 0 || e.document >= kCodeCount)
                continue;
            Candidate c;
            c.entry = &e;
            c.heading = table_.coverage(e.headingStems);
            if (!e.headingStems.empty()) {
                const auto held = std::count_if(e.headingStems.begin(), e.headingStems.end(),
                                                [&](int s) { return table_.holds(s); });
                c.plain = static_cast<double>(held) / static_cast<double>(e.headingStems.size());
            }
            for (const ProvisionCorpus::Paragraph& p : e.paragraphs) {
                const double m = table_.mentions(p.stems);
                if (m > c.text) {
                    c.text = m;
                    c.textParagraph = p.label;
                }
            }
            states_[static_cast<std::size_t>(e.document)].candidates.push_back(std::move(c));
        }
    }

    // The provisions asked for by number: their code's row, and what the
    // others are compared with first.
    void name(int document, const std::vector<const ProvisionCorpus::Entry*>& entries)
    {
        StateWork& work = states_[static_cast<std::size_t>(document)];
        work.named = true;
        work.sure = true;
        named_ = Pick{document, sum(entries), entries.front()};
        corpus_.likeness(named_->vector, scores_);
        for (StateWork& w : states_) {
            for (Candidate& c : w.candidates)
                c.reference = scores_[static_cast<std::size_t>(c.entry->vectorIndex)];
        }
        for (std::size_t k = 0; k < work.candidates.size(); ++k) {
            if (work.candidates[k].entry == entries.front())
                work.chosen = static_cast<int>(k);
        }
        namedEntries_ = entries;
    }

    void run()
    {
        // First the headings (and the provision named); where too few
        // codes say the topic in a heading, the text.
        std::vector<Pick> picks;
        if (named_)
            picks.push_back(*named_);
        int headings = 0;
        for (int d = 0; d < kCodeCount; ++d) {
            StateWork& work = states_[static_cast<std::size_t>(d)];
            if (work.named)
                continue;
            const int h = bestHeading(work, false);
            if (h >= 0) {
                ++headings;
                const Candidate& c = work.candidates[static_cast<std::size_t>(h)];
                picks.push_back({d, pickVector(c), c.entry});
            }
        }
        if (headings < 2 && !named_) {
            for (int d = 0; d < kCodeCount; ++d) {
                StateWork& work = states_[static_cast<std::size_t>(d)];
                if (bestHeading(work, false) >= 0)
                    continue;
                const auto best = std::max_element(
                    work.candidates.begin(), work.candidates.end(),
                    [](const Candidate& a, const Candidate& b) { return a.text < b.text; });
                if (best != work.candidates.end() && best->text >= 0.99)
                    picks.push_back({d, pickVector(*best), best->entry});
            }
        }
        // Then by agreement, until the sure matches stay the same: each
        // round hears every code the one before made sure.
        std::vector<const ProvisionCorpus::Entry*> before;
        for (int round = 0; round < kMaxRounds; ++round) {
            vote(picks);
            picks.clear();
            if (named_)
                picks.push_back(*named_);
            std::vector<const ProvisionCorpus::Entry*> now;
            for (int d = 0; d < kCodeCount; ++d) {
                decide(d);
                const StateWork& work = states_[static_cast<std::size_t>(d)];
                const Candidate* c = work.chosen < 0 || !work.sure
                    ? nullptr
                    : &work.candidates[static_cast<std::size_t>(work.chosen)];
                now.push_back(c ? c->entry : nullptr);
                if (c && !work.named)
                    picks.push_back({d, pickVector(*c), c->entry});
            }
            if (now == before)
                break;
            before = std::move(now);
        }
    }

    Comparison result(const SearchIndex& index, std::string topic, bool* read) const
    {
        Comparison comparison;
        comparison.topic = std::move(topic);
        for (int d = 0; d < kCodeCount; ++d) {
            const StateWork& work = states_[static_cast<std::size_t>(d)];
            StateMatches row{d, {}};
            std::vector<std::pair<double, std::size_t>> order;
            for (std::size_t k = 0; k < work.candidates.size(); ++k) {
                const Candidate& c = work.candidates[k];
                if (static_cast<int>(k) == work.chosen)
                    order.push_back({2.0, k});
                else if (!work.named && c.anyEvidence())
                    order.push_back({score(c), k});
            }
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            if (work.named) {
                for (const ProvisionCorpus::Entry* e : namedEntries_) {
                    std::optional<Provision> p = index.provision(e->id);
                    if (!p) {
                        *read = false;
                        return comparison;
                    }
                    MatchEvidence evidence;
                    evidence.named = true;
                    row.candidates.push_back(
                        {std::move(*p), 1.0, row.candidates.empty(), evidence});
                }
            }
            for (std::size_t k = 0;
                 k < order.size() && row.candidates.size() < kMaxCandidates && !work.named; ++k) {
                const Candidate& c = work.candidates[order[k].second];
                std::optional<Provision> p = index.provision(c.entry->id);
                if (!p) {
                    *read = false;
                    return comparison;
                }
                const bool first = row.candidates.empty();
                row.candidates.push_back({std::move(*p), std::clamp(score(c), 0.01, 1.0),
                                          first && work.sure, evidenceOf(c)});
            }
            // Scores order the row: the chosen one first.
            for (std::size_t k = 1; k < row.candidates.size(); ++k)
                row.candidates[k].score =
                    std::min(row.candidates[k].score, row.candidates[k - 1].score);
            if (d == kModelCode)
                comparison.model = std::move(row);
            else
                comparison.states.push_back(std::move(row));
        }
        *read = true;
        return comparison;
    }

private:
    // What a match stands for when the others are compared with it: the
    // whole provision where its heading is mostly the topic, else the
    // paragraph that speaks of it ("Nicht überbaute Flächen, Kinderspielplätze"
    // stands for its paragraph on playgrounds, not for its open spaces).
    static const StemVector& pickVector(const Candidate& c)
    {
        const bool partly = c.sureHeading() && c.plain < 0.5;
        const bool onlyInText = c.heading == 0 && c.text >= kFullMention;
        if (partly || onlyInText) {
            for (const ProvisionCorpus::Paragraph& p : c.entry->paragraphs) {
                if (p.label == c.textParagraph && p.stems.size() >= kMinParagraphWords &&
                    c.entry->paragraphs.size() > 1)
                    return p.vector;
            }
        }
        return c.entry->vector;
    }

    int others(int document) const
    {
        const bool voted = std::any_of(picks_.begin(), picks_.end(),
                                       [&](const Pick& p) { return p.document == document; });
        return static_cast<int>(picks_.size()) - (voted ? 1 : 0);
    }

    // Orders a row: for a topic its heading, the votes, its text; for a
    // provision asked for by number how nearly it says the same.
    double score(const Candidate& c) const
    {
        const int n = others(c.entry->document);
        const double votes = n > 0 ? static_cast<double>(c.votes) / n : 0;
        if (named_)
            return 0.2 * c.headingRank() + 0.3 * votes + 0.5 * c.reference;
        return 0.5 * c.headingRank() + 0.3 * votes + 0.2 * c.text;
    }

    MatchEvidence evidenceOf(const Candidate& c) const
    {
        MatchEvidence e;
        e.heading = c.sureHeading();
        if (!e.heading && !named_ && c.text >= kOneMention)
            e.paragraph = c.textParagraph;
        e.agreeing = c.mutual >= 0 ? c.mutual : c.votes;
        return e;
    }

    // The heading that says the topic most plainly; among those alike, the
    // one more codes agree with, then the one whose text says it more.
    int bestHeading(const StateWork& work, bool byVotes) const
    {
        double top = 0;
        for (const Candidate& c : work.candidates) {
            if (c.sureHeading())
                top = std::max(top, c.headingRank());
        }
        int best = -1;
        for (std::size_t k = 0; k < work.candidates.size(); ++k) {
            const Candidate& c = work.candidates[k];
            if (!c.sureHeading() || c.headingRank() < top - kHeadingTie)
                continue;
            if (best < 0) {
                best = static_cast<int>(k);
                continue;
            }
            const Candidate& b = work.candidates[static_cast<std::size_t>(best)];
            const auto key = [&](const Candidate& x) {
                return std::make_tuple(byVotes ? x.votes : 0, x.headingRank() >= top - 1e-9 ? 1 : 0,
                                       x.text);
            };
            if (key(c) > key(b))
                best = static_cast<int>(k);
        }
        return best;
    }

    // The candidate of a code that resembles `vector` most, by the
    // provision or one of its paragraphs: its index, -1 for none; its
    // likeness and that paragraph.
    int mostAlike(const StateWork& work, const std::vector<float>& scores, double* likeness,
                  std::string* paragraph) const
    {
        const auto at = [&](int index) {
            return static_cast<double>(scores[static_cast<std::size_t>(index)]);
        };
        int best = -1;
        *likeness = kMinLikeness;
        for (std::size_t k = 0; k < work.candidates.size(); ++k) {
            const ProvisionCorpus::Entry& e = *work.candidates[k].entry;
            double like = at(e.vectorIndex);
            const std::string* where = nullptr;
            for (const ProvisionCorpus::Paragraph& p : e.paragraphs) {
                if (p.stems.size() < kMinParagraphWords || e.paragraphs.size() < 2)
                    continue;
                const double l = kParagraphLikeness * at(p.vectorIndex);
                if (l > like) {
                    like = l;
                    where = &p.label;
                }
            }
            if (like > *likeness) {
                *likeness = like;
                best = static_cast<int>(k);
                if (paragraph)
                    *paragraph = where ? *where : std::string();
            }
        }
        return best;
    }

    // Of the codes that voted for `c`, those whose pick `c` resembles most
    // in their code: a match both ways.
    int mutualVotes(Candidate& c)
    {
        if (c.mutual >= 0)
            return c.mutual;
        std::vector<float>& scores = scores_;
        corpus_.likeness(c.entry->vector, scores);
        int mutual = 0;
        for (const int voter : c.voters) {
            const auto pick = std::find_if(picks_.begin(), picks_.end(),
                                           [&](const Pick& p) { return p.document == voter; });
            if (pick == picks_.end() || !pick->entry)
                continue;
            double like = 0;
            const StateWork& work = states_[static_cast<std::size_t>(voter)];
            const int back = mostAlike(work, scores, &like, nullptr);
            if (back >= 0 && work.candidates[static_cast<std::size_t>(back)].entry == pick->entry)
                ++mutual;
        }
        c.mutual = mutual;
        return mutual;
    }

    void vote(const std::vector<Pick>& picks)
    {
        picks_ = picks;
        for (StateWork& work : states_) {
            for (Candidate& c : work.candidates) {
                c.votes = 0;
                c.voters.clear();
                c.mutual = -1;
                c.likeness = 0;
                c.likeParagraph.clear();
            }
        }
        for (const Pick& pick : picks) {
            for (const Vote& v : votesOf(pick)) {
                Candidate& c = states_[static_cast<std::size_t>(v.document)]
                                   .candidates[static_cast<std::size_t>(v.candidate)];
                ++c.votes;
                c.voters.push_back(pick.document);
                c.likeness += v.likeness;
                if (c.likeParagraph.empty())
                    c.likeParagraph = v.paragraph;
            }
        }
    }

    // A pick's votes: in each other code, the candidate most like it. The
    // same pick in the next round votes the same: kept by its code.
    const std::vector<Vote>& votesOf(const Pick& pick)
    {
        Heard& heard = heard_[static_cast<std::size_t>(pick.document)];
        if (heard.known && heard.vector == pick.vector)
            return heard.votes;
        heard.known = true;
        heard.vector = pick.vector;
        heard.votes.clear();
        std::vector<float>& scores = scores_;
        corpus_.likeness(pick.vector, scores);
        for (int d = 0; d < kCodeCount; ++d) {
            if (d == pick.document)
                continue;
            double likeness = 0;
            std::string paragraph;
            const int best =
                mostAlike(states_[static_cast<std::size_t>(d)], scores, &likeness, &paragraph);
            if (best >= 0)
                heard.votes.push_back({d, best, likeness, std::move(paragraph)});
        }
        // A code without the provision still has a most similar one: a
        // vote counts only when it resembles the pick about as well as
        // the pick's matches in the other codes do.
        std::vector<double> likeness;
        for (const Vote& v : heard.votes)
            likeness.push_back(v.likeness);
        double typical = 0;
        if (!likeness.empty()) {
            std::nth_element(likeness.begin(), likeness.begin() + likeness.size() / 2,
                             likeness.end());
            typical = likeness[likeness.size() / 2];
        }
        std::erase_if(heard.votes,
                      [&](const Vote& v) { return v.likeness < kTypicalShare * typical; });
        return heard.votes;
    }

    void decide(int document)
    {
        StateWork& work = states_[static_cast<std::size_t>(document)];
        if (work.named)
            return;
        work.chosen = -1;
        work.sure = false;
        const int n = others(document);
        const int heading = bestHeading(work, true);
        int voted = -1;
        for (std::size_t k = 0; k < work.candidates.size(); ++k) {
            const Candidate& c = work.candidates[k];
            if (c.votes == 0)
                continue;
            const Candidate* b =
                voted < 0 ? nullptr : &work.candidates[static_cast<std::size_t>(voted)];
            if (!b || c.votes > b->votes || (c.votes == b->votes && c.likeness > b->likeness))
                voted = static_cast<int>(k);
        }
        const int need = std::max(2, static_cast<int>(std::ceil(kAgreeingShare * n)));
        const auto votes = [&](int k) {
            return k < 0 ? 0 : work.candidates[static_cast<std::size_t>(k)].votes;
        };
        if (heading >= 0) {
            const Candidate& h = work.candidates[static_cast<std::size_t>(heading)];
            // A heading that holds the topic only inside a compound or among
            // many other words gives way to what the other codes agree on;
            // one that names it as a word of its own does not.
            // A provision asked for by number is matched by what it says
            // first, its heading's words after.
            const bool outvoted = voted >= 0 && voted != heading &&
                (named_ || h.heading < 1 - 1e-9 || h.plain < 0.5) &&
                votes(voted) >= std::max(need, (n + 1) / 2) && 4 * votes(heading) <= votes(voted);
            work.chosen = outvoted ? voted : heading;
            work.sure = true;
            return;
        }
        // By agreement alone: most of the other codes' matches, both ways.
        Candidate* v = voted < 0 ? nullptr : &work.candidates[static_cast<std::size_t>(voted)];
        const int mutual = v && n >= 2 ? mutualVotes(*v) : 0;
        // Agreement alone is not enough where nothing of the topic's words
        // is there but a mention in passing ("störende Häufung von
        // Werbeanlagen" in a provision on design).
        const bool traced = v &&
            (v->heading > 0 || v->text >= kFullMention ||
             (v->text >= kOneMention && !v->textParagraph.empty() &&
              v->likeParagraph == v->textParagraph));
        if (v && n >= 2 && traced &&
            (2 * mutual > n || (mutual >= need && v->text >= kFullMention))) {
            work.chosen = voted;
            work.sure = true;
            return;
        }
        if (voted >= 0 && n == 1 &&
            work.candidates[static_cast<std::size_t>(voted)].likeness >= kLoneLikeness) {
            work.chosen = voted;
            work.sure = true;
            return;
        }
        // The best near miss, if anything speaks for one.
        double best = 0;
        for (std::size_t k = 0; k < work.candidates.size(); ++k) {
            const Candidate& c = work.candidates[k];
            if (!c.anyEvidence())
                continue;
            const double s = score(c) + 0.01 * c.likeness;
            if (s > best) {
                best = s;
                work.chosen = static_cast<int>(k);
            }
        }
    }

    const ProvisionCorpus& corpus_;
    TermTable table_;
    std::vector<StateWork> states_;
    std::optional<Pick> named_;
    std::vector<const ProvisionCorpus::Entry*> namedEntries_;
    std::vector<Pick> picks_; // of the last vote
    std::vector<Heard> heard_ = std::vector<Heard>(kCodes.size()); // by the pick's code
    std::vector<float> scores_; // likeness to every vector of the corpus
};

Comparison emptyComparison(std::string topic)
{
    Comparison comparison;
    comparison.topic = std::move(topic);
    for (int i = 0; i < kStateCount; ++i)
        comparison.states.push_back({i, {}});
    comparison.model.document = kModelCode;
    return comparison;
}

} // namespace

std::string evidenceText(const MatchEvidence& evidence)
{
    if (evidence.named)
        return "gewählte Vorschrift";
    std::vector<std::string> parts;
    if (evidence.heading)
        parts.push_back("Überschrift");
    if (!evidence.paragraph.empty())
        parts.push_back("im Text, Abs. " + evidence.paragraph);
    if (evidence.agreeing == 1)
        parts.push_back("wie in 1 anderen Land");
    else if (evidence.agreeing > 1)
        parts.push_back("wie in " + std::to_string(evidence.agreeing) + " anderen Ländern");
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : ", ") + p;
    return out;
}

std::optional<Comparison> compareTopic(const SearchIndex& index, std::string_view topic,
                                       const ProvisionCorpus& corpus)
{
    std::vector<Term> terms = termsOf(topic, corpus);
    if (terms.empty())
        return emptyComparison(std::string(topic));
    Matcher matcher(corpus, TermTable(std::move(terms), corpus));
    matcher.run();
    bool read = false;
    Comparison c = matcher.result(index, std::string(topic), &read);
    if (!read)
        return std::nullopt;
    return c;
}

std::optional<Comparison> compareProvisions(const SearchIndex& index,
                                            const std::vector<Provision>& chosen,
                                            const ProvisionCorpus& corpus, std::string topic)
{
    std::vector<const ProvisionCorpus::Entry*> entries;
    std::string headings;
    for (const Provision& p : chosen) {
        if (const ProvisionCorpus::Entry* e = corpus.find(p.id)) {
            entries.push_back(e);
            headings += p.heading + " ";
        }
    }
    if (entries.empty())
        return emptyComparison(std::move(topic));
    Matcher matcher(corpus, TermTable(termsOf(headings, corpus), corpus));
    matcher.name(entries.front()->document, entries);
    matcher.run();
    bool read = false;
    Comparison c = matcher.result(index, std::move(topic), &read);
    if (!read)
        return std::nullopt;
    return c;
}

} // namespace perimax::search
