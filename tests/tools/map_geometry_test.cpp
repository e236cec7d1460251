// The map outlines' build-time steps: SVG path data read, rings simplified,
// and the tool run as the build runs it.
#include <string>
#include <vector>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tools/map_geometry.h"

namespace perimax::map {
namespace {

std::vector<std::vector<double>> flat(const std::vector<Ring>& rings)
{
    std::vector<std::vector<double>> result;
    for (const Ring& ring : rings) {
        std::vector<double> points;
        for (const Point& p : ring) {
            points.push_back(p.x);
            points.push_back(p.y);
        }
        result.push_back(points);
    }
    return result;
}

TEST(MapPath, ReadsAbsoluteAndRelativeCommandsAlike)
{
    const std::vector<std::vector<double>> square{{10, 10, 20, 10, 20, 20, 10, 20}};
    const struct {
        const char* data;
        std::vector<std::vector<double>> rings;
    } cases[] = {
        {"M 10 10 L 20 10 L 20 20 L 10 20 Z", square},
        {"m 10,10 10,0 0,10 -10,0 z", square}, // pairs after a moveto draw lines
        {"M10 10H20V20H10z", square},
        {"m10 10h10v10h-10z", square},
        {"M10,10 20,10 20,20 10,20 10,10z", square}, // the closing point once only
        {"M10-10 20-10 20 .5z", {{10, -10, 20, -10, 20, 0.5}}}, // no blanks before signs
        {"M 1e1 1E1 l 1.5.5 -1.5.5 z", {{10, 10, 11.5, 10.5, 10, 11}}},
        // A relative moveto after a closepath starts from the ring's start.
        {"m 10,10 10,0 0,10 z m 5,0 1,0 0,1 z",
         {{10, 10, 20, 10, 20, 20}, {15, 10, 16, 10, 16, 11}}},
        {"M 0 0 L 5 5 Z", {}}, // a line is no ring
    };
    for (const auto& c : cases) {
        std::string error = "x";
        EXPECT_EQ(flat(parsePath(c.data, &error)), c.rings) << c.data;
        EXPECT_EQ(error, "") << c.data;
    }
}

TEST(MapPath, FlattensCurvesBetweenTheirEnds)
{
    std::string error;
    const std::vector<Ring> rings = parsePath("M 0 0 C 0 10 10 10 10 0 q 0 -5 -10 0 z", &error);
    ASSERT_EQ(rings.size(), 1u) << error;
    // The start, eight steps of each curve, the last back at the start.
    EXPECT_EQ(rings[0].size(), 16u);
    EXPECT_DOUBLE_EQ(rings[0][8].x, 10);
    EXPECT_DOUBLE_EQ(rings[0][8].y, 0);
    EXPECT_DOUBLE_EQ(rings[0][4].y, 7.5); // the cubic's middle
}

TEST(MapPath, RefusesWhatItCannotRead)
{
    for (const char* data : {"M 0 0 A 5 5 0 0 1 10 10 z", "M 0", "10 10 20 20", "M 0 0 L x 1"}) {
        std::string error;
        EXPECT_TRUE(parsePath(data, &error).empty()) << data;
        EXPECT_FALSE(error.empty()) << data;
    }
}

TEST(MapSimplify, KeepsCornersAndNeverFallsBelowThreePoints)
{
    // A square with points along its sides: its four corners remain.
    const Ring square{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10.2}, {0, 10}, {0, 5}};
    const Ring simplified = simplifyRing(square, 0.5);
    ASSERT_EQ(simplified.size(), 4u);
    for (const Point& p : simplified)
        EXPECT_TRUE((p.x == 0 || p.x == 10) && (p.y == 0 || p.y == 10)) << p.x << "," << p.y;
    // Within a small tolerance the bump of 0.2 stays.
    EXPECT_EQ(simplifyRing(square, 0.1).size(), 5u);

    // However coarse the tolerance, a ring stays a ring.
    const Ring thin{{0, 0}, {50, 0.1}, {100, 0}, {50, 0.2}, {0, 0.1}};
    EXPECT_EQ(simplifyRing(thin, 10).size(), 3u);
    EXPECT_NEAR(ringArea(square), 101, 0.01);
}

TEST(SimplifyMapTool, WritesTheResourceAndNamesAStateItLacks)
{
    QTemporaryDir folder;
    const QString svg = folder.filePath("map.svg");
    const QString out = folder.filePath("states.txt");
    auto run = [&](const QByteArray& paths) {
        QFile file(svg);
        file.open(QIODevice::WriteOnly);
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 586 793\">\n" + paths +
                   "</svg>\n");
        file.close();
        QProcess tool;
        tool.start(PERIMAX_SIMPLIFY_MAP, {svg, out});
        tool.waitForFinished();
        return std::make_pair(tool.exitCode(), QString::fromUtf8(tool.readAllStandardError()));
    };
    QByteArray all;
    for (const char* code : {"bw", "by", "be", "bb", "hb", "hh", "he", "mv", "ni", "nw", "rp", "sl",
                             "sn", "st", "sh", "th"})
        all += QByteArray("<path id=\"") + code + "\" d=\"m 10,10 10,0 0,10 -10,0 z\"/>\n";
    const auto [code, message] = run(all);
    ASSERT_EQ(code, 0) << message.toStdString();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("frame 586 793\n"));
    // First point, then steps, in tenths.
    EXPECT_TRUE(text.contains("\nBY 100 100 100 0 0 100 -100 0\n")) << text.toStdString();

    const auto [missingCode, missing] = run(all.left(all.lastIndexOf("<path")));
    EXPECT_EQ(missingCode, 1);
    EXPECT_TRUE(missing.contains("keinen Umriss für TH")) << missing.toStdString();
    const auto [arcCode, arc] = run(all + "<path id=\"xx\" d=\"M 0 0 A 1 1 0 0 1 2 2\"/>\n");
    EXPECT_EQ(arcCode, 1);
    EXPECT_TRUE(arc.contains("„A“ wird nicht unterstützt")) << arc.toStdString();
}

} // namespace
} // namespace perimax::map
