#pragma once
// The sixteen states: the one table that the ribbon and the generators
// read; their building codes are in the table of codes (core/codes.h). A
// state's index is its place here, which is also the Tag of its ribbon
// button.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace perimax {

struct State {
    std::string_view name; // "Schleswig-Holstein"
    std::string_view caption; // the ribbon button's caption
    std::string_view hint; // the ribbon button's hint
    std::string_view code; // the state's two-letter code ("SH")
};

// Schleswig-Holstein's caption has always been "Schleswig-Hollstein" on the
// ribbon, its hint spelled right; both stay as users know them.
inline constexpr std::array<State, 16> kStates{{
    {"Baden-Württemberg", "Baden-Württemberg", "Baden-Württemberg", "BW"},
    {"Bayern", "Bayern", "Bayern", "BY"},
    {"Berlin", "Berlin", "Berlin", "BE"},
    {"Brandenburg", "Brandenburg", "Brandenburg", "BB"},
    {"Bremen", "Bremen", "Bremen", "HB"},
    {"Hamburg", "Hamburg", "Hamburg", "HH"},
    {"Hessen", "Hessen", "Hessen", "HE"},
    {"Mecklenburg-Vorpommern", "Mecklenburg-Vorpommern", "Mecklenburg-Vorpommern", "MV"},
    {"Niedersachsen", "Niedersachsen", "Niedersachsen", "NI"},
    {"Nordrhein-Westfalen", "Nordrhein-Westfalen", "Nordrhein-Westfalen", "NW"},
    {"Rheinland-Pfalz", "Rheinland-Pfalz", "Rheinland-Pfalz", "RP"},
    {"Saarland", "Saarland", "Saarland", "SL"},
    {"Sachsen", "Sachsen", "Sachsen", "SN"},
    {"Sachsen-Anhalt", "Sachsen-Anhalt", "Sachsen-Anhalt", "ST"},
    {"Schleswig-Holstein", "Schleswig-Hollstein", "Schleswig-Holstein", "SH"},
    {"Thüringen", "Thüringen", "Thüringen", "TH"},
}};

inline constexpr int kStateCount = static_cast<int>(kStates.size());

// The state at an index; nothing outside the table (compared unsigned, so
// negative indexes are outside too).
constexpr const State* stateAt(long long index)
{
    return static_cast<unsigned long long>(index) < kStates.size()
        ? &kStates[static_cast<std::size_t>(index)]
        : nullptr;
}

// A state's name ("Bayern") and two-letter code ("BY"); empty outside the
// table.
constexpr std::string_view stateName(long long index)
{
    const State* state = stateAt(index);
    return state ? state->name : std::string_view();
}
constexpr std::string_view stateCode(long long index)
{
    const State* state = stateAt(index);
    return state ? state->code : std::string_view();
}

} // namespace perimax
