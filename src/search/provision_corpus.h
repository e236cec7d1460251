#pragma once
// Every provision of every code as matching reads it: the stems of its
// heading, its paragraphs with their stems, and tf-idf vectors of stems for
// the provision and each paragraph, so that provisions of different codes
// can be compared by what they say. Made once from the index, kept in
// memory, read-only afterwards (shared between threads). No Qt.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace perimax::search {

// Stem id and weight, sorted by id, of unit length.
using StemVector = std::vector<std::pair<int, float>>;

class ProvisionCorpus {
public:
    struct Paragraph {
        std::string label; // "1", "1a"; empty for text before the first number
        std::vector<int> stems; // every word's stem, in text order
        StemVector vector;
        int vectorIndex = -1; // its place in likeness()'s answer
    };
    struct Entry {
        std::int64_t id = 0;
        int document = 0;
        std::string number; // "§ 6"
        std::vector<int> headingStems; // the heading's words that say something
        std::vector<Paragraph> paragraphs;
        StemVector vector; // heading and text
        int vectorIndex = -1;
    };

    // In the order of ids; then finish() once.
    void add(std::int64_t id, int document, std::string_view number, std::string_view heading,
             std::string_view text);
    void finish();

    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(std::int64_t id) const;
    std::size_t stemCount() const { return stems_.size(); }
    const std::string& stem(int id) const { return stems_[static_cast<std::size_t>(id)]; }
    // -1 when no provision holds it.
    int stemId(std::string_view stem) const;
    // BM25's idf of a stem over all provisions; a stem no provision holds
    // counts as the rarest.
    double idf(int stem) const;
    // Function words and the states' names and titles: no evidence of a topic.
    bool isNoise(int stem) const { return noise_[static_cast<std::size_t>(stem)] != 0; }
    // Provisions holding a stem.
    int frequency(int stem) const { return frequency_[static_cast<std::size_t>(stem)]; }
    // Whether some stem ends with `part` and is longer: the last part of a
    // compound the codes use ("werb" of "aussenwerb").
    bool endsSomeStem(std::string_view part) const;

    // The likeness (cosine) of `vector` to every provision's and every
    // paragraph's vector, by their vectorIndex; through an index of stems,
    // so that it reads only what the two share.
    void likeness(const StemVector& vector, std::vector<float>& out) const;
    std::size_t vectorCount() const { return vectorCount_; }

private:
    int intern(std::string_view word);

    std::vector<Entry> entries_;
    std::vector<std::string> stems_;
    std::unordered_map<std::string, int> ids_;
    // While adding: every folded word met and its stem, found through an
    // open-addressing table of their hashes (a word is looked up for each
    // of the codes' words, so this is the hot path of making the corpus).
    struct WordSlot {
        std::uint64_t hash = 0;
        int word = -1; // into words_; -1: empty
    };
    std::vector<WordSlot> wordSlots_;
    std::vector<std::pair<std::string, int>> words_; // word, stem
    std::vector<int> frequency_; // provisions holding each stem
    std::vector<int> lastEntry_; // while adding: the last provision holding each stem
    std::vector<unsigned char> noise_;
    struct Posting {
        int vector;
        float weight;
    };
    std::vector<Posting> postings_; // by stem, then by vector
    std::vector<std::size_t> postingStart_; // a stem's first posting; one more than stems
    std::size_t vectorCount_ = 0;
    std::vector<std::string> reversed_; // every stem backwards, sorted
};

} // namespace perimax::search
