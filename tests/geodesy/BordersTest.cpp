// The country a position lies in, against places whose country an
// independent source gives, on both sides of the borders and near them.
#include "geodesy/Borders.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

namespace {

using vexal::Country;
using vexal::CountryAt;
using vexal::CountryWithin;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Place {
    const char* what;  // the place and the source of its position and country
    double lat, lon;
    Country country;
};

// Each within a few kilometres of a border unless said otherwise.
const Place kPlaces[] = {
    // The Degree Confluence Project's visit pages (confluence.org), which
    // name the country the visitors stood in.
    {"49°N 18°E, 3.5 km from Horná Súča, Slovakia (visit 16391)", 49.0, 18.0, Country::Slovakia},
    {"49°N 15°E, 1.9 km N of Josefsthal, Austria, at the Czech border (visits 3504, 18134)", 49.0,
     15.0, Country::Elsewhere},
    {"49°N 16°E, 2.2 km NNE of Jevišovice, Czechia, inland (visit 13579)", 49.0, 16.0,
     Country::Czechia},
    {"50°N 15°E, 1.2 km E of Kouřim, Czechia, inland (visit 15101)", 50.0, 15.0, Country::Czechia},
    {"51°N 15°E, Andělka, Czechia, 2 km from Poland (visit 10608)", 51.0, 15.0, Country::Czechia},
    {"51°N 16°E, 1.9 km N of Muchówek, Poland (visit 20383)", 51.0, 16.0, Country::Elsewhere},
    // Town centres as Wikipedia's infoboxes give them, either side of the
    // Morava, which forms the Czech-Slovak border there (about 7 km apart).
    {"Hodonín, Czechia: 48.8489361° N, 17.13222° E (sco.wikipedia.org)", 48.8489361, 17.13222,
     Country::Czechia},
    {"Skalica, Slovakia: 48.84222° N, 17.22667° E (en.wikipedia.org)", 48.84222, 17.22667,
     Country::Slovakia},
    // Cities far from any border.
    {"Praha, Staroměstské náměstí, 50.0875° N, 14.4214° E (the project's sample)", 50.0875, 14.4214,
     Country::Czechia},
    {"Košice, 48.7164° N, 21.2611° E (the project's sample)", 48.7164, 21.2611, Country::Slovakia},
};

TEST(CountryAt, PlacesWhoseCountryIsKnown) {
    for (const Place& p : kPlaces) {
        EXPECT_EQ(CountryAt(p.lat, p.lon), p.country) << p.what;
    }
}

// Along the parallel of Hodonín and Skalica, eastward: Czechia, then
// Slovakia, then Slovakia again; exactly one change between them, as the
// two rings share the border vertex for vertex.
TEST(CountryAt, OneChangeAcrossTheCzechSlovakBorder) {
    int changes = 0;
    Country last = CountryAt(48.845, 17.13222);
    ASSERT_EQ(last, Country::Czechia);
    for (double lon = 17.13222; lon <= 17.22667; lon += 1e-5) {
        const Country now = CountryAt(48.845, lon);
        EXPECT_NE(now, Country::Elsewhere) << lon;
        changes += now != last;
        last = now;
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(last, Country::Slovakia);
}

// Near the tripoints (it.wikipedia.org: Czechia-Slovakia-Austria at
// 48.616389° N, 16.94° E, Czechia-Poland-Slovakia at 49.517305° N,
// 18.850729° E) all three answers occur on a circle of 3 km round each.
TEST(CountryAt, AllThreeAnswersRoundTheTripoints) {
    const double tripoints[][2] = {{48.616389, 16.94}, {49.517305, 18.850729}};
    for (const auto& t : tripoints) {
        SCOPED_TRACE(testing::Message() << t[0] << ", " << t[1]);
        bool seen[3] = {false, false, false};
        for (int a = 0; a < 3600; ++a) {
            const double angle = a * 0.1 * 0.017453292519943295;
            const double lat = t[0] + 0.027 * std::cos(angle);
            const double lon =
                t[1] + 0.027 / std::cos(t[0] * 0.017453292519943295) * std::sin(angle);
            seen[static_cast<int>(CountryAt(lat, lon))] = true;
        }
        EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    }
}

namespace stored {
struct Vertex {
    int x, y;
};
#include "geodesy/data/Borders.inc"
}  // namespace stored

// Every edge the two rings share: its midpoint lies in one of the two
// countries, never in neither, and a step of 1e-9° (0.1 mm) off it either
// way goes to a different one of the two.
TEST(CountryAt, ASharedEdgeBelongsToOneCountry) {
    using stored::kCzechia;
    using stored::kSlovakia;
    const auto lonOf = [](const stored::Vertex& v) {
        return v.x * stored::kQuantumLon + stored::kOriginLon;
    };
    const auto latOf = [](const stored::Vertex& v) {
        return v.y * stored::kQuantumLat + stored::kOriginLat;
    };
    const std::size_t nc = std::size(kCzechia), ns = std::size(kSlovakia);
    int shared = 0;
    for (std::size_t i = 0; i < nc; ++i) {
        const stored::Vertex& a = kCzechia[i];
        const stored::Vertex& b = kCzechia[(i + 1) % nc];
        for (std::size_t j = 0; j < ns; ++j) {
            const stored::Vertex& c = kSlovakia[j];
            const stored::Vertex& d = kSlovakia[(j + 1) % ns];
            if (!(a.x == d.x && a.y == d.y && b.x == c.x && b.y == c.y)) {
                continue;
            }
            ++shared;
            const double lat = 0.5 * (latOf(a) + latOf(b)), lon = 0.5 * (lonOf(a) + lonOf(b));
            const double dLat = latOf(b) - latOf(a), dLon = lonOf(b) - lonOf(a);
            const Country onEdge = CountryAt(lat, lon);
            EXPECT_NE(onEdge, Country::Elsewhere) << lat << ", " << lon;
            const double nLat = -dLon, nLon = dLat;  // a normal, to the left of a→b
            const Country left = CountryAt(lat + 1e-9 * nLat / std::hypot(nLat, nLon),
                                           lon + 1e-9 * nLon / std::hypot(nLat, nLon));
            const Country right = CountryAt(lat - 1e-9 * nLat / std::hypot(nLat, nLon),
                                            lon - 1e-9 * nLon / std::hypot(nLat, nLon));
            EXPECT_NE(left, right) << lat << ", " << lon;
            EXPECT_NE(left, Country::Elsewhere) << lat << ", " << lon;
            EXPECT_NE(right, Country::Elsewhere) << lat << ", " << lon;
        }
    }
    // The common border, some 250 km, is 69 edges of 3-4 km in the stored
    // rings: the pairing above must find them.
    EXPECT_GT(shared, 50);
}

TEST(CountryAt, NonFiniteIsElsewhere) {
    const double cases[][2] = {{kNaN, 15.0}, {50.0, kNaN}, {INFINITY, 15.0}, {50.0, -INFINITY}};
    for (const auto& c : cases) {
        EXPECT_EQ(CountryAt(c[0], c[1]), Country::Elsewhere);
        EXPECT_EQ(CountryWithin(c[0], c[1], 5000.0), Country::Elsewhere);
    }
}

// 49°N 15°E lies in Austria about 100 m from the Czech border by its
// visitors (visit 3504), about a kilometre outside the ring; 50°N 18°E lies
// in Czechia, 1.2 km W of Hněvošice (visit 17428), yet 0.4 km outside the
// ring: the map's error, which the reach allows for.
TEST(CountryWithin, TheReachTakesTheNearerCountry) {
    struct Case {
        double lat, lon, metres;
        Country expected;
    };
    const Case cases[] = {
        {49.0, 15.0, 5000.0, Country::Czechia},
        {49.0, 15.0, 500.0, Country::Elsewhere},
        {50.0, 18.0, 5000.0, Country::Czechia},
        {50.0, 18.0, 0.0, Country::Elsewhere},
        {50.0, 18.0, kNaN, Country::Elsewhere},
        // Inside a ring the reach changes nothing: Hodonín is 0.5 km from
        // Slovakia's ring.
        {48.8489361, 17.13222, 5000.0, Country::Czechia},
        {48.84222, 17.22667, 5000.0, Country::Slovakia},
        // 51°N 16°E, in Poland (visit 20383), is some 30 km from Czechia.
        {51.0, 16.0, 5000.0, Country::Elsewhere},
        {51.0, 16.0, 40000.0, Country::Czechia},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountryWithin(c.lat, c.lon, c.metres), c.expected)
            << c.lat << ", " << c.lon << " within " << c.metres << " m";
    }
}

// The distance the reach measures, against the same walk outward that
// finds the first position of another answer: they agree to 1 %.
TEST(CountryWithin, ReachIsADistanceInMetres) {
    // 49°N 15°E: the nearest ring position by a 10 m radial walk.
    double nearest = 1e9;
    for (int a = 0; a < 720; ++a) {
        const double angle = a * 0.5 * 0.017453292519943295;
        for (double r = 10.0; r < 3000.0; r += 10.0) {
            const double lat = 49.0 + r / 111195.0 * std::cos(angle);
            const double lon =
                15.0 + r / (111195.0 * std::cos(49.0 * 0.017453292519943295)) * std::sin(angle);
            if (CountryAt(lat, lon) != Country::Elsewhere) {
                nearest = std::min(nearest, r);
                break;
            }
        }
    }
    ASSERT_LT(nearest, 3000.0);
    EXPECT_EQ(CountryWithin(49.0, 15.0, nearest * 1.02), Country::Czechia) << nearest;
    EXPECT_EQ(CountryWithin(49.0, 15.0, nearest * 0.97), Country::Elsewhere) << nearest;
}

}  // namespace
