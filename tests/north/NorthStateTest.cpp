#include "north/NorthState.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "geodesy/NorthAngles.hpp"
#include "north/NorthTexts.hpp"
#include "tests/geodesy/CzechLocale.hpp"

namespace {

using azm::State;
using azm::Step;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTol = 1e-9;

// Prague, where the convergence is 7.8331° (PROJ's meridian convergence there,
// rounded; tests/geodesy/KrovakTest.cpp).
constexpr double kLat = 50.0875;
constexpr double kLon = 14.4214;

const State kDefault{};
const State kTrueAtPrague{true, 7.8331, 90.0};

// A reason as the test compares it: its text and its values, written the
// English way (a decimal point, the hyphen-minus).
struct Reason {
    azm::TextId id;
    std::vector<std::string> args;
};

const Reason kUnreadable{azm::res::line::kNorthUnreadable, {}};
const Reason kInvalidAngle{azm::res::northLine::kInvalidAngle, {}};

Reason Outside(const std::string& lat, const std::string& lon) {
    return {azm::res::northLine::kOutsideArea, {lat, lon}};
}

std::vector<std::string> Written(const azm::Wording& w, const azm::NumberStyle& style = {}) {
    std::vector<std::string> out;
    for (const azm::Arg& a : w.args) out.push_back(a.Written(style));
    return out;
}

bool NoReason(const Step& step) {
    return step.message.id == azm::TextId{} && step.message.args.empty();
}

void ExpectState(const State& got, const State& want) {
    EXPECT_EQ(got.trueNorthOn, want.trueNorthOn);
    EXPECT_NEAR(got.convergence, want.convergence, kTol);
    EXPECT_NEAR(got.cartoNorth, want.cartoNorth, kTol);
}

void ExpectFailed(const Step& step, const Reason& reason) {
    EXPECT_FALSE(step.ok);
    EXPECT_TRUE(step.message.id == reason.id)
        << step.message.id.list << "/" << step.message.id.item;
    EXPECT_EQ(Written(step.message), reason.args);
    EXPECT_EQ(step.north, 0.0);
    EXPECT_EQ(step.state.trueNorthOn, kDefault.trueNorthOn);
    EXPECT_EQ(step.state.convergence, kDefault.convergence);
    EXPECT_EQ(step.state.cartoNorth, kDefault.cartoNorth);
}

struct DecisionCase {
    const char* name;
    State st;
    double angle;  // the current north for Toggle, the wanted one for SetCarto
    double lat, lon;
    double wantNorth;
    State wantState;
};

TEST(Toggle, TurnsBetweenTheNorths) {
    const DecisionCase cases[] = {
        {"on at Prague", kDefault, 90, kLat, kLon, 82.1669, {true, 7.8331, 90}},
        {"back without a position", kTrueAtPrague, 82.1669, kNaN, kNaN, 90, {false, 0.0, 90}},
        {"back outside the area", kTrueAtPrague, 82.1669, 0.0, 0.0, 90, {false, 0.0, 90}},
        {"back after moving", kTrueAtPrague, 82.1669, 49.0, 20.0, 90, {false, 0.0, 90}},
        {"on wraps below zero", kDefault, 5, kLat, kLon, 357.1669, {true, 7.8331, 5}},
        {"on normalises the north", kDefault, -270, kLat, kLon, 82.1669, {true, 7.8331, 90}},
        {"back wraps past 360", {true, 7.8331, 5}, 357.1669, kNaN, kNaN, 5, {false, 0.0, 5}},
        {"on ignores the stored carto",
         {false, 3.0, 10},
         90,
         kLat,
         kLon,
         82.1669,
         {true, 7.8331, 90}},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Step step = azm::Toggle(c.st, c.angle, c.lat, c.lon);
        ASSERT_TRUE(step.ok);
        EXPECT_TRUE(NoReason(step));
        EXPECT_NEAR(step.north, c.wantNorth, kTol);
        ExpectState(step.state, c.wantState);
    }
}

TEST(Toggle, TakesTheConvergenceOfThePosition) {
    const Step step = azm::Toggle(kDefault, 90, kLat, kLon);
    ASSERT_TRUE(step.ok);
    EXPECT_EQ(step.state.convergence, azm::ConvAt(kLat, kLon));
}

struct FailureCase {
    const char* name;
    State st;
    double north, lat, lon;
    Reason reason;
};

TEST(Toggle, FailsWithAReason) {
    const Reason& unreadable = kUnreadable;
    const FailureCase cases[] = {
        {"NaN north", kDefault, kNaN, kLat, kLon, unreadable},
        {"NaN north, true north on", kTrueAtPrague, kNaN, kLat, kLon, unreadable},
        {"infinite north", kTrueAtPrague, kInf, kNaN, kNaN, unreadable},
        {"north checked before the position", kDefault, -kInf, 0.0, 0.0, unreadable},
        {"west of the area", kDefault, 90, 46.5, 11.0, Outside("46.5000", "11.0000")},
        {"east of the area", kDefault, 90, 50.0875, 25.0, Outside("50.0875", "25.0000")},
        {"southern hemisphere", kDefault, 90, -50.0875, -14.4214, Outside("-50.0875", "-14.4214")},
        {"rounding to four decimals", kDefault, 90, 47.69996, 12.00004,
         Outside("47.7000", "12.0000")},
        {"no position", kDefault, 90, kNaN, kNaN, Outside("nan", "nan")},
        {"no position, sign bit set", kDefault, 90, -kNaN, std::copysign(kNaN, -1.0),
         Outside("nan", "nan")},
        {"infinite position", kDefault, 90, kInf, -kInf, Outside("inf", "-inf")},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFailed(azm::Toggle(c.st, c.north, c.lat, c.lon), c.reason);
    }
}

// The coordinates go into the text as the language writes numbers: Czech and
// Slovak with the decimal comma and the minus sign U+2212.
TEST(Toggle, OutsidePositionIsWrittenTheLanguagesWay) {
    const azm::NumberStyle czech{",", "\u2212"};
    const Step step = azm::Toggle(kDefault, 90, -0.25, 123.45678);
    EXPECT_EQ(Written(step.message, czech), (std::vector<std::string>{"\u22120,2500", "123,4568"}));
}

// An absurd position (a damaged record, a broken host value) is written in
// full, as printf's "%.4f" writes it: the report takes a text of any length.
TEST(Toggle, AbsurdPositionIsWrittenWhole) {
    for (int exponent = 200; exponent <= 300; exponent += 25) {
        const double huge = std::pow(10.0, exponent);
        SCOPED_TRACE(exponent);
        std::vector<char> lat(400), lon(400);
        std::snprintf(lat.data(), lat.size(), "%.4f", -huge);
        std::snprintf(lon.data(), lon.size(), "%.4f", huge);
        ExpectFailed(azm::Toggle(kDefault, 90, -huge, huge), Outside(lat.data(), lon.data()));
    }
}

using ToggleUnderCzechLocale = CzechLocale;

TEST_F(ToggleUnderCzechLocale, OutsideMessageKeepsDecimalPoints) {
    ExpectFailed(azm::Toggle(kDefault, 90, 46.5, 11.0), Outside("46.5000", "11.0000"));
    ExpectFailed(azm::Toggle(kDefault, 90, -0.25, 123.45678), Outside("-0.2500", "123.4568"));
}

// A damaged record can hold a convergence near the double's limit; with an
// equally absurd north their sum overflows, which must not come back as a
// successful NaN north.
TEST(Toggle, HugeConvergenceStillGivesAnAngle) {
    const double big = 0x1p1023;
    const State st{true, big, 0.0};
    const double want = vexal::NormDeg(std::fmod(big, 360.0) + std::fmod(big, 360.0));
    const Step step = azm::Toggle(st, big, kNaN, kNaN);
    ASSERT_TRUE(step.ok);
    EXPECT_EQ(step.north, want);
    EXPECT_EQ(step.state.cartoNorth, want);
    EXPECT_EQ(azm::ShownCartoNorth(st, big), want);
}

TEST(SetCarto, MovesTheNorthInEitherMode) {
    const DecisionCase cases[] = {
        {"cartographic, normalised", kDefault, 450, kLat, kLon, 90, {false, 0.0, 90}},
        {"cartographic, no position needed", kDefault, 450, kNaN, kNaN, 90, {false, 0.0, 90}},
        {"cartographic keeps a stored convergence",
         {false, 1.5, 90},
         -10,
         kLat,
         kLon,
         350,
         {false, 1.5, 350}},
        {"true, refreshed convergence",
         kTrueAtPrague,
         100,
         49.0,
         20.0,
         96.3879,
         {true, 3.6121, 100}},
        {"true, outside keeps the convergence",
         kTrueAtPrague,
         100,
         0.0,
         0.0,
         92.1669,
         {true, 7.8331, 100}},
        {"true, no position keeps the convergence",
         kTrueAtPrague,
         100,
         kNaN,
         kNaN,
         92.1669,
         {true, 7.8331, 100}},
        {"true, wraps below zero", kTrueAtPrague, 5, kLat, kLon, 357.1669, {true, 7.8331, 5}},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Step step = azm::SetCarto(c.st, c.angle, c.lat, c.lon);
        ASSERT_TRUE(step.ok);
        EXPECT_TRUE(NoReason(step));
        EXPECT_NEAR(step.north, c.wantNorth, kTol);
        ExpectState(step.state, c.wantState);
    }
}

TEST(SetCarto, RejectsANonFiniteAngle) {
    for (const double wanted : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE(wanted);
        ExpectFailed(azm::SetCarto(kTrueAtPrague, wanted, kLat, kLon), kInvalidAngle);
        ExpectFailed(azm::SetCarto(kDefault, wanted, kLat, kLon), kInvalidAngle);
    }
}

TEST(ShownCartoNorth, FollowsTheLiveNorth) {
    struct Case {
        const char* name;
        State st;
        double north;
        double want;
    };
    const Case cases[] = {
        {"true north on", kTrueAtPrague, 82.1669, 90},
        {"cartographic, normalised", kDefault, -90, 270},
        {"not the stored carto", {false, 0.0, 10}, 45, 45},
        {"true north on, stored carto ignored", {true, 7.8331, 10}, 82.1669, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(azm::ShownCartoNorth(c.st, c.north), c.want, kTol);
    }
    EXPECT_TRUE(std::isnan(azm::ShownCartoNorth(kDefault, kNaN)));
    EXPECT_TRUE(std::isnan(azm::ShownCartoNorth(kTrueAtPrague, kNaN)));
}

// What every successful decision promises its caller, over a spread of
// states, angles and positions: a normalised north that matches the state,
// and a way back to where it started.
TEST(Decisions, NorthMatchesTheNewState) {
    const State states[] = {kDefault, kTrueAtPrague, {false, 1.5, 10}, {true, 3.6121, 359.9}};
    const double angles[] = {0, 90, -270, 359.9999999995, 1e6, -1e-300, 123.456};
    const std::pair<double, double> places[] = {
        {kLat, kLon}, {49.0, 20.0}, {0.0, 0.0}, {kNaN, kNaN}};
    auto checkStep = [](const Step& step) {
        ASSERT_TRUE(step.ok);
        EXPECT_GE(step.north, 0.0);
        EXPECT_LT(step.north, 360.0);
        if (!step.state.trueNorthOn) {
            EXPECT_EQ(step.north, step.state.cartoNorth);
        } else {
            const double diff =
                std::remainder(step.state.cartoNorth - step.state.convergence - step.north, 360.0);
            EXPECT_NEAR(diff, 0.0, kTol);
        }
    };
    for (const State& st : states) {
        for (const double angle : angles) {
            for (const auto& [lat, lon] : places) {
                SCOPED_TRACE(testing::Message()
                             << "state " << st.trueNorthOn << " " << st.convergence << " "
                             << st.cartoNorth << ", angle " << angle << ", at " << lat << " "
                             << lon);
                const Step set = azm::SetCarto(st, angle, lat, lon);
                checkStep(set);
                EXPECT_EQ(set.state.trueNorthOn, st.trueNorthOn);
                const Step toggle = azm::Toggle(st, angle, lat, lon);
                if (!toggle.ok) {
                    // Only switching on outside the area may fail.
                    EXPECT_FALSE(st.trueNorthOn);
                    EXPECT_FALSE(std::isfinite(azm::ConvAt(lat, lon)));
                    continue;
                }
                checkStep(toggle);
                EXPECT_NE(toggle.state.trueNorthOn, st.trueNorthOn);
                if (toggle.state.trueNorthOn) {
                    const Step back = azm::Toggle(toggle.state, toggle.north, kNaN, kNaN);
                    ASSERT_TRUE(back.ok);
                    EXPECT_NEAR(std::remainder(back.north - vexal::NormDeg(angle), 360.0), 0.0,
                                kTol);
                }
            }
        }
    }
}

}  // namespace
