// What a person gives azimora-konv's human form: numbers as typed, and the
// tool's own printed forms pasted back (decimal comma, degrees, minutes and
// seconds with ′ ″ or ' ", hemispheres, metres with " m"), read directly and
// through the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/konv/KonvRun.hpp"
#include "tools/azimora-konv/HumanInput.hpp"

namespace {

using namespace vexal::konv;
using konvtest::KonvRun;
using konvtest::RunKonv;

TEST(KonvInput, DegreesAsTypedAndAsPrinted) {
    // Reference values: the sexagesimal arithmetic d + m/60 + s/3600.
    struct Case {
        const char* text;
        Axis axis;
        std::optional<double> degrees;
    };
    const Case cases[] = {
        {"50.0875", Axis::Latitude, 50.0875},
        {"50,0875", Axis::Latitude, 50.0875},
        {"50,0875°", Axis::Latitude, 50.0875},
        {" 14.4214° ", Axis::Longitude, 14.4214},
        {"-33,9", Axis::Latitude, -33.9},
        {"\u221233,9", Axis::Latitude, -33.9},
        {"+14", Axis::Longitude, 14.0},
        {"50°05′15,0000″ s. š.", Axis::Latitude, 50.0875},
        {"50°05′15″", Axis::Latitude, 50.0875},
        {"50° 05′ 15.0″ N", Axis::Latitude, 50.0875},
        {"50°05'15\"", Axis::Latitude, 50.0875},
        {"50°05'15''", Axis::Latitude, 50.0875},
        {"50°05,25′", Axis::Latitude, 50.0875},
        {"33°54′ j. š.", Axis::Latitude, -33.9},
        {"33°54′ S", Axis::Latitude, -33.9},
        {"14°25′17,04″ v. d.", Axis::Longitude, 14.0 + 25.0 / 60.0 + 17.04 / 3600.0},
        {"0°30′ z. d.", Axis::Longitude, -0.5},
        {"0°30′ W", Axis::Longitude, -0.5},
        {"0°30′ z.d.", Axis::Longitude, -0.5},
        // Not degrees.
        {"", Axis::Latitude, std::nullopt},
        {"abc", Axis::Latitude, std::nullopt},
        {"14.4214x", Axis::Longitude, std::nullopt},
        {"50,08,75", Axis::Latitude, std::nullopt},
        {"50.08,75", Axis::Latitude, std::nullopt},
        {"50°60′", Axis::Latitude, std::nullopt},
        {"50°05′60″", Axis::Latitude, std::nullopt},
        {"50,5°05′", Axis::Latitude, std::nullopt},
        {"50°05,5′15″", Axis::Latitude, std::nullopt},
        {"50°05′ 15", Axis::Latitude, std::nullopt},
        {"50 05 15", Axis::Latitude, std::nullopt},
        {"50°05′15″ v. d.", Axis::Latitude, std::nullopt},  // a longitude's hemisphere
        {"14° N", Axis::Longitude, std::nullopt},
        {"-50°05′ N", Axis::Latitude, std::nullopt},  // a sign and a hemisphere
        {"--50", Axis::Latitude, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> got = ParseDegrees(c.text, c.axis);
        ASSERT_EQ(got.has_value(), c.degrees.has_value());
        if (got) {
            EXPECT_NEAR(*got, *c.degrees, 1e-12);
        }
    }
    // Whole parts give the very double that the decimal degrees give.
    EXPECT_EQ(ParseDegrees("50°05′15″", Axis::Latitude), ParseDegrees("50.0875", Axis::Latitude));
    EXPECT_TRUE(std::isnan(*ParseDegrees("nan", Axis::Latitude)));
}

TEST(KonvInput, MetresAsTypedAndAsPrinted) {
    struct Case {
        const char* text;
        std::optional<double> metres;
    };
    const Case cases[] = {
        {"742798.75", 742798.75},
        {"742798,750 m", 742798.75},
        {"742798,75m", 742798.75},
        {"-742798,75", -742798.75},
        {"\u2212742798.75", -742798.75},
        {"1e5", 1e5},
        {"", std::nullopt},
        {"m", std::nullopt},
        {"742 798,75", std::nullopt},
        {"742798,75 km", std::nullopt},
        {"742.798,75", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseMetres(c.text), c.metres);
    }
}

// The value after `label` on its line of the human form, as printed.
std::string Printed(const std::string& out, const std::string& pattern) {
    std::smatch m;
    const std::regex re(pattern);
    return std::regex_search(out, m, re) ? m[1].str() : std::string();
}

// What the human form prints, given back to it: Y and X to --jtsk, its
// degrees and its degrees, minutes and seconds back to the way there. The
// printed forms are rounded (metres to 1 mm, degrees to 1e-8°, about 1 mm,
// seconds to 1e-4″, about 3 mm), and the grid comes back within that.
TEST(KonvInput, TheHumanFormTakesItsOwnOutputBack) {
    const std::string yx = "S-JTSK \\(EPSG:5513\\): +Y = ([0-9,]+ m), X = ([0-9,]+ m)";
    for (const auto& [lat, lon] : std::vector<std::pair<std::string, std::string>>{
             {"50.0875", "14.4214"}, {"49.1951", "16.6068"}, {"48.7164", "21.2611"}}) {
        SCOPED_TRACE(lat + " " + lon);
        const KonvRun there = RunKonv({lat, lon});
        ASSERT_EQ(there.status, 0) << there.err;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(there.out, m, std::regex(yx))) << there.out;
        const std::string y = m[1].str(), x = m[2].str();
        const KonvRun back = RunKonv({"--jtsk", y, x});
        ASSERT_EQ(back.status, 0) << back.err;
        const std::string degLat =
            Printed(back.out, "Zeměpisná šířka \\(WGS 84\\): +([0-9,]+°) = ");
        const std::string degLon =
            Printed(back.out, "Zeměpisná délka \\(WGS 84\\): +([0-9,]+°) = ");
        const std::string dmsLat =
            Printed(back.out, "Zeměpisná šířka \\(WGS 84\\): +[0-9,]+° = (.+)\n");
        const std::string dmsLon =
            Printed(back.out, "Zeměpisná délka \\(WGS 84\\): +[0-9,]+° = (.+)\n");
        ASSERT_FALSE(degLat.empty() || degLon.empty() || dmsLat.empty() || dmsLon.empty())
            << back.out;
        for (const auto& [given, tolerance] :
             {std::pair{std::vector<std::string>{degLat, degLon}, 0.0015},
              std::pair{std::vector<std::string>{dmsLat, dmsLon}, 0.004}}) {
            SCOPED_TRACE(given[0] + " " + given[1]);
            const KonvRun again = RunKonv({given[0], given[1]});
            ASSERT_EQ(again.status, 0) << again.err;
            ASSERT_TRUE(std::regex_search(again.out, m, std::regex(yx))) << again.out;
            const auto metres = [](std::string text) {
                std::replace(text.begin(), text.end(), ',', '.');
                return std::stod(text);
            };
            EXPECT_NEAR(metres(m[1].str()), metres(y), tolerance);
            EXPECT_NEAR(metres(m[2].str()), metres(x), tolerance);
        }
    }
}

}  // namespace
