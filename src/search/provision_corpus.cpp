#include "search/provision_corpus.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/states.h"
#include "search/word_forms.h"

namespace perimax::search {
namespace {

// A heading's words weigh this much more than the text's in a provision's
// vector: they name what it is about.
constexpr float kHeadingWeight = 2;

// "(1)", "(1a)", "(12)" at the start of a line: its label.
std::string paragraphLabel(std::string_view line)
{
    if (line.size() < 3 || line[0] != '(')
        return {};
    std::size_t i = 1;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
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
    static const std::set<std::string> stems = [] {
        std::set<std::string> out;
        for (const State& state : kStates) {
            for (const std::string_view text : {state.name, state.title, state.abbreviation}) {
                for (const std::string& w : provisionWords(text))
                    out.insert(stemWord(w));
            }
        }
        return out;
    }();
    return stems;
}

StemVector unit(std::map<int, float> weights)
{
    StemVector out(weights.begin(), weights.end());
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

double cosine(const StemVector& a, const StemVector& b)
{
    double sum = 0;
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        if (i->first < j->first)
            ++i;
        else if (j->first < i->first)
            ++j;
        else
            sum += static_cast<double>((i++)->second) * (j++)->second;
    }
    return sum;
}

int ProvisionCorpus::intern(const std::string& word, bool noise)
{
    const auto known = wordStems_.find(word);
    if (known != wordStems_.end())
        return known->second;
    const std::string stem = stemWord(word);
    auto [at, fresh] = ids_.emplace(stem, static_cast<int>(stems_.size()));
    if (fresh) {
        stems_.push_back(stem);
        frequency_.push_back(0);
        noise_.push_back(stateNameStems().count(stem) ? 1 : 0);
    }
    if (noise)
        noise_[static_cast<std::size_t>(at->second)] = 1;
    wordStems_.emplace(word, at->second);
    return at->second;
}

void ProvisionCorpus::add(std::int64_t id, int document, std::string_view number,
                          std::string_view heading, std::string_view text)
{
    Entry e;
    e.id = id;
    e.document = document;
    e.number = std::string(number);
    std::set<int> held;
    for (const std::string& w : provisionWords(heading)) {
        const int stem = intern(w, isFunctionWord(w));
        held.insert(stem);
        if (!noise_[static_cast<std::size_t>(stem)])
            e.headingStems.push_back(stem);
    }
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        const std::string_view line = text.substr(begin, end - begin);
        const std::string label = paragraphLabel(line);
        // A line without a number of its own goes on the paragraph before.
        if (e.paragraphs.empty() || !label.empty())
            e.paragraphs.push_back({label, begin, end, {}, {}});
        Paragraph& p = e.paragraphs.back();
        p.end = end;
        for (const std::string& w : provisionWords(line)) {
            const int stem = intern(w, isFunctionWord(w));
            p.stems.push_back(stem);
            held.insert(stem);
        }
        begin = end + 1;
    }
    for (const int stem : held)
        ++frequency_[static_cast<std::size_t>(stem)];
    entries_.push_back(std::move(e));
}

void ProvisionCorpus::finish()
{
    const auto weigh = [this](std::map<int, float>& weights) {
        for (auto& [stem, tf] : weights)
            tf = static_cast<float>((1 + std::log(tf)) * idf(stem));
    };
    for (Entry& e : entries_) {
        std::map<int, float> all;
        for (Paragraph& p : e.paragraphs) {
            std::map<int, float> counts;
            for (const int stem : p.stems) {
                if (!noise_[static_cast<std::size_t>(stem)] &&
                    stems_[static_cast<std::size_t>(stem)].size() >= 3) {
                    counts[stem] += 1;
                    all[stem] += 1;
                }
            }
            weigh(counts);
            p.vector = unit(std::move(counts));
        }
        for (const int stem : e.headingStems)
            all[stem] += kHeadingWeight;
        weigh(all);
        e.vector = unit(std::move(all));
    }
}

const ProvisionCorpus::Entry* ProvisionCorpus::find(std::int64_t id) const
{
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
    return std::log(1 + (n - df + 0.5) / (df + 0.5));
}

} // namespace perimax::search
