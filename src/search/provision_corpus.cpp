/*
 * Builds the in-memory corpus of provisions. add() turns each heading and text word into a stem
 * id, splits the text into numbered paragraphs and counts how many provisions hold each stem.
 * finish() turns the stem counts into unit tf-idf vectors for every provision and paragraph, lays
 * their postings into one array ordered by stem, and sorts the reversed stems. After that,
 * likeness(), find(), stemId(), idf() and endsSomeStem() only read. Calls to add() must come in id
 * order, because find() searches by id, and finish() drops the tables that only adding uses.
 */
#include "search/provision_corpus.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/codes.h"
#include "core/states.h"
#include "search/query.h"
#include "search/word_forms.h"

namespace perimax::search {
namespace {

// A heading's words weigh this much more than the text's in a provision's
// vector: they name what it is about.
constexpr float kHeadingWeight = 2;

// "(1)", "(1a)", "(12)" at the start of a line: its label.
std::string paragraphLabel(std::string_view line)
{
    // A label needs at least "(1)". For example, "(12a) Text" stops its digits at 3, takes the
    // letter to 4, finds ')' there and gives "12a".
    if (line.size() < 3 || line[0] != '(')
        return {};
    std::size_t i = 1;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    // i == 1 means no digit; i > 4 means more than three digits, so "(1234)" is not a label.
    if (i == 1 || i > 4)
        return {};
    if (i < line.size() && line[i] >= 'a' && line[i] <= 'z')
        ++i;
    if (i >= line.size() || line[i] != ')')
        return {};
    return std::string(line.substr(1, i - 1));
}

const std::set<std::string>& stateNameStems()
{
    // Stems of every state's name and of each code's title and abbreviation, built once; intern()
    // marks them as noise.
    static const std::set<std::string> stems = [] {
        std::set<std::string> out;
        for (const Code& code : kCodes) {
            for (const std::string_view text :
                 {stateName(code.state), code.title, code.abbreviation}) {
                for (const std::string& w : provisionWords(text))
                    out.insert(stemWord(w));
            }
        }
        return out;
    }();
    return stems;
}

// Scaled to length 1, so a dot product of two such vectors is their cosine; an empty or all-zero
// vector comes back empty.
StemVector unit(StemVector out)
{
    double sum = 0;
    for (const auto& [id, w] : out)
        sum += static_cast<double>(w) * w;
    if (sum <= 0)
        return {};
    const auto norm = static_cast<float>(std::sqrt(sum));
    for (auto& [id, w] : out)
        w /= norm;
    return out;
}

} // namespace

// Gives a folded word its stem id. The exact word is looked up first, so stemWord runs only once
// per distinct word. On a miss the word is stemmed, its stem is given a new id if unseen, and the
// word is recorded.
int ProvisionCorpus::intern(std::string_view word)
{
    // FNV-1a: words are short, and it spreads them well enough for a table
    // kept at most half full.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : word)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    // Grows before inserting, so the table is at most half full and the probe loop below always
    // meets an empty slot. The size starts at 1024 and doubles, staying a power of two so the mask
    // works: the 513th word in 1024 slots gives 2 * 513 > 1024, which makes 2048 slots.
    if (2 * (words_.size() + 1) > wordSlots_.size()) {
        std::vector<WordSlot> slots(std::max<std::size_t>(1024, 2 * wordSlots_.size()));
        for (const WordSlot& old : wordSlots_) {
            if (old.word < 0)
                continue;
            // Stored hashes let the rehash move slots without touching the words.
            std::size_t at = old.hash & (slots.size() - 1);
            while (slots[at].word >= 0)
                at = (at + 1) & (slots.size() - 1);
            slots[at] = old;
        }
        wordSlots_ = std::move(slots);
    }
    const std::size_t mask = wordSlots_.size() - 1;
    std::size_t at = hash & mask;
    for (; wordSlots_[at].word >= 0; at = (at + 1) & mask) {
        const WordSlot& slot = wordSlots_[at];
        if (slot.hash == hash && words_[static_cast<std::size_t>(slot.word)].first == word)
            return words_[static_cast<std::size_t>(slot.word)].second;
    }
    const std::string stem = stemWord(word);
    auto [known, fresh] = ids_.emplace(stem, static_cast<int>(stems_.size()));
    if (fresh) {
        stems_.push_back(stem);
        frequency_.push_back(0);
        lastEntry_.push_back(-1);
        // The state-name test runs only when a stem is new. The function-word test below runs per
        // word form, so a stem becomes noise if any of its forms is a function word.
        noise_.push_back(stateNameStems().count(stem) ? 1 : 0);
    }
    if (isFunctionWord(word))
        noise_[static_cast<std::size_t>(known->second)] = 1;
    wordSlots_[at] = {hash, static_cast<int>(words_.size())};
    words_.emplace_back(std::string(word), known->second);
    return known->second;
}

void ProvisionCorpus::add(std::int64_t id, int document, std::string_view number,
                          std::string_view heading, std::string_view text)
{
    Entry e;
    e.id = id;
    e.document = document;
    e.number = std::string(number);
    // Each stem counted once per provision: marked with the provision it
    // was last seen in.
    const int entry = static_cast<int>(entries_.size());
    // lastEntry_ makes frequency_ count provisions rather than occurrences; heading and text share
    // one entry number.
    const auto held = [&](int stem) {
        int& last = lastEntry_[static_cast<std::size_t>(stem)];
        if (last != entry) {
            last = entry;
            ++frequency_[static_cast<std::size_t>(stem)];
        }
    };
    for (const std::string& w : provisionWords(heading)) {
        const int stem = intern(w);
        held(stem);
        // Noise stems still count towards frequency, but they are left out of the heading stems.
        if (!noise_[static_cast<std::size_t>(stem)])
            e.headingStems.push_back(stem);
    }
    // The text folded once; its words found once and given to the
    // paragraph they stand in (a paragraph starts a line).
    const std::string folded = foldCase(text);
    const std::vector<std::pair<std::size_t, std::size_t>> words = wordSpans(folded);
    auto word = words.begin();
    std::size_t begin = 0;
    // The <= lets the last line be read even without a final newline. An empty text still yields
    // one paragraph with an empty label, so every entry has at least one paragraph.
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        const std::string label = paragraphLabel(text.substr(begin, end - begin));
        // A line without a number of its own goes on the paragraph before.
        if (e.paragraphs.empty() || !label.empty())
            e.paragraphs.push_back({label, {}, {}, -1});
        Paragraph& p = e.paragraphs.back();
        // A word belongs to this line when it starts at or before the newline that ends it.
        for (; word != words.end() && word->first < end + 1; ++word) {
            const int stem =
                intern(std::string_view(folded).substr(word->first, word->second - word->first));
            p.stems.push_back(stem);
            held(stem);
        }
        begin = end + 1;
    }
    entries_.push_back(std::move(e));
}

void ProvisionCorpus::finish()
{
    const std::size_t n = stems_.size();
    // Only adding needs these.
    lastEntry_ = {};
    wordSlots_ = {};
    words_ = {};
    std::vector<double> idfs(n);
    std::vector<unsigned char> kept(n);
    for (std::size_t k = 0; k < n; ++k) {
        idfs[k] = idf(static_cast<int>(k));
        // Noise and stems shorter than three bytes never enter a vector; heading stems are already
        // free of noise.
        kept[k] = !noise_[k] && stems_[k].size() >= 3;
    }
    // Stems counted in place, by id, for a paragraph and for its provision
    // at once; only the stems met are read back, in order of ids.
    std::vector<float> inParagraph(n, 0.0f);
    std::vector<float> inEntry(n, 0.0f);
    std::vector<int> paragraphStems;
    std::vector<int> entryStems;
    // A stem is recorded in met the first time its count leaves zero. vectorOf resets each count
    // it reads, so both arrays are reused without clearing all n slots.
    const auto count = [](int stem, float by, std::vector<float>& counts, std::vector<int>& met) {
        float& c = counts[static_cast<std::size_t>(stem)];
        if (c == 0)
            met.push_back(stem);
        c += by;
    };
    const auto vectorOf = [&](std::vector<int>& met, std::vector<float>& counts) {
        std::sort(met.begin(), met.end());
        StemVector v;
        v.reserve(met.size());
        for (const int stem : met) {
            float& c = counts[static_cast<std::size_t>(stem)];
            v.push_back(
                {stem,
                 static_cast<float>((1 + std::log(c)) * idfs[static_cast<std::size_t>(stem)])});
            c = 0;
        }
        met.clear();
        return unit(std::move(v));
    };
    int vectors = 0;
    std::vector<std::size_t> postingEnd(n + 1, 0);
    // First pass: counts postings per stem into slot stem + 1 and hands out vector indexes in
    // order. An entry comes first, then its paragraphs, so a first entry with two paragraphs takes
    // 0, and its paragraphs take 1 and 2.
    const auto post = [&](const StemVector& v) {
        for (const auto& [stem, w] : v)
            ++postingEnd[static_cast<std::size_t>(stem) + 1];
        return vectors++;
    };
    for (Entry& e : entries_) {
        for (Paragraph& p : e.paragraphs) {
            for (const int stem : p.stems) {
                if (!kept[static_cast<std::size_t>(stem)])
                    continue;
                count(stem, 1, inParagraph, paragraphStems);
                count(stem, 1, inEntry, entryStems);
            }
            p.vector = vectorOf(paragraphStems, inParagraph);
        }
        for (const int stem : e.headingStems)
            count(stem, kHeadingWeight, inEntry, entryStems);
        e.vector = vectorOf(entryStems, inEntry);
        e.vectorIndex = post(e.vector);
        for (Paragraph& p : e.paragraphs)
            p.vectorIndex = post(p.vector);
    }
    vectorCount_ = static_cast<std::size_t>(vectors);
    // The postings of all stems in one array, each stem's in order of
    // vectors.
    for (std::size_t k = 0; k < n; ++k)
        postingEnd[k + 1] += postingEnd[k];
    // The starts are kept, and postingEnd becomes the write cursor. The second pass walks entries
    // in the same order as the first, so each stem's postings come in ascending vector order.
    postingStart_ = postingEnd;
    postings_.resize(postingEnd[n]);
    const auto fill = [&](const StemVector& v, int index) {
        for (const auto& [stem, w] : v)
            postings_[postingEnd[static_cast<std::size_t>(stem)]++] = {index, w};
    };
    for (const Entry& e : entries_) {
        fill(e.vector, e.vectorIndex);
        for (const Paragraph& p : e.paragraphs)
            fill(p.vector, p.vectorIndex);
    }
    reversed_.clear();
    reversed_.reserve(n);
    for (const std::string& stem : stems_)
        reversed_.emplace_back(stem.rbegin(), stem.rend());
    // Stems are stored backwards and sorted, so a suffix search becomes a prefix search with
    // lower_bound.
    std::sort(reversed_.begin(), reversed_.end());
}

// Scans the reversed stems that begin with the reversed part. For "werb", "aussenwerb" qualifies
// because it is longer; "werb" itself alone would give false.
bool ProvisionCorpus::endsSomeStem(std::string_view part) const
{
    const std::string backwards(part.rbegin(), part.rend());
    auto at = std::lower_bound(reversed_.begin(), reversed_.end(), backwards);
    for (; at != reversed_.end() && at->compare(0, backwards.size(), backwards) == 0; ++at) {
        if (at->size() > backwards.size())
            return true;
    }
    return false;
}

// Sums w times the posting weight over shared stems only. Both vectors are of unit length, so each
// sum is a cosine. Before finish() there are no postings, so every stem is skipped.
void ProvisionCorpus::likeness(const StemVector& vector, std::vector<float>& out) const
{
    out.assign(vectorCount_, 0.0f);
    for (const auto& [stem, w] : vector) {
        // Skips negative ids and ids at or beyond the stem count.
        if (stem < 0 || static_cast<std::size_t>(stem) + 1 >= postingStart_.size())
            continue;
        const auto k = static_cast<std::size_t>(stem);
        for (std::size_t at = postingStart_[k]; at < postingStart_[k + 1]; ++at)
            out[static_cast<std::size_t>(postings_[at].vector)] += w * postings_[at].weight;
    }
}

const ProvisionCorpus::Entry* ProvisionCorpus::find(std::int64_t id) const
{
    // Binary search, valid only because add() is called in id order; null when the id is absent.
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), id,
                                     [](const Entry& e, std::int64_t i) { return e.id < i; });
    return at != entries_.end() && at->id == id ? &*at : nullptr;
}

int ProvisionCorpus::stemId(std::string_view stem) const
{
    const auto at = ids_.find(std::string(stem));
    return at == ids_.end() ? -1 : at->second;
}

double ProvisionCorpus::idf(int stem) const
{
    const double n = static_cast<double>(entries_.size());
    const double df = stem < 0 ? 0 : frequency_[static_cast<std::size_t>(stem)];
    // For example, with 100 provisions a stem none holds gets ln(202), about 5.31, while one all
    // hold gets about 0.005, so the result stays positive.
    return std::log(1 + (n - df + 0.5) / (df + 0.5));
}

} // namespace perimax::search
