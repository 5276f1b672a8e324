// The georeference through the simulated host: the command's dialog and what
// its confirmation leaves in the project's geo-location and the report
// window, its refusals, and the georeference's axis as the north changes.
#include <deque>
#include <functional>
#include <memory>

#include "dgsim/Control.hpp"
#include "geodesy/Krovak.hpp"
#include "geodesy/NorthAngles.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "north/Georeference.hpp"
#include "tests/addon/Fixture.hpp"

namespace azmtest {
namespace {

using namespace azm::res::georef;

// The survey of a Praha plot.
constexpr double kSurveyY = 742780.456;
constexpr double kSurveyX = 1043040.987;
constexpr double kHeightBpv = 245.3;

const std::string kTypedLine =
    "vexal. Azimora: georeference EPSG:5514 uložena: Y 742780,456 m, X 1043040,987 m, výška "
    "245,300 m Bpv, natočení osy x 0,00° (kartografický sever 90,00°).";
const std::string kWriteFailed =
    "vexal. Azimora: georeferenci se nepodařilo uložit, Umístění projektu zůstalo beze změny.";

// The names the dialog shows for EPSG:5514, from the EPSG registry.
// In Czechia the datum step is EPSG:5239, good to 1 m (the EPSG dataset).
const std::string kSjtskNames =
    "EPSG:5514 – S-JTSK / Krovak East North; datum S-JTSK, výšky Bpv, zobrazení Křovák. Převod "
    "ze zeměpisné polohy: EPSG:5239 S-JTSK to WGS 84 (5), přesnost 1 m.";

dgsim::ItemInfo PopUpOf(const dgsim::ModalRecord& m, short id) {
    for (const auto& i : m.items)
        if (i.id == id)
            return i;
    return {};
}
std::string ItemText(const dgsim::ModalRecord& m, short id) {
    for (const auto& i : m.items)
        if (i.id == id)
            return i.text;
    return "<no item>";
}
double ItemValue(const dgsim::ModalRecord& m, short id) {
    for (const auto& i : m.items)
        if (i.id == id)
            return i.value;
    return std::nan("");
}

class Georeference : public AddOnTest {
  protected:
    void TearDown() override {
        dgsim::Reset();
        AddOnTest::TearDown();
    }

    // The user's part in the dialog: typing (item, text) and then clicks;
    // the questions after it get `buttons`, one each (then the first).
    void Answer(std::vector<std::pair<short, std::string>> typing, std::vector<short> clicks,
                std::vector<short> buttons = {}) {
        auto left = std::make_shared<std::deque<short>>(buttons.begin(), buttons.end());
        dgsim::SetModalAnswerer([typing, clicks, left](const dgsim::ModalRecord& m) {
            if (m.alert) {
                if (left->empty())
                    return std::vector<short>{};
                const short button = left->front();
                left->pop_front();
                return std::vector<short>{button};
            }
            for (const auto& [item, text] : typing)
                EXPECT_TRUE(dgsim::Type(m.window, item, text).delivered) << item;
            return clicks;
        });
    }
    void TypeSurvey() {
        Answer({{kY, "742780,456"}, {kX, "1043040,987"}, {kHeight, "245,3"}}, {kOk});
    }
    void TypeSurveyThen(std::vector<short> buttons) {
        Answer({{kY, "742780,456"}, {kX, "1043040,987"}, {kHeight, "245,3"}}, {kOk}, buttons);
    }

    // Gives the project a georeference (eastings = −Y, northings = −X) with
    // the axis of cartographic north `k`.
    void PutGeoref(double k) {
        API_GeoLocation geo{};
        ASSERT_EQ(ACAPI_GeoLocation_GetGeoLocation(&geo), NoError);
        geo.geoReferenceData.name = U("EPSG:5514");
        geo.geoReferenceData.eastings = -kSurveyY;
        geo.geoReferenceData.northings = -kSurveyX;
        geo.geoReferenceData.orthogonalHeight = kHeightBpv;
        const azm::GridAxis axis = azm::PlanXAxis(k);
        geo.geoReferenceData.xAxisAbscissa = axis.abscissa;
        geo.geoReferenceData.xAxisOrdinate = axis.ordinate;
        ASSERT_EQ(InCommand([&] { return ACAPI_GeoLocation_SetGeoLocation(&geo); }), NoError);
        host.TakeCalls();
    }

    void ExpectAxis(double k) const {
        const API_GeoReferenceData g = host.GeoLocation().geoReferenceData;
        const azm::GridAxis want = azm::PlanXAxis(k);
        EXPECT_NEAR(g.xAxisAbscissa, want.abscissa, 1e-12) << k;
        EXPECT_NEAR(g.xAxisOrdinate, want.ordinate, 1e-12) << k;
        EXPECT_EQ(g.eastings, -kSurveyY);
        EXPECT_EQ(g.northings, -kSurveyX);
    }

    // The last georeference dialog shown.
    bool Modal(dgsim::ModalRecord* shown) const {
        for (auto it = dgsim::Modals().rbegin(); it != dgsim::Modals().rend(); ++it) {
            if (!it->alert && it->resId == kDialogId) {
                *shown = *it;
                return true;
            }
        }
        return false;
    }
};

TEST_F(Georeference, EmptyGeoreferenceOpensWithTheEstimateAndTheDefaults) {
    host.SetSurveyPoint(20.0, -35.0, 1.5);
    Answer({}, {kCancel});
    ASSERT_TRUE(host.ChooseMenu(azm::res::kGeorefMenu));
    dgsim::ModalRecord m;
    ASSERT_TRUE(Modal(&m));
    const azm::GridYX want = azm::ProposeSurveyYX({kPragueLat, kPragueLon}, 20.0, -35.0, 90.0);
    EXPECT_NEAR(ItemValue(m, kY), want.y, 1e-9);
    EXPECT_NEAR(ItemValue(m, kX), want.x, 1e-9);
    EXPECT_NEAR(ItemValue(m, kHeight), host.Place().altitude + 1.5, 1e-12);
    EXPECT_EQ(ItemText(m, kSource),
              "Odhad ze zeměpisné polohy projektu, přesnost asi 1 m – přepište hodnotami z "
              "geodetického zaměření.");
    EXPECT_EQ(PopUpOf(m, kSystem).entries, std::vector<std::string>{"S-JTSK (EPSG:5514)"});
    EXPECT_EQ(PopUpOf(m, kSystem).selected, 1);
    EXPECT_EQ(ItemText(m, kSystemNames), kSjtskNames);
    EXPECT_EQ(ItemText(m, kRotation),
              "Natočení osy x od východu sítě 0,00° (kartografický sever 90,00°): 1,000000 / "
              "0,000000");
    EXPECT_EQ(ItemText(m, kScale).rfind("Měřítko 1, nebo kombinovaný faktor 0,9999", 0), 0u)
        << ItemText(m, kScale);
    // Cancelled: nothing written, nothing said.
    EXPECT_EQ(m.result, 2);
    EXPECT_EQ(Calls(host.TakeCalls(), "ACAPI_GeoLocation_SetGeoLocation"), 0);
    EXPECT_FALSE(azm::HoldsPosition(host.GeoLocation().geoReferenceData.eastings,
                                    host.GeoLocation().geoReferenceData.northings));
    EXPECT_TRUE(Said().empty());
}

// The rotation comes from the stored cartographic north under true north,
// and a stored georeference opens as it is.
TEST_F(Georeference, OpensWithTheStoredGeoreferenceAndTheCartographicNorth) {
    PutGeoref(90.0);
    TrueNorthOnPraha();
    Answer({}, {kCancel});
    ASSERT_TRUE(host.ChooseMenu(azm::res::kGeorefMenu));
    dgsim::ModalRecord m;
    ASSERT_TRUE(Modal(&m));
    EXPECT_EQ(ItemValue(m, kY), kSurveyY);
    EXPECT_EQ(ItemValue(m, kX), kSurveyX);
    EXPECT_EQ(ItemValue(m, kHeight), kHeightBpv);
    EXPECT_EQ(ItemText(m, kSource), "Hodnoty georeference uložené v projektu.");
    EXPECT_EQ(ItemText(m, kSystemNames), kSjtskNames);
    EXPECT_EQ(ItemText(m, kRotation),
              "Natočení osy x od východu sítě 0,00° (kartografický sever 90,00°): 1,000000 / "
              "0,000000");
}

TEST_F(Georeference, ConfirmedValuesAreWrittenWithPlaceAndSurveyPointAsTheyWere) {
    host.SetSurveyPoint(20.0, -35.0, 1.5);
    host.SetNorthDeg(84.4);
    const API_GeoLocation before = host.GeoLocation();
    Answer({{kY, "742780,456"}, {kX, "1043040,987"}, {kHeight, "245,3"}}, {kOk});
    ASSERT_TRUE(host.ChooseMenu(azm::res::kGeorefMenu));

    const API_GeoLocation after = host.GeoLocation();
    const API_GeoReferenceData& g = after.geoReferenceData;
    EXPECT_EQ(g.name.ToUtf8(), "EPSG:5514");
    EXPECT_EQ(g.description.ToUtf8(), "S-JTSK / Krovak East North");
    EXPECT_EQ(g.geodeticDatum.ToUtf8(), "S-JTSK");
    EXPECT_EQ(g.verticalDatum.ToUtf8(), "Bpv");
    EXPECT_EQ(g.mapProjection.ToUtf8(), "Křovák");
    EXPECT_EQ(g.mapZone.ToUtf8(), "");
    EXPECT_EQ(g.eastings, -kSurveyY);
    EXPECT_EQ(g.northings, -kSurveyX);
    EXPECT_EQ(g.orthogonalHeight, kHeightBpv);
    EXPECT_NEAR(g.xAxisAbscissa, std::cos(5.6 * kDegToRad), 1e-12);
    EXPECT_NEAR(g.xAxisOrdinate, std::sin(5.6 * kDegToRad), 1e-12);
    EXPECT_EQ(g.scale, 1.0);
    EXPECT_EQ(after.placeInfo.latitude, before.placeInfo.latitude);
    EXPECT_EQ(after.placeInfo.longitude, before.placeInfo.longitude);
    EXPECT_EQ(after.placeInfo.north, before.placeInfo.north);
    EXPECT_EQ(after.surveyPointPosition.x, 20.0);
    EXPECT_EQ(after.surveyPointPosition.y, -35.0);
    EXPECT_EQ(after.surveyPointPosition.z, 1.5);
    EXPECT_EQ(Said(), (Lines{{"vexal. Azimora: georeference EPSG:5514 uložena: Y 742780,456 m, X "
                              "1043040,987 m, výška 245,300 m Bpv, natočení osy x 5,60° "
                              "(kartografický sever 84,40°).",
                              false}}));
}

TEST_F(Georeference, LocationFromTheSurveyIsSetOnlyWhenAsked) {
    Answer({{kY, "742780,456"}, {kX, "1043040,987"}, {kHeight, "245,3"}}, {kLocationCheck, kOk});
    ASSERT_TRUE(host.ChooseMenu(azm::res::kGeorefMenu));
    const azm::LatLon origin = azm::OriginFromSurvey({kSurveyY, kSurveyX}, 0.0, 0.0, 90.0);
    const API_PlaceInfo place = host.Place();
    EXPECT_EQ(place.latitude, origin.lat);
    EXPECT_EQ(place.longitude, origin.lon);
    EXPECT_NEAR(place.latitude, 50.0, 0.2);
    EXPECT_NEAR(place.north, 90.0 * kDegToRad, 1e-15);
    EXPECT_EQ(Said(), (Lines{{kTypedLine + " Poloha projektu: " + azm::Decimal(origin.lat, 6) +
                                  "° s. š., " + azm::Decimal(origin.lon, 6) +
                                  "° v. d. (převod EPSG:5239 S-JTSK to WGS 84 (5)).",
                              false}}));
}

// What the command does when it cannot do its work: the line said, and a
// geo-location left as it was.
struct RefusalCase {
    const char* name;
    std::function<void(sim::Host&)> arrange;
    std::vector<std::pair<short, std::string>> typing;
    bool dialogShown;
    Lines said;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class GeoreferenceRefusals : public Georeference,
                             public ::testing::WithParamInterface<RefusalCase> {};

const RefusalCase kRefusals[] = {
    {"ReservedInTeamwork",
     [](sim::Host& h) { h.SetReserved(true); },
     {},
     false,
     {{"vexal. Azimora: Umístění projektu má v Teamworku rezervované Jana Dvořáková, "
       "georeference zůstala beze změny. Požádejte o jeho uvolnění a změnu zopakujte.",
       true}}},
    {"LocationUnreadable",
     [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_GetGeoLocation"); },
     {},
     false,
     {{kPlaceUnreadable, true}}},
    {"LocationCheckFails",
     [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_CanChangePlaceSets"); },
     {},
     false,
     {{"vexal. Azimora: Umístění projektu teď nelze změnit, georeference zůstala beze změny.",
       true}}},
    {"StateUnreadable",
     [](sim::Host& h) { h.Fail("ACAPI_ModulData_Get"); },
     {},
     false,
     {{"vexal. Azimora: stav doplňku se nepodařilo přečíst z projektu, georeference zůstala "
       "beze změny.",
       true}}},
    {"DialogCannotBeBuilt",
     [](sim::Host&) { dgsim::FailNextWindow(kDialogId, kLocationCheck); },
     {},
     false,
     {{"vexal. Azimora: okno georeference se nepodařilo otevřít.", false}}},
    {"WriteFails",
     [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_SetGeoLocation"); },
     {},
     true,
     {{kWriteFailed, true}}},
    {"WriteIgnored",
     [](sim::Host& h) { h.SetQuirk(sim::Quirk::IgnoreGeoLocationWrite, true); },
     {},
     true,
     {{kWriteFailed, true}}},
    // The host took the write but cannot show it: what it took is put back.
    {"ReadBackFails",
     [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_GetGeoLocation", APIERR_GENERAL, false, 3); },
     {},
     true,
     {{kWriteFailed, true}}},
    {"NoSurveyCoordinates",
     [](sim::Host&) {},
     {{kY, "0"}},
     true,
     {{"vexal. Azimora: Y a X geodetického bodu musí být kladné souřadnice S-JTSK v metrech; "
       "georeference nebyla uložena.",
       true}}},
    // Typed the other way round: a survey's X in the Y field.
    {"ProbablySwapped",
     [](sim::Host&) {},
     {{kY, "1043040,987"}, {kX, "742780,456"}},
     true,
     {{"vexal. Azimora: Y a X geodetického bodu jsou nejspíš prohozené: Y 1043040,987 m je větší "
       "než X 742780,456 m, a tak to v ČR ani v SR nikdy není; georeference nebyla uložena.",
       true}}},
    {"OutsideTheArea",
     [](sim::Host&) {},
     {{kY, "12,5"}, {kX, "30"}},
     true,
     {{"vexal. Azimora: Y 12,500 m a X 30,000 m neleží v ČR ani v SR, kde doplněk sever natáčí; "
       "georeference nebyla uložena. Zkontrolujte Y a X ze zaměření.",
       true}}},
};

TEST_P(GeoreferenceRefusals, LeaveTheGeoLocationAsItWas) {
    const RefusalCase& c = GetParam();
    PutGeoref(84.4);
    const API_GeoLocation before = host.GeoLocation();
    c.arrange(host);
    Answer(c.typing, {kOk});
    const std::size_t modalsBefore = dgsim::Modals().size();
    ASSERT_TRUE(host.ChooseMenu(azm::res::kGeorefMenu));
    EXPECT_EQ(dgsim::Modals().size() - modalsBefore, c.dialogShown ? 1u : 0u);
    EXPECT_EQ(Said(), c.said);
    host.Heal("ACAPI_GeoLocation_GetGeoLocation");
    const API_GeoLocation after = host.GeoLocation();
    EXPECT_EQ(after.geoReferenceData.eastings, before.geoReferenceData.eastings);
    EXPECT_EQ(after.geoReferenceData.northings, before.geoReferenceData.northings);
    EXPECT_EQ(after.geoReferenceData.orthogonalHeight, before.geoReferenceData.orthogonalHeight);
    EXPECT_EQ(after.geoReferenceData.xAxisAbscissa, before.geoReferenceData.xAxisAbscissa);
    EXPECT_EQ(after.geoReferenceData.verticalDatum.ToUtf8(),
              before.geoReferenceData.verticalDatum.ToUtf8());
    EXPECT_EQ(after.placeInfo.latitude, before.placeInfo.latitude);
    EXPECT_EQ(after.placeInfo.north, before.placeInfo.north);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeoreferenceRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The lock and the reservation around the georeference: it moves neither the
// north nor the survey point, so a locked survey point is asked about only
// when the host refuses the write for it (as Environment_Control does); a
// free location is reserved before the dialog and released after the write.
TEST_F(Georeference, TheLockAndTheReservationAroundTheWrite) {
    struct Case {
        const char* what;
        std::function<void(sim::Host&)> arrange;
        std::vector<short> alertAnswers;
        std::vector<std::string> questions;
        Lines said;
        bool written, lockedAfter;
    };
    const std::string unlock = "Geodetický bod je zamčený.";
    const std::string reserve = "Umístění projektu není rezervované.";
    const std::vector<Case> cases = {
        {"locked: written as it is",
         [](sim::Host& h) { h.SetSurveyLocked(true); },
         {},
         {},
         {{kTypedLine, false}},
         true,
         true},
        {"locked, refused for it: asked, unlocked, written, locked again",
         [](sim::Host& h) {
             h.SetSurveyLocked(true);
             h.Fail("ACAPI_GeoLocation_SetGeoLocation", APIERR_NOTEDITABLE, true);
         },
         {1},
         {unlock},
         {{kTypedLine, false}},
         true,
         true},
        {"locked, refused for it, answered no",
         [](sim::Host& h) {
             h.SetSurveyLocked(true);
             h.Fail("ACAPI_GeoLocation_SetGeoLocation", APIERR_NOTEDITABLE, true);
         },
         {2},
         {unlock},
         {{"vexal. Azimora: geodetický bod je zamčený, georeference zůstala beze změny. "
           "Odemknout ho lze v dialogu Umístění projektu (Volby › Umístění projektu…).",
           false}},
         false,
         true},
        {"free: reserved, written, released",
         [](sim::Host& h) { h.SetShared(true); },
         {1},
         {reserve},
         {{kTypedLine, false}},
         true,
         false},
        {"free, answered no: no dialog",
         [](sim::Host& h) { h.SetShared(true); },
         {2},
         {reserve},
         {{"vexal. Azimora: Umístění projektu není v Teamworku rezervované, georeference zůstala "
           "beze změny. Rezervujte ho v Teamworku a změnu zopakujte.",
           false}},
         false,
         false},
    };
    for (const Case& c : cases) {
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        c.arrange(host);
        host.ClearReports();
        std::vector<short> answers = c.alertAnswers;
        std::vector<std::string> questions;
        dgsim::SetModalAnswerer([&](const dgsim::ModalRecord& m) -> std::vector<short> {
            if (m.alert) {
                questions.push_back(m.title);
                if (answers.empty())
                    return {};
                const short a = answers.front();
                answers.erase(answers.begin());
                return {a};
            }
            dgsim::Type(m.window, kY, "742780,456");
            dgsim::Type(m.window, kX, "1043040,987");
            dgsim::Type(m.window, kHeight, "245,3");
            return {kOk};
        });
        ASSERT_TRUE(host.ChooseMenu(azm::res::kGeorefMenu)) << c.what;
        EXPECT_EQ(questions, c.questions) << c.what;
        EXPECT_EQ(Said(), c.said) << c.what;
        host.Heal("all");
        EXPECT_EQ(host.GeoLocation().geoReferenceData.eastings == -kSurveyY, c.written) << c.what;
        EXPECT_EQ(host.SurveyLocked(), c.lockedAfter) << c.what;
        EXPECT_NE(host.Teamwork().holder, sim::Host::Holder::ThisUser) << c.what;
        dgsim::SetModalAnswerer(nullptr);
    }
}

// Outside the area the dialog proposes no Y and X and says why; the survey's
// typed values, far from the location, are asked about, written as they are,
// and the line after them warns that the project's latitude and longitude
// lie far from them.
TEST_F(Georeference, OutsideTheAreaNothingIsProposedAndTheWriteIsWarned) {
    host.NewProject(48.1374, 11.5755, 90.0);
    TypeSurvey();
    ASSERT_TRUE(host.ChooseMenu(azm::res::kGeorefMenu));
    dgsim::ModalRecord shown;
    ASSERT_TRUE(Modal(&shown));
    EXPECT_EQ(ItemText(shown, kSource),
              "Projekt leží mimo ČR a SR, Y a X se proto nenavrhují – zapište je ze zaměření.");
    EXPECT_EQ(ItemValue(shown, kY), 0.0);
    EXPECT_EQ(ItemValue(shown, kX), 0.0);
    // Empty Y and X give no scale and no location.
    EXPECT_EQ(ItemText(shown, kScale),
              "Měřítko 1; kombinovaný faktor z těchto Y, X a výšky určit nelze.");
    EXPECT_EQ(ItemText(shown, kLocation), "Z těchto Y a X polohu určit nelze.");
    const auto asked = dgsim::LastModal();
    ASSERT_TRUE(asked && asked->alert);
    EXPECT_EQ(asked->title, "Y a X neleží u Umístění projektu.");
    EXPECT_EQ(asked->result, 1);
    EXPECT_EQ(Said(), (Lines{{kTypedLine, false},
                             {"vexal. Azimora: Umístění projektu (48,137400° s. š., 11,575500° v. "
                              "d.) leží mimo ČR a SR, daleko od zapsaných Y a X; zkontrolujte "
                              "zeměpisnou šířku a délku projektu.",
                              false}}));
    EXPECT_EQ(host.GeoLocation().geoReferenceData.eastings, -kSurveyY);
}

// Bratislava's Y and X typed into the Praha project: the question shows
// both places and the distance, and each answer does what it says. Bratislava
// (48.1436° N, 17.1097° E) and the Praha origin by azimora-konv; the Praha
// survey point (20, −35) lies 20 m west and 35 m south of it (Y − 20, X + 35);
// the distance by Pythagoras.
TEST_F(Georeference, TypedYXFarFromTheLocationAreAskedAbout) {
    const std::string kQuestion =
        "Zadali jste Y 573594,668 m, X 1280890,253 m. Umístění projektu (50,087500° s. š., "
        "14,421400° v. d.) dává geodetickému bodu Y 742778,746 m, X 1043045,476 m, 291,9 km od "
        "zadaných.\n\nZapsat, jak jsou: zapíše Y a X, Umístění projektu nechá beze změny.\nZpět: "
        "nic nezapíše a vrátí vás do okna georeference.\nZapsat a nastavit polohu: zapíše Y a X a "
        "zeměpisnou šířku a délku projektu nastaví podle nich.";
    const struct {
        const char* what;
        short button;
        int dialogs;  // "back" opens it again (and it is cancelled)
        bool written;
        bool located;
    } cases[] = {
        {"as they are", 1, 1, true, false},
        {"back", 2, 2, false, false},
        {"with the location", 3, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        host.SetSurveyPoint(20.0, -35.0, 1.5);
        dgsim::Reset();
        int opened = 0;
        const short button = c.button;
        dgsim::SetModalAnswerer([&opened, button](const dgsim::ModalRecord& m) {
            if (m.alert)
                return std::vector<short>{button};
            if (++opened > 1)
                return std::vector<short>{kCancel};
            dgsim::Type(m.window, kY, "573594,668");
            dgsim::Type(m.window, kX, "1280890,253");
            dgsim::Type(m.window, kHeight, "140");
            return std::vector<short>{kOk};
        });
        ASSERT_TRUE(host.ChooseMenu(azm::res::kGeorefMenu));
        std::vector<dgsim::ModalRecord> alerts;
        for (const auto& m : dgsim::Modals())
            if (m.alert)
                alerts.push_back(m);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, "Y a X neleží u Umístění projektu.");
        EXPECT_EQ(alerts[0].text, kQuestion);
        EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Zapsat, jak jsou", "Zpět",
                                                               "Zapsat a nastavit polohu"}));
        EXPECT_EQ(opened, c.dialogs);
        const API_GeoLocation after = host.GeoLocation();
        EXPECT_EQ(after.geoReferenceData.eastings == -573594.668, c.written);
        EXPECT_EQ(after.placeInfo.latitude != kPragueLat, c.located);
        if (c.located) {
            const azm::LatLon origin =
                azm::OriginFromSurvey({573594.668, 1280890.253}, 20.0, -35.0, 90.0);
            EXPECT_EQ(after.placeInfo.latitude, origin.lat);
            EXPECT_EQ(after.placeInfo.longitude, origin.lon);
        }
    }
}

// A georeference in another system is shown as it is, never read as S-JTSK,
// and replaced whole only when the user says so. The München sample's UTM
// georeference.
TEST_F(Georeference, AGeoreferenceInAnotherSystemIsReplacedOnlyWhenTheUserSaysSo) {
    const struct {
        const char* what;
        short button;
        bool replaced;
        Line said;
    } cases[] = {
        {"kept",
         2,
         false,
         {"vexal. Azimora: georeference ETRS89 / UTM zone 32N zůstala beze změny.", false}},
        {"replaced", 1, true, {kTypedLine, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        dgsim::Reset();
        host.ClearReports();
        API_GeoLocation geo = host.GeoLocation();
        geo.geoReferenceData.name = U("ETRS89 / UTM zone 32N");
        geo.geoReferenceData.geodeticDatum = U("ETRS89");
        geo.geoReferenceData.verticalDatum = U("DHHN2016");
        geo.geoReferenceData.mapProjection = U("UTM");
        geo.geoReferenceData.mapZone = U("32N");
        geo.geoReferenceData.eastings = 691600.0;
        geo.geoReferenceData.northings = 5334760.0;
        geo.geoReferenceData.scale = 0.9996;  // UTM's central scale
        ASSERT_EQ(InCommand([&] { return ACAPI_GeoLocation_SetGeoLocation(&geo); }), NoError);
        TypeSurveyThen({c.button});
        ASSERT_TRUE(host.ChooseMenu(azm::res::kGeorefMenu));
        dgsim::ModalRecord m;
        ASSERT_TRUE(Modal(&m));
        EXPECT_EQ(ItemText(m, kSource),
                  "V projektu je georeference v jiném systému než S-JTSK: „ETRS89 / UTM zone 32N“, "
                  "E 691600,000 m, N 5334760,000 m. Uložením ji celou nahradíte; doplněk se před "
                  "tím zeptá. Y a X jsou odhad ze zeměpisné polohy projektu, přesnost asi 1 m.");
        // The proposal is Praha's, not the UTM numbers read as Y and X.
        const azm::GridYX want = azm::ProposeSurveyYX({kPragueLat, kPragueLon}, 0.0, 0.0, 90.0);
        EXPECT_NEAR(ItemValue(m, kY), want.y, 1e-9);
        EXPECT_NEAR(ItemValue(m, kX), want.x, 1e-9);
        const auto asked = dgsim::LastModal();
        ASSERT_TRUE(asked && asked->alert);
        EXPECT_EQ(asked->title, "Nahradit georeferenci v jiném systému?");
        EXPECT_EQ(asked->buttons, (std::vector<std::string>{"Nahradit", "Zrušit"}));
        const API_GeoReferenceData g = host.GeoLocation().geoReferenceData;
        EXPECT_EQ(Said(), (Lines{c.said}));
        EXPECT_EQ(g.name.ToUtf8(), c.replaced ? "EPSG:5514" : "ETRS89 / UTM zone 32N");
        EXPECT_EQ(g.geodeticDatum.ToUtf8(), c.replaced ? "S-JTSK" : "ETRS89");
        EXPECT_EQ(g.verticalDatum.ToUtf8(), c.replaced ? "Bpv" : "DHHN2016");
        EXPECT_EQ(g.mapZone.ToUtf8(), c.replaced ? "" : "32N");
        EXPECT_EQ(g.eastings, c.replaced ? -kSurveyY : 691600.0);
        // Nothing of the other system is carried over, its scale neither.
        EXPECT_EQ(g.scale, c.replaced ? 1.0 : 0.9996);
    }
}

// A south-west grid's name over positive values is read as Y and X and
// written back under EPSG:5514 with its negative values; the line says so.
TEST_F(Georeference, EPSG5513IsWrittenAsEPSG5514) {
    API_GeoLocation geo = host.GeoLocation();
    geo.geoReferenceData.name = U("EPSG:5513");
    geo.geoReferenceData.eastings = kSurveyY;
    geo.geoReferenceData.northings = kSurveyX;
    geo.geoReferenceData.orthogonalHeight = kHeightBpv;
    ASSERT_EQ(InCommand([&] { return ACAPI_GeoLocation_SetGeoLocation(&geo); }), NoError);
    Answer({}, {kOk});
    ASSERT_TRUE(host.ChooseMenu(azm::res::kGeorefMenu));
    dgsim::ModalRecord m;
    ASSERT_TRUE(Modal(&m));
    EXPECT_EQ(ItemValue(m, kY), kSurveyY);
    EXPECT_EQ(ItemValue(m, kX), kSurveyX);
    const API_GeoReferenceData g = host.GeoLocation().geoReferenceData;
    EXPECT_EQ(g.name.ToUtf8(), "EPSG:5514");
    EXPECT_EQ(g.eastings, -kSurveyY);
    EXPECT_EQ(g.northings, -kSurveyX);
    EXPECT_EQ(Said(),
              (Lines{{kTypedLine + " Georeference uložená jako EPSG:5513 je zapsána jako EPSG:5514 "
                                   "(E = −Y, N = −X).",
                      false}}));
}

// In Slovakia the dialog offers JTSK03 first, for design work, and S-JTSK
// for the cadastre; it writes the chosen grid's names, and an estimate
// follows the grid chosen. Bratislava's Old Town.
TEST_F(Georeference, SlovakiaOffersJtsk03FirstAndWritesTheChosenGrid) {
    constexpr azm::LatLon kBratislava{48.1436, 17.1097};
    const struct {
        short entry;
        azm::GridSystem system;
        const char* name;
        const char* datum;
    } cases[] = {
        {1, azm::GridSystem::Jtsk03, "EPSG:8353", "S-JTSK [JTSK03]"},
        {2, azm::GridSystem::Sjtsk, "EPSG:5514", "S-JTSK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.NewProject(kBratislava.lat, kBratislava.lon, 90.0);
        dgsim::Reset();
        host.ClearReports();
        const short entry = c.entry;
        dgsim::SetModalAnswerer([entry](const dgsim::ModalRecord& m) {
            if (m.alert)
                return std::vector<short>{};
            EXPECT_TRUE(dgsim::ChoosePopUp(m.window, kSystem, entry).delivered);
            return std::vector<short>{kOk};
        });
        ASSERT_TRUE(host.ChooseMenu(azm::res::kGeorefMenu));
        dgsim::ModalRecord m;
        ASSERT_TRUE(Modal(&m));
        EXPECT_EQ(PopUpOf(m, kSystem).entries,
                  (std::vector<std::string>{"S-JTSK [JTSK03] (EPSG:8353), pro projektování",
                                            "S-JTSK (EPSG:5514), pro katastr"}));
        EXPECT_EQ(PopUpOf(m, kSystem).selected, 1);
        // EPSG:8365 defines JTSK03 from ETRS89 to 1 mm (the EPSG dataset).
        EXPECT_EQ(ItemText(m, kSystemNames),
                  "EPSG:8353 – S-JTSK [JTSK03] / Krovak East North; datum S-JTSK [JTSK03], výšky "
                  "Bpv, zobrazení Křovák. Pro projektování. Převod ze zeměpisné polohy: EPSG:8365 "
                  "ETRS89 to S-JTSK [JTSK03] (1), přesnost 1 mm.");
        EXPECT_EQ(dgsim::Modals().size(), 1u);  // the estimate is asked nothing
        const API_GeoReferenceData g = host.GeoLocation().geoReferenceData;
        EXPECT_EQ(g.name.ToUtf8(), c.name);
        EXPECT_EQ(g.geodeticDatum.ToUtf8(), c.datum);
        const azm::GridYX want = azm::ProposeSurveyYX(kBratislava, 0.0, 0.0, 90.0, c.system);
        EXPECT_EQ(g.eastings, -want.y);
        EXPECT_EQ(g.northings, -want.x);
    }
    // The two grids' estimates differ there: the choice matters.
    const azm::GridYX jtsk03 =
        azm::ProposeSurveyYX(kBratislava, 0.0, 0.0, 90.0, azm::GridSystem::Jtsk03);
    const azm::GridYX sjtsk = azm::ProposeSurveyYX(kBratislava, 0.0, 0.0, 90.0);
    EXPECT_GT(std::hypot(jtsk03.y - sjtsk.y, jtsk03.x - sjtsk.x), 0.01);
}

// The combined scale factor is written only when asked: the Křovák point
// scale at the survey point times R/(R + h), R = 6 380 703.61 m, the
// projection's Gaussian sphere (EPSG Guidance Note 7-2, Krovak step 2).
TEST_F(Georeference, TheCombinedScaleIsWrittenOnlyWhenAsked) {
    double latB = 0.0, lonB = 0.0;
    vexal::KrovakInverseEN(-kSurveyY, -kSurveyX, latB, lonB);
    const double want = vexal::KrovakScale(latB, lonB) * 6380703.61 / (6380703.61 + kHeightBpv);
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        host.ClearReports();
        dgsim::Reset();
        std::vector<short> clicks{kOk};
        if (asked)
            clicks.insert(clicks.begin(), kScaleCheck);
        Answer({{kY, "742780,456"}, {kX, "1043040,987"}, {kHeight, "245,3"}}, clicks);
        ASSERT_TRUE(host.ChooseMenu(azm::res::kGeorefMenu));
        const double scale = host.GeoLocation().geoReferenceData.scale;
        if (!asked) {
            EXPECT_EQ(scale, 1.0);
            EXPECT_EQ(Said(), (Lines{{kTypedLine, false}}));
            continue;
        }
        EXPECT_NEAR(scale, want, 1e-12);
        EXPECT_NEAR(scale, 0.99987, 5e-5);
        EXPECT_EQ(
            Said(),
            (Lines{{kTypedLine + " Měřítko " + azm::Decimal(scale, 8) + " (kombinovaný faktor).",
                    false}}));
    }
}

// Each sample's georeference puts the project origin where its Project
// Location says, within 1 m (the datum step's own accuracy). Metres per
// degree on a sphere of the Křovák projection's radius.
TEST_F(Georeference, TheSamplesAgreeWithTheirProjectLocation) {
    constexpr double kMetresPerDegree = 6380703.61 * kDegToRad;
    for (const char* name : {"praha", "praha-views", "brno", "bratislava", "kosice"}) {
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_TRUE(
            host.OpenProject(std::string(AZM_SOURCE_DIR) + "/examples/" + name + ".json", &error))
            << error;
        const API_GeoLocation geo = host.GeoLocation();
        const API_GeoReferenceData& g = geo.geoReferenceData;
        const azm::StoredGeoref stored = azm::ReadStored(g.name.ToUtf8(), g.eastings, g.northings);
        ASSERT_EQ(stored.kind, azm::StoredKind::Sjtsk);
        const double k = 90.0 - std::atan2(g.xAxisOrdinate, g.xAxisAbscissa) / kDegToRad;
        const azm::LatLon origin = azm::OriginFromSurvey(stored.yx, geo.surveyPointPosition.x,
                                                         geo.surveyPointPosition.y, k);
        const double north = (origin.lat - geo.placeInfo.latitude) * kMetresPerDegree;
        const double east = (origin.lon - geo.placeInfo.longitude) * kMetresPerDegree *
                            std::cos(geo.placeInfo.latitude * kDegToRad);
        EXPECT_LT(std::hypot(north, east), 1.0);
    }
}

// The norths and the georeference: a toggle or a view's mode leaves the plan
// where it lies in the grid; a new cartographic north moves it.
struct NorthCase {
    const char* name;
    double north;  // the project's north to start with: the georeference's axis is that of k =
                   // 90, so only a rewrite from the north's k would change it
    std::function<void(sim::Host&)> act;
    double axisK;  // the axis afterwards is that of this k
    Line last{};   // the last line said, where the row names one
};

void PrintTo(const NorthCase& c, std::ostream* os) {
    *os << c.name;
}

class GeoreferenceNorth : public Georeference, public ::testing::WithParamInterface<NorthCase> {};

const NorthCase kNorthCases[] = {
    {"ToggleOn", 88.0, [](sim::Host& h) { h.ChooseMenu(azm::res::kToggleMenu); }, 90.0},
    {"ToggleOnAndBack", 88.0,
     [](sim::Host& h) {
         h.ChooseMenu(azm::res::kToggleMenu);
         h.ChooseMenu(azm::res::kToggleMenu);
     },
     90.0},
    {"ViewMode", 88.0,
     [](sim::Host& h) {
         const std::string id = h.AddView("Situace").guid;
         InCommand([&] { return StoreViews({{id, azm::TrueNorth}}); });
         h.OpenView("Situace");
     },
     90.0},
    {"CartoNorth", 90.0, [](sim::Host&) { SetCartoNorth(84.4); }, 84.4},
    {"CartoNorthUnderTrueNorth", 90.0,
     [](sim::Host& h) {
         h.ChooseMenu(azm::res::kToggleMenu);
         SetCartoNorth(84.4);
     },
     84.4},
    {"CartoNorthWhenTheHostKeepsTheGeoNorth", 90.0,
     [](sim::Host& h) {
         h.SetQuirk(sim::Quirk::IgnoreGeoNorth, true);
         SetCartoNorth(84.4);
     },
     84.4},
    // True north on and the location moved: the north stays, k does not.
    {"CartoNorthThatKeepsTheNorth", 90.0,
     [](sim::Host& h) {
         h.ChooseMenu(azm::res::kToggleMenu);
         h.SetLocation(49.0, 20.0);  // convergence 3.6121
         SetCartoNorth(82.1669 + 3.6121);
     },
     85.779},
    {"CartoNorthThatKeepsTheNorthRefused",
     90.0,
     [](sim::Host& h) {
         h.ChooseMenu(azm::res::kToggleMenu);
         h.SetLocation(49.0, 20.0);
         h.Fail("ACAPI_GeoLocation_SetGeoLocation");
         SetCartoNorth(82.1669 + 3.6121);
     },
     90.0,
     {"vexal. Azimora: natočení georeference se nepodařilo změnit, sever zůstal beze změny.",
      true}},
    {"CartoNorthThatKeepsTheNorthNotStored", 90.0,
     [](sim::Host& h) {
         h.ChooseMenu(azm::res::kToggleMenu);
         h.SetLocation(49.0, 20.0);
         h.Fail("ACAPI_ModulData_Store");
         SetCartoNorth(82.1669 + 3.6121);
     },
     90.0},
    {"CartoNorthNotWritten", 90.0,
     [](sim::Host& h) {
         h.Fail("ACAPI_GeoLocation_SetGeoLocation");
         h.Fail("ACAPI_GeoLocation_ChangePlaceSets");
         SetCartoNorth(84.4);
     },
     90.0},
    {"CartoNorthStateNotStored", 90.0,
     [](sim::Host& h) {
         h.ChooseMenu(azm::res::kToggleMenu);
         h.Fail("ACAPI_ModulData_Store");
         SetCartoNorth(84.4);
     },
     90.0},
};

TEST_P(GeoreferenceNorth, AxisFollowsOnlyANewCartographicNorth) {
    const NorthCase& c = GetParam();
    host.SetNorthDeg(c.north);
    PutGeoref(90.0);
    c.act(host);
    ExpectAxis(c.axisK);
    if (!c.last.first.empty()) {
        ASSERT_FALSE(Said().empty());
        EXPECT_EQ(Said().back(), c.last);
        EXPECT_EQ(RecordText(kNorthRecord), kOnPrahaRecord);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GeoreferenceNorth, ::testing::ValuesIn(kNorthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The line of a change that turns the georeference says its new axis; a
// change that leaves it says nothing of it.
TEST_F(Georeference, TheLineOfAChangeThatTurnsTheGeoreferenceSaysItsNewAxis) {
    const struct {
        const char* name;
        bool georeferenced;
        std::function<void(sim::Host&)> act;
        std::string line;
    } cases[] = {
        {"CartoNorth", true, [](sim::Host&) { SetCartoNorth(84.4); },
         "vexal. Azimora: kartografický sever 84,40°; natočení osy x georeference je nyní 5,60°."},
        {"CartoNorthWest", true, [](sim::Host&) { SetCartoNorth(180.0); },
         "vexal. Azimora: kartografický sever 180,00°; natočení osy x georeference je nyní "
         "−90,00°."},
        {"CartoNorthUnderTrueNorth", true,
         [](sim::Host& h) {
             h.ChooseMenu(azm::res::kToggleMenu);
             SetCartoNorth(99.0);
         },
         "vexal. Azimora: skutečný sever 91,17° (kartografický 99,00° − meridiánová konvergence "
         "7,83°); natočení osy x georeference je nyní −9,00°."},
        {"CartoNorthThatKeepsTheNorth", true,
         [](sim::Host& h) {
             h.ChooseMenu(azm::res::kToggleMenu);
             h.SetLocation(49.0, 20.0);  // convergence 3.6121
             SetCartoNorth(82.1669 + 3.6121);
         },
         "vexal. Azimora: skutečný sever 82,17° (kartografický 85,78° − meridiánová konvergence "
         "3,61°); natočení osy x georeference je nyní 4,22°."},
        {"Toggle", true, [](sim::Host& h) { h.ChooseMenu(azm::res::kToggleMenu); },
         "vexal. Azimora: skutečný sever 82,17° (kartografický 90,00° − meridiánová konvergence "
         "7,83°)."},
        {"NoGeoreference", false, [](sim::Host&) { SetCartoNorth(84.4); },
         "vexal. Azimora: kartografický sever 84,40°."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.NewProject(50.0875, 14.4214, 90.0);
        if (c.georeferenced)
            PutGeoref(90.0);
        c.act(host);
        ASSERT_FALSE(Said().empty());
        EXPECT_EQ(Said().back(), (Line{c.line, false}));
        host.ClearReports();
    }
}

TEST_F(Georeference, ANewCartographicNorthLeavesAnUnsetGeoreferenceUnset) {
    SetCartoNorth(84.4);
    EXPECT_NEAR(host.NorthDeg(), 84.4, 1e-9);
    const API_GeoReferenceData g = host.GeoLocation().geoReferenceData;
    EXPECT_EQ(g.eastings, 0.0);
    EXPECT_EQ(g.northings, 0.0);
    EXPECT_EQ(g.xAxisAbscissa, 0.0);
    EXPECT_EQ(g.xAxisOrdinate, 0.0);
}

}  // namespace
}  // namespace azmtest
