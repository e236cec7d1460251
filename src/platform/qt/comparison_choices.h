#pragma once
// The comparison's choices in the user's Perimax2016 file:
// [Vergleich/<topic>] <state code>=<provision number>.
#include "core/comparison_choices_port.h"

namespace perimax {

class SettingsComparisonChoices : public ComparisonChoicesPort {
public:
    std::map<std::string, std::string> choices(const std::string& topic) override;
    void setChoice(const std::string& topic, const std::string& stateCode,
                   const std::string& number) override;
};

} // namespace perimax
