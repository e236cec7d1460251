#pragma once
// Provisions the user chose by hand in the comparison, kept per topic and
// state, so that they outlive a new index and a restart.
#include <map>
#include <string>

namespace perimax {

class ComparisonChoicesPort {
public:
    virtual ~ComparisonChoicesPort() = default;
    // The provision number chosen for each state (by its two-letter code)
    // under `topic`; none when nothing was chosen.
    virtual std::map<std::string, std::string> choices(const std::string& topic) = 0;
    // Keeps `number` for the state; an empty number forgets the choice.
    virtual void setChoice(const std::string& topic, const std::string& stateCode,
                           const std::string& number) = 0;
};

} // namespace perimax
