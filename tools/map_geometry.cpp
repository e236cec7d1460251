/*
 * Turns SVG path data into closed polygon rings, thins rings with tolerance-based point dropping,
 * and measures ring area. parsePath drives a PathScanner over the text and turns each command into
 * points on the current ring, flattening curves into straight pieces through cubicAt. A ring is
 * finished by Z, by a new moveto, or at the end of input. simplifyRing splits a ring at two
 * far-apart points and lets keepFarthest mark, recursively, which points survive.
 */
#include "tools/map_geometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace perimax::map {
namespace {

// A reader of SVG path data: command letters and numbers, with the
// separators SVG allows (blanks, commas, or none before a sign or a second
// decimal point: "1-2", "0.5.5").
class PathScanner {
public:
    // Only a view is held, so the text must outlive the scanner.
    explicit PathScanner(std::string_view text) : text_(text) { }

    void skipSeparators()
    {
        while (pos_ < text_.size() &&
               (std::isspace(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == ','))
            ++pos_;
    }
    // Like atNumber and command, this skips separators as a side effect.
    bool atEnd()
    {
        skipSeparators();
        return pos_ >= text_.size();
    }
    bool atNumber()
    {
        skipSeparators();
        if (pos_ >= text_.size())
            return false;
        const char c = text_[pos_];
        // A number may open with a digit, a sign or a dot; an exponent letter alone does not
        // count.
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }
    char command()
    {
        skipSeparators();
        // Reads one character unchecked, so the caller must first have seen atEnd return false.
        return text_[pos_++];
    }
    // Returns nullopt without moving when no number starts here, but after a lone sign or dot with
    // no digits the position has already moved past them.
    std::optional<double> number()
    {
        if (!atNumber())
            return std::nullopt;
        const std::size_t start = pos_;
        if (text_[pos_] == '-' || text_[pos_] == '+')
            ++pos_;
        bool digits = false;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            ++pos_;
            digits = true;
        }
        // Only one dot is taken, so "0.5.5" yields 0.5 and leaves ".5" as the next number.
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
                ++pos_;
                digits = true;
            }
        }
        if (!digits)
            return std::nullopt;
        // The exponent is consumed only when a digit follows it, so "1e" reads 1 and leaves the
        // "e" to be read as a command, which parsePath then rejects.
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            std::size_t exp = pos_ + 1;
            if (exp < text_.size() && (text_[exp] == '-' || text_[exp] == '+'))
                ++exp;
            if (exp < text_.size() && std::isdigit(static_cast<unsigned char>(text_[exp]))) {
                pos_ = exp;
                while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
                    ++pos_;
            }
        }
        // strtod on a copy: the view need not end in a terminator.
        const std::string token(text_.substr(start, pos_ - start));
        return std::strtod(token.c_str(), nullptr);
    }
    std::size_t position() const { return pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Each curve command appends this many points to the ring.
constexpr int kCurveSteps = 8;

// Bernstein weights of a cubic: t=0 gives p0, t=1 gives p3, and t=0.5 weighs the four points 1/8,
// 3/8, 3/8, 1/8.
Point cubicAt(Point p0, Point p1, Point p2, Point p3, double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// Projects p onto the line through a and b and clamps to the segment; for p=(1,1), a=(0,0),
// b=(2,0), t is 0.5 and the distance 1. A zero-length segment yields the distance to a.
double distanceToSegment(Point p, Point a, Point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Marks the points between first and last that the line first–last cannot
// stand for.
void keepFarthest(const Ring& ring, std::size_t first, std::size_t last, double tolerance,
                  std::vector<bool>& keep)
{
    if (last <= first + 1)
        return;
    double farthest = -1;
    std::size_t index = first;
    for (std::size_t i = first + 1; i < last; ++i) {
        const double d = distanceToSegment(ring[i], ring[first], ring[last]);
        if (d > farthest) {
            farthest = d;
            index = i;
        }
    }
    // Every interior point lies within tolerance, so none of them is marked.
    if (farthest <= tolerance)
        return;
    keep[index] = true;
    // Recursion depth can grow with the number of points in the range.
    keepFarthest(ring, first, index, tolerance, keep);
    keepFarthest(ring, index, last, tolerance, keep);
}

} // namespace

// On failure returns an empty vector and, if error is non-null, a message with the scanner
// position; on success error is cleared.
std::vector<Ring> parsePath(std::string_view data, std::string* error)
{
    std::vector<Ring> rings;
    Ring current;
    // position is the pen, start the subpath start that Z returns to, and lastControl the control
    // point reflected by S and T.
    Point position, start, lastControl;
    char previous = 0;
    PathScanner scan(data);
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why + " (an Stelle " + std::to_string(scan.position()) + ")";
        return std::vector<Ring>();
    };
    // Drops an end point equal to the first and silently discards rings of fewer than three
    // points; since a moveto and the end of input also call this, unclosed subpaths become rings
    // too.
    auto closeRing = [&] {
        if (current.size() > 1 && current.front().x == current.back().x &&
            current.front().y == current.back().y)
            current.pop_back();
        if (current.size() >= 3)
            rings.push_back(current);
        current.clear();
    };
    // An empty ring is seeded with the pen position, so a lineto right after Z starts at the
    // subpath start.
    auto lineTo = [&](Point p) {
        if (current.empty())
            current.push_back(position);
        current.push_back(p);
        position = p;
    };

    char command = 0;
    while (!scan.atEnd()) {
        // A number with no new letter repeats the last command; after Z or before any command it
        // is an error.
        if (!scan.atNumber()) {
            command = scan.command();
            // The zero check matters because strchr would match a nul character against the string
            // terminator.
            if (command == 0 || !std::strchr("MmLlHhVvZzCcSsQqTt", command))
                return fail(std::string("Pfadbefehl „") + command + "“ wird nicht unterstützt");
        } else if (command == 0 || command == 'Z' || command == 'z') {
            return fail("Zahl ohne Pfadbefehl");
        }
        const bool relative = std::islower(static_cast<unsigned char>(command));
        // origin is fixed before any pair is read, so every point of a relative curve is relative
        // to the same pen position.
        const Point origin = relative ? position : Point{};
        auto read = [&](double& value) {
            const auto v = scan.number();
            if (!v)
                return false;
            value = *v;
            return true;
        };
        auto readPoint = [&](Point& p) {
            if (!read(p.x) || !read(p.y))
                return false;
            p.x += origin.x;
            p.y += origin.y;
            return true;
        };
        switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M': {
            Point p;
            if (!readPoint(p))
                return fail("Koordinaten fehlen");
            closeRing();
            current.push_back(p);
            position = start = p;
            // Further pairs after a moveto are linetos.
            command = relative ? 'l' : 'L';
            previous = 'M';
            continue;
        }
        case 'L': {
            Point p;
            if (!readPoint(p))
                return fail("Koordinaten fehlen");
            lineTo(p);
            break;
        }
        case 'H': {
            double x = 0;
            if (!read(x))
                return fail("Koordinate fehlt");
            lineTo({x + origin.x, position.y});
            break;
        }
        case 'V': {
            double y = 0;
            if (!read(y))
                return fail("Koordinate fehlt");
            lineTo({position.x, y + origin.y});
            break;
        }
        case 'Z':
            closeRing();
            // Z moves the pen back to the subpath start.
            position = start;
            break;
        case 'C':
        case 'S': {
            Point c1, c2, end;
            const bool smooth = std::toupper(static_cast<unsigned char>(command)) == 'S';
            if (smooth) {
                const bool afterCubic = previous == 'C' || previous == 'S';
                // The first control is the previous cubic's second control reflected about the
                // pen: position (10,0) and lastControl (8,2) give (12,-2). Otherwise it is the pen
                // itself.
                c1 = afterCubic
                    ? Point{2 * position.x - lastControl.x, 2 * position.y - lastControl.y}
                    : position;
            } else if (!readPoint(c1)) {
                return fail("Koordinaten fehlen");
            }
            if (!readPoint(c2) || !readPoint(end))
                return fail("Koordinaten fehlen");
            const Point from = position;
            for (int i = 1; i <= kCurveSteps; ++i)
                lineTo(cubicAt(from, c1, c2, end, double(i) / kCurveSteps));
            lastControl = c2;
            break;
        }
        case 'Q':
        case 'T': {
            Point control, end;
            if (std::toupper(static_cast<unsigned char>(command)) == 'T') {
                const bool afterQuadratic = previous == 'Q' || previous == 'T';
                control = afterQuadratic
                    ? Point{2 * position.x - lastControl.x, 2 * position.y - lastControl.y}
                    : position;
            } else if (!readPoint(control)) {
                return fail("Koordinaten fehlen");
            }
            if (!readPoint(end))
                return fail("Koordinaten fehlen");
            const Point from = position;
            // A quadratic curve is the cubic with its controls two thirds
            // of the way towards its one control.
            const Point c1{from.x + 2.0 / 3 * (control.x - from.x),
                           from.y + 2.0 / 3 * (control.y - from.y)};
            const Point c2{end.x + 2.0 / 3 * (control.x - end.x),
                           end.y + 2.0 / 3 * (control.y - end.y)};
            for (int i = 1; i <= kCurveSteps; ++i)
                lineTo(cubicAt(from, c1, c2, end, double(i) / kCurveSteps));
            lastControl = control;
            break;
        }
        }
        // Stored in upper case so relative and absolute curves both allow the reflection in S and
        // T.
        previous = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
    }
    closeRing();
    if (error)
        error->clear();
    return rings;
}

Ring simplifyRing(const Ring& ring, double tolerance)
{
    // Rings of three or fewer points are returned unchanged.
    if (ring.size() <= 3)
        return ring;
    // A closed ring has no ends: split it at its first point and the point
    // farthest from it, and simplify the two halves as open lines.
    std::size_t opposite = 0;
    double farthest = -1;
    for (std::size_t i = 1; i < ring.size(); ++i) {
        const double d = std::hypot(ring[i].x - ring[0].x, ring[i].y - ring[0].y);
        if (d > farthest) {
            farthest = d;
            opposite = i;
        }
    }
    // Repeating the first point at the end lets the second half run from opposite back to the
    // start.
    Ring closed = ring;
    closed.push_back(ring.front());
    std::vector<bool> keep(closed.size(), false);
    keep[0] = keep[opposite] = keep[closed.size() - 1] = true;
    keepFarthest(closed, 0, opposite, tolerance, keep);
    keepFarthest(closed, opposite, closed.size() - 1, tolerance, keep);

    // Never fewer than three corners: the point farthest from the line
    // through the two kept ones stays too.
    std::size_t kept = static_cast<std::size_t>(std::count(keep.begin(), keep.end() - 1, true));
    if (kept < 3) {
        double best = -1;
        std::size_t index = 0;
        // The ring has more than three points here, so at least one unmarked candidate remains
        // besides the first point and opposite.
        for (std::size_t i = 1; i + 1 < closed.size(); ++i) {
            if (keep[i])
                continue;
            const double d = distanceToSegment(closed[i], closed[0], closed[opposite]);
            if (d > best) {
                best = d;
                index = i;
            }
        }
        keep[index] = true;
    }
    Ring simplified;
    // Stops before the repeated first point so it appears once.
    for (std::size_t i = 0; i + 1 < closed.size(); ++i)
        if (keep[i])
            simplified.push_back(closed[i]);
    return simplified;
}

// Shoelace formula; the absolute value ignores orientation. The square (0,0),(2,0),(2,2),(0,2)
// sums 0+4+4+0=8, area 4; an empty ring gives 0.
double ringArea(const Ring& ring)
{
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point& a = ring[i];
        const Point& b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

} // namespace perimax::map
