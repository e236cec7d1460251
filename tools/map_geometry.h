#pragma once
// The outlines of the map's states, from SVG path data to the small text
// resource the program draws: parse, simplify, write. Standard C++ only, so
// the build-time tool needs no Qt.
#include <string>
#include <string_view>
#include <vector>

namespace perimax::map {

struct Point {
    double x = 0;
    double y = 0;
};
using Ring = std::vector<Point>; // closed; the last point is not the first again

// The rings of one SVG path's data ("m 1,2 3,4 z M ..."): moveto, lineto,
// horizontal, vertical and closepath, absolute and relative; cubic and
// quadratic curves are flattened into short lines. Empty with `error` set on
// anything else (arcs, a stray character, a number missing).
std::vector<Ring> parsePath(std::string_view data, std::string* error);

// Douglas–Peucker on a closed ring: points closer than `tolerance` to the
// line that replaces them go. A ring keeps at least three points.
Ring simplifyRing(const Ring& ring, double tolerance);

// The ring's area, unsigned.
double ringArea(const Ring& ring);

} // namespace perimax::map
