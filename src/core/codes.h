#pragma once
// The building codes: the one table that the document folder, the index,
// the search, the comparison and the generators read. A code's id is its
// place here; the index keys everything it holds of a code by it. The
// sixteen states' codes come first, in the states' order, so that a
// state's code has the state's index; the model code the states follow
// comes after them.
#include <array>
#include <cstddef>
#include <string_view>

#include "core/states.h"

namespace perimax {

enum class CodeKind {
    State, // a state's building code
    Model, // the model code the states' codes follow
};

struct Code {
    std::string_view fileName; // its file in the document folder
    std::string_view title; // its official title
    std::string_view abbreviation; // "LBO"; three states' codes share it
    CodeKind kind = CodeKind::State;
    int state = -1; // the state it belongs to (index in kStates); -1: none
};

inline constexpr std::array<Code, 17> kCodes{{
    {"Bw1.pdf", "Landesbauordnung für Baden-Württemberg (LBO)", "LBO", CodeKind::State, 0},
    {"By1.pdf", "Bayerische Bauordnung (BayBO)", "BayBO", CodeKind::State, 1},
    {"Bln1.pdf", "Bauordnung für Berlin (BauO Bln)", "BauO Bln", CodeKind::State, 2},
    {"Bbg1.pdf", "Brandenburgische Bauordnung (BbgBO)", "BbgBO", CodeKind::State, 3},
    {"Brem1.pdf", "Bremische Landesbauordnung (BremLBO)", "BremLBO", CodeKind::State, 4},
    {"Hh1.pdf", "Hamburgische Bauordnung (HBauO)", "HBauO", CodeKind::State, 5},
    {"Hs1.pdf", "Hessische Bauordnung (HBO)", "HBO", CodeKind::State, 6},
    {"Mv1.pdf", "Landesbauordnung Mecklenburg-Vorpommern (LBauO M-V)", "LBauO M-V", CodeKind::State,
     7},
    {"Ns1.pdf", "Niedersächsische Bauordnung (NBauO)", "NBauO", CodeKind::State, 8},
    {"Nw1.pdf", "Bauordnung für das Land Nordrhein-Westfalen (BauO NRW)", "BauO NRW",
     CodeKind::State, 9},
    {"Rp1.pdf", "Landesbauordnung Rheinland-Pfalz (LBauO)", "LBauO", CodeKind::State, 10},
    {"Saa1.pdf", "Landesbauordnung für das Saarland (LBO)", "LBO", CodeKind::State, 11},
    {"Sa1.pdf", "Sächsische Bauordnung (SächsBO)", "SächsBO", CodeKind::State, 12},
    {"Lsa1.pdf", "Bauordnung des Landes Sachsen-Anhalt (BauO LSA)", "BauO LSA", CodeKind::State,
     13},
    {"Sh1.pdf", "Landesbauordnung für das Land Schleswig-Holstein (LBO)", "LBO", CodeKind::State,
     14},
    {"Th1.pdf", "Thüringer Bauordnung (ThürBO)", "ThürBO", CodeKind::State, 15},
    {"Mbo1.pdf", "Musterbauordnung (MBO)", "MBO", CodeKind::Model, -1},
}};

inline constexpr int kCodeCount = static_cast<int>(kCodes.size());
// The model code's id.
inline constexpr int kModelCode = kStateCount;
// Its name in lists beside the states' names.
inline constexpr std::string_view kModelCodeName = "Musterbauordnung";

// The code of an id; nothing outside the table.
constexpr const Code* codeAt(long long id)
{
    return static_cast<unsigned long long>(id) < kCodes.size()
        ? &kCodes[static_cast<std::size_t>(id)]
        : nullptr;
}

// A state's code: the one of the same index.
constexpr const Code* codeOfState(long long state)
{
    return stateAt(state) ? codeAt(state) : nullptr;
}

constexpr bool statesLeadTheCodes()
{
    for (int i = 0; i < kStateCount; ++i)
        if (kCodes[static_cast<std::size_t>(i)].kind != CodeKind::State ||
            kCodes[static_cast<std::size_t>(i)].state != i)
            return false;
    return true;
}
static_assert(statesLeadTheCodes(), "a state's code has the state's index");
static_assert(kCodes[kModelCode].kind == CodeKind::Model, "the model code follows the states'");

// "Bayern" for a state's code, "Musterbauordnung" for the model code.
constexpr std::string_view codeName(long long id)
{
    const Code* code = codeAt(id);
    if (!code)
        return {};
    return code->kind == CodeKind::Model ? kModelCodeName : stateName(code->state);
}

} // namespace perimax
