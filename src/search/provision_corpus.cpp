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

// Stems counted: (stem, count), sorted by stem.
StemVector counted(std::vector<int>& stems)
{
    std::sort(stems.begin(), stems.end());
    StemVector out;
    for (const int stem : stems) {
        if (!out.empty() && out.back().first == stem)
            out.back().second += 1;
        else
            out.push_back({stem, 1.0f});
    }
    return out;
}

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

int ProvisionCorpus::intern(std::string_view word)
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
    if (isFunctionWord(word))
        noise_[static_cast<std::size_t>(at->second)] = 1;
    wordStems_.emplace(std::string(word), at->second);
    return at->second;
}

void ProvisionCorpus::add(std::int64_t id, int document, std::string_view number,
                          std::string_view heading, std::string_view text)
{
    Entry e;
    e.id = id;
    e.document = document;
    e.number = std::string(number);
    std::vector<int> held;
    for (const std::string& w : provisionWords(heading)) {
        const int stem = intern(w);
        held.push_back(stem);
        if (!noise_[static_cast<std::size_t>(stem)])
            e.headingStems.push_back(stem);
    }
    // The text folded once; its words found once and given to the
    // paragraph they stand in (a paragraph starts a line).
    const std::string folded = foldCase(text);
    const std::vector<std::pair<std::size_t, std::size_t>> words = wordSpans(folded);
    auto word = words.begin();
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        const std::string label = paragraphLabel(text.substr(begin, end - begin));
        // A line without a number of its own goes on the paragraph before.
        if (e.paragraphs.empty() || !label.empty())
            e.paragraphs.push_back({label, begin, end, {}, {}, -1});
        Paragraph& p = e.paragraphs.back();
        p.end = end;
        for (; word != words.end() && word->first < end + 1; ++word) {
            const int stem =
                intern(std::string_view(folded).substr(word->first, word->second - word->first));
            p.stems.push_back(stem);
            held.push_back(stem);
        }
        begin = end + 1;
    }
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    for (const int stem : held)
        ++frequency_[static_cast<std::size_t>(stem)];
    entries_.push_back(std::move(e));
}

void ProvisionCorpus::finish()
{
    std::vector<double> idfs(stems_.size());
    for (std::size_t k = 0; k < stems_.size(); ++k)
        idfs[k] = idf(static_cast<int>(k));
    const auto weigh = [&](StemVector& weights) {
        for (auto& [stem, tf] : weights)
            tf = static_cast<float>((1 + std::log(tf)) * idfs[static_cast<std::size_t>(stem)]);
    };
    const auto kept = [this](const std::vector<int>& stems) {
        std::vector<int> out;
        for (const int stem : stems) {
            if (!noise_[static_cast<std::size_t>(stem)] &&
                stems_[static_cast<std::size_t>(stem)].size() >= 3)
                out.push_back(stem);
        }
        return out;
    };
    postings_.assign(stems_.size(), {});
    vectorCount_ = 0;
    const auto post = [this](const StemVector& v) {
        const int index = static_cast<int>(vectorCount_++);
        for (const auto& [stem, w] : v)
            postings_[static_cast<std::size_t>(stem)].push_back({index, w});
        return index;
    };
    for (Entry& e : entries_) {
        std::vector<int> all;
        for (Paragraph& p : e.paragraphs) {
            std::vector<int> stems = kept(p.stems);
            all.insert(all.end(), stems.begin(), stems.end());
            StemVector v = counted(stems);
            weigh(v);
            p.vector = unit(std::move(v));
        }
        StemVector v = counted(all);
        for (const int stem : e.headingStems) {
            const auto at =
                std::lower_bound(v.begin(), v.end(), stem,
                                 [](const std::pair<int, float>& a, int b) { return a.first < b; });
            if (at != v.end() && at->first == stem)
                at->second += kHeadingWeight;
            else
                v.insert(at, {stem, kHeadingWeight});
        }
        weigh(v);
        e.vector = unit(std::move(v));
        e.vectorIndex = post(e.vector);
        for (Paragraph& p : e.paragraphs)
            p.vectorIndex = post(p.vector);
    }
    reversed_.clear();
    for (const std::string& stem : stems_)
        reversed_.emplace_back(stem.rbegin(), stem.rend());
    std::sort(reversed_.begin(), reversed_.end());
}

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

void ProvisionCorpus::likeness(const StemVector& vector, std::vector<float>& out) const
{
    out.assign(vectorCount_, 0.0f);
    for (const auto& [stem, w] : vector) {
        if (stem < 0 || static_cast<std::size_t>(stem) >= postings_.size())
            continue;
        for (const Posting& p : postings_[static_cast<std::size_t>(stem)])
            out[static_cast<std::size_t>(p.vector)] += w * p.weight;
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
