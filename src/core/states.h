#pragma once
// The sixteen states: the one table that the ribbon, the document folder,
// the search and the generators read. A state's index is its place here,
// which is also the Tag of its ribbon button.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace perimax {

struct State {
    std::string_view name; // "Schleswig-Holstein"
    std::string_view caption; // the ribbon button's caption
    std::string_view hint; // the ribbon button's hint
    std::string_view fileName; // the code's file in the document folder
    std::string_view code; // the state's two-letter code ("SH")
    std::string_view title; // the code's official title
    std::string_view abbreviation; // the code's abbreviation ("LBO")
};

// Schleswig-Holstein's caption has always been "Schleswig-Hollstein" on the
// ribbon, its hint spelled right; both stay as users know them.
inline constexpr std::array<State, 16> kStates{{
    {"Baden-Württemberg", "Baden-Württemberg", "Baden-Württemberg", "Bw1.pdf", "BW",
     "Landesbauordnung für Baden-Württemberg (LBO)", "LBO"},
    {"Bayern", "Bayern", "Bayern", "By1.pdf", "BY", "Bayerische Bauordnung (BayBO)", "BayBO"},
    {"Berlin", "Berlin", "Berlin", "Bln1.pdf", "BE", "Bauordnung für Berlin (BauO Bln)",
     "BauO Bln"},
    {"Brandenburg", "Brandenburg", "Brandenburg", "Bbg1.pdf", "BB",
     "Brandenburgische Bauordnung (BbgBO)", "BbgBO"},
    {"Bremen", "Bremen", "Bremen", "Brem1.pdf", "HB", "Bremische Landesbauordnung (BremLBO)",
     "BremLBO"},
    {"Hamburg", "Hamburg", "Hamburg", "Hh1.pdf", "HH", "Hamburgische Bauordnung (HBauO)", "HBauO"},
    {"Hessen", "Hessen", "Hessen", "Hs1.pdf", "HE", "Hessische Bauordnung (HBO)", "HBO"},
    {"Mecklenburg-Vorpommern", "Mecklenburg-Vorpommern", "Mecklenburg-Vorpommern", "Mv1.pdf", "MV",
     "Landesbauordnung Mecklenburg-Vorpommern (LBauO M-V)", "LBauO M-V"},
    {"Niedersachsen", "Niedersachsen", "Niedersachsen", "Ns1.pdf", "NI",
     "Niedersächsische Bauordnung (NBauO)", "NBauO"},
    {"Nordrhein-Westfalen", "Nordrhein-Westfalen", "Nordrhein-Westfalen", "Nw1.pdf", "NW",
     "Bauordnung für das Land Nordrhein-Westfalen (BauO NRW)", "BauO NRW"},
    {"Rheinland-Pfalz", "Rheinland-Pfalz", "Rheinland-Pfalz", "Rp1.pdf", "RP",
     "Landesbauordnung Rheinland-Pfalz (LBauO)", "LBauO"},
    {"Saarland", "Saarland", "Saarland", "Saa1.pdf", "SL",
     "Landesbauordnung für das Saarland (LBO)", "LBO"},
    {"Sachsen", "Sachsen", "Sachsen", "Sa1.pdf", "SN", "Sächsische Bauordnung (SächsBO)",
     "SächsBO"},
    {"Sachsen-Anhalt", "Sachsen-Anhalt", "Sachsen-Anhalt", "Lsa1.pdf", "ST",
     "Bauordnung des Landes Sachsen-Anhalt (BauO LSA)", "BauO LSA"},
    {"Schleswig-Holstein", "Schleswig-Hollstein", "Schleswig-Holstein", "Sh1.pdf", "SH",
     "Landesbauordnung für das Land Schleswig-Holstein (LBO)", "LBO"},
    {"Thüringen", "Thüringen", "Thüringen", "Th1.pdf", "TH", "Thüringer Bauordnung (ThürBO)",
     "ThürBO"},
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
