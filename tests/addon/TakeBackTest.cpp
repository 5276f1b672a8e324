// One user action, one step of Archicad's Undo, and the take-back command:
// judged by what the host holds, its Undo menu, and what the user reads.
#include "Src/Command.hpp"
#include "Src/TakeBack.hpp"
#include "tests/addon/Fixture.hpp"

namespace azmtest {
namespace {

using azm::res::kTakeBackMenu;
using azm::res::kToggleMenu;

class TakeBack : public AddOnTest {
  protected:
    // What the take-back is judged by: the north, the survey point, the
    // georeference's axis and both records.
    struct Shot {
        double north = 0;
        API_Coord3D survey{};
        double abscissa = 0, ordinate = 0;
        std::optional<std::string> northRecord, viewsRecord;
        bool operator==(const Shot& o) const {
            return north == o.north && survey.x == o.survey.x && survey.y == o.survey.y &&
                   survey.z == o.survey.z && abscissa == o.abscissa && ordinate == o.ordinate &&
                   northRecord == o.northRecord && viewsRecord == o.viewsRecord;
        }
    };
    Shot Take() const {
        const API_GeoLocation geo = host.GeoLocation();
        return {host.NorthDeg(),
                geo.surveyPointPosition,
                geo.geoReferenceData.xAxisAbscissa,
                geo.geoReferenceData.xAxisOrdinate,
                RecordText(kNorthRecord),
                RecordText(kViewsRecord)};
    }
    // A georeference that a new cartographic north turns.
    void PutGeoref() {
        API_GeoLocation geo = host.GeoLocation();
        geo.geoReferenceData.name = U("EPSG:5514");
        geo.geoReferenceData.eastings = -742123.456;
        geo.geoReferenceData.northings = -1043210.987;
        geo.geoReferenceData.xAxisAbscissa = 1.0;
        geo.geoReferenceData.xAxisOrdinate = 0.0;
        // As another add-on would write it, in a command of its own.
        ASSERT_EQ(ACAPI_CallCommand("", [&] { return ACAPI_GeoLocation_SetGeoLocation(&geo); }),
                  NoError);
    }
};

const std::string kNothingToTakeBack =
    "vexal. Azimora: doplněk od otevření projektu sever neměnil, není co vrátit.";
const std::string kChangedSince =
    "vexal. Azimora: projekt se od poslední změny severu změnil jinak než doplňkem (v Umístění "
    "projektu, krokem Zpět nebo v Teamworku); doplněk nic nevrátil.";

// Each action of the user is one step, named in the user's words (RINT's
// 'STRS' 32510).
TEST_F(TakeBack, EachActionIsOneNamedStepOfUndo) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string step;
    };
    const Case cases[] = {
        {"toggle", [&] { host.ChooseMenu(kToggleMenu); }, "přepnutí severu"},
        {"typed north", [] { SetCartoNorth(100.0); }, "nastavení kartografického severu"},
        {"typed north then the box", [] { SetCartoThenToggle(100.0); },
         "nastavení kartografického severu a přepnutí severu"},
        {"a view's north", [] { ToggleNorth(false); }, "sever podle zobrazení"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        const auto stepsBefore = host.UndoSteps().size();
        c.act();
        const auto steps = host.UndoSteps();
        ASSERT_EQ(steps.size(), stepsBefore + 1);
        EXPECT_EQ(steps.front(), c.step);
    }
}

// The take-back puts back all the toggle changed, in one step, and says so.
TEST_F(TakeBack, PutsBackWhatTheLastChangeChangedInOneStep) {
    PutGeoref();
    host.SetSurveyPoint(120.0, -35.0, 4.0);
    SetCartoNorth(95.0);  // turns the north and the georeference's axis
    const Shot before = Take();
    ASSERT_TRUE(host.ChooseMenu(kToggleMenu));
    ASSERT_FALSE(Take() == before);
    host.ClearReports();
    const auto steps = host.UndoSteps().size();

    ASSERT_TRUE(host.ChooseMenu(kTakeBackMenu));

    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(Said(), (Lines{{"vexal. Azimora: poslední změna severu vrácena: platí opět "
                              "kartografický sever 95,00°, geodetický bod, georeference a stav "
                              "doplňku jsou jako před ní.",
                              false}}));
    EXPECT_FALSE(MenuChecked());
    ASSERT_EQ(host.UndoSteps().size(), steps + 1);
    EXPECT_EQ(host.UndoSteps().front(), "vrácení poslední změny severu");

    // Taken back again, the take-back itself: true north once more.
    host.ClearReports();
    ASSERT_TRUE(host.ChooseMenu(kTakeBackMenu));
    EXPECT_NEAR(host.NorthDeg(), 95.0 - kPragueConv, 1e-9);
    EXPECT_TRUE(MenuChecked());
}

// A stray typed north taken back: the cartographic north and the
// georeference's axis as they were.
TEST_F(TakeBack, PutsBackAStrayNorth) {
    PutGeoref();
    const Shot before = Take();
    SetCartoNorth(137.0);
    ASSERT_NEAR(host.NorthDeg(), 137.0, 1e-9);
    TakeBackLastChange();
    EXPECT_TRUE(Take() == before);
}

TEST_F(TakeBack, RefusesWhatItCannotTakeBack) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string said;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, kNothingToTakeBack},
        {"the Location dialog since",
         [&] {
             host.ChooseMenu(kToggleMenu);
             host.SetNorthDeg(70.0);
         },
         kChangedSince},
        // The north written through the place settings, which Undo takes back.
        {"Undo since",
         [&] {
             host.SetQuirk(sim::Quirk::IgnoreGeoNorth, true);
             host.ChooseMenu(kToggleMenu);
             host.Undo();
         },
         kChangedSince},
        {"a teammate's record since",
         [&] {
             host.ChooseMenu(kToggleMenu);
             host.PutRecord(kNorthRecord, AddOnRecord("AZM2 1 7.8331000000 90.0000000000"));
         },
         kChangedSince},
        {"another project opened",
         [&] {
             host.ChooseMenu(kToggleMenu);
             host.CloseProject();
             host.NewProject(kPragueLat, kPragueLon, 82.1669);
         },
         kNothingToTakeBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        host.SetQuirk(sim::Quirk::IgnoreGeoNorth, false);
        ForgetLastChange();
        c.arrange();
        host.ClearReports();
        const Shot held = Take();
        ASSERT_TRUE(host.ChooseMenu(kTakeBackMenu));
        EXPECT_EQ(Said(), (Lines{{c.said, true}}));
        EXPECT_TRUE(Take() == held);
    }
}

// Whatever Archicad's Undo and Redo take back, the add-on's state follows the
// north the project holds: its own undone toggle is followed without a word,
// and the next toggle turns from there, never a second time. Written through
// the geo-location, the north is one the stand-in's Undo leaves; written
// through the place settings (the geo-location's north ignored), one it takes
// back.
TEST_F(TakeBack, TheStateFollowsUndoAndRedo) {
    for (const bool throughPlace : {false, true}) {
        SCOPED_TRACE(throughPlace ? "north through the place settings"
                                  : "through the geo-location");
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        host.SetQuirk(sim::Quirk::IgnoreGeoNorth, throughPlace);
        ASSERT_TRUE(host.ChooseMenu(kToggleMenu));
        ASSERT_NEAR(host.NorthDeg(), 82.1669, 1e-9);
        host.ClearReports();

        ASSERT_EQ(host.Undo(), "přepnutí severu");
        const double undone = throughPlace ? 90.0 : 82.1669;
        EXPECT_NEAR(host.NorthDeg(), undone, 1e-9);
        azm::State st;
        ASSERT_TRUE(LoadState(st));
        EXPECT_EQ(st.trueNorthOn, !throughPlace);
        ASSERT_EQ(host.Redo(), "přepnutí severu");
        ASSERT_TRUE(LoadState(st));
        EXPECT_TRUE(st.trueNorthOn);
        ASSERT_TRUE(host.Undo().has_value());
        EXPECT_TRUE(host.Reports().empty());  // followed without a word

        // The next toggle turns from the state that fits: on again after an
        // undone north, back to 90° otherwise.
        ASSERT_TRUE(host.ChooseMenu(kToggleMenu));
        EXPECT_NEAR(host.NorthDeg(), throughPlace ? 82.1669 : 90.0, 1e-9);
        EXPECT_EQ(Said(), (Lines{{throughPlace ? kOnPraha : kBackPraha, false}}));
        EXPECT_EQ(MenuChecked(), throughPlace);
    }
}

}  // namespace
}  // namespace azmtest
