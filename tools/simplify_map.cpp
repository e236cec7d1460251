// Build-time tool: turns the states' outlines of an SVG map (one <path> per
// state, its id the state's two-letter code) into the small text resource
// the program draws its map from.
//
//   simplify_map <map.svg> <out.txt> [tolerance]
//
// The resource, line by line (ASCII):
//   # ...                      comments
//   frame <width> <height>     the SVG's viewBox size, in its units
//   <CODE> x y dx dy dx dy ... one closed ring of a state (BW, BY, … as in
//                              core/states.h): its first point, then each
//                              next one as the step from the one before, in
//                              tenths of a unit, whole numbers; a state has
//                              one line per ring (islands, exclaves, holes)
// Rings are simplified with Douglas–Peucker at `tolerance` units (1 by
// default: about a pixel of the map at its usual size) and rings smaller
// than a unit square are left out; they would not show.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "core/states.h"
#include "tools/map_geometry.h"

namespace {

using perimax::map::Ring;

constexpr double kSmallestRing = 1.0; // square units

// The value of attribute `name` in the element text `element`; empty when
// it has none.
std::string attribute(const std::string& element, const std::string& name)
{
    std::size_t at = 0;
    const std::string key = name + "=\"";
    while ((at = element.find(key, at)) != std::string::npos) {
        // A whole attribute name, not the tail of another ("aria-id").
        if (at == 0 || std::isspace(static_cast<unsigned char>(element[at - 1]))) {
            const std::size_t start = at + key.size();
            const std::size_t end = element.find('"', start);
            if (end == std::string::npos)
                return {};
            return element.substr(start, end - start);
        }
        at += key.size();
    }
    return {};
}

int fail(const std::string& message)
{
    std::cerr << "simplify_map: " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return fail("Aufruf: simplify_map <karte.svg> <ausgabe.txt> [toleranz]");
    const double tolerance = argc > 3 ? std::atof(argv[3]) : 1.0;
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
        return fail(std::string("Die Karte „") + argv[1] + "“ kann nicht gelesen werden.");
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    const std::size_t svgStart = svg.find("<svg");
    if (svgStart == std::string::npos)
        return fail("keine SVG-Datei");
    const std::string root = svg.substr(svgStart, svg.find('>', svgStart) - svgStart);
    double frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
    std::istringstream(attribute(root, "viewBox")) >> frameX >> frameY >> frameWidth >> frameHeight;
    if (frameWidth <= 0 || frameHeight <= 0)
        return fail("die Karte hat keine viewBox");

    std::map<std::string, std::vector<Ring>> states;
    std::size_t pointsIn = 0;
    for (std::size_t at = svg.find("<path"); at != std::string::npos;
         at = svg.find("<path", at + 1)) {
        const std::string element = svg.substr(at, svg.find('>', at) - at);
        std::string id = attribute(element, "id");
        for (char& c : id)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string error;
        std::vector<Ring> rings = perimax::map::parsePath(attribute(element, "d"), &error);
        if (!error.empty())
            return fail("Pfad „" + id + "“: " + error);
        for (const Ring& ring : rings)
            pointsIn += ring.size();
        states[id] = std::move(rings);
    }

    std::ostringstream out;
    out << "# Outlines of the German states, from @svg-maps/germany 2.0.0 (MapSVG, CC BY 4.0),\n"
           "# simplified at "
        << tolerance << " units by simplify_map. See tools/simplify_map.cpp for the format.\n";
    out << "frame " << frameWidth << ' ' << frameHeight << '\n';
    std::size_t pointsOut = 0, ringsOut = 0;
    for (const perimax::State& state : perimax::kStates) {
        const std::string code(state.code);
        const auto found = states.find(code);
        if (found == states.end() || found->second.empty())
            return fail("die Karte hat keinen Umriss für " + code);
        bool any = false;
        for (const Ring& ring : found->second) {
            if (perimax::map::ringArea(ring) < kSmallestRing)
                continue;
            out << code;
            const Ring simplified = perimax::map::simplifyRing(ring, tolerance);
            long lastX = 0, lastY = 0;
            for (const auto& p : simplified) {
                const long x = std::lround((p.x - frameX) * 10);
                const long y = std::lround((p.y - frameY) * 10);
                out << ' ' << x - lastX << ' ' << y - lastY;
                lastX = x;
                lastY = y;
            }
            out << '\n';
            pointsOut += simplified.size();
            ++ringsOut;
            any = true;
        }
        if (!any)
            return fail("der Umriss von " + code + " ist zu klein");
    }

    const std::string text = out.str();
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file)
        return fail(std::string("„") + argv[2] + "“ kann nicht geschrieben werden.");
    std::cout << "simplify_map: " << svg.size() << " bytes, " << pointsIn << " points in; "
              << text.size() << " bytes, " << ringsOut << " rings, " << pointsOut
              << " points out\n";
    return 0;
}
