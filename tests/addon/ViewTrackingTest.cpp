// Views that remember their north: opening a View Map view or bringing its
// window to the front applies its mode; project notifications keep the mark
// and the view knowledge in step.
#include "dgsim/Control.hpp"
#include "tests/addon/Fixture.hpp"

namespace azmtest {
namespace {

class ViewTracking : public AddOnTest {
  protected:
    // Stores the modes of views by name, as the palette would have.
    void Remember(const std::vector<std::pair<std::string, azm::ViewMode>>& modes) {
        azm::ViewModeMap map;
        for (const auto& [name, mode] : modes) map[Guid(name)] = mode;
        host.PutRecord(kViewsRecord, AddOnRecord(azm::SerializeViews(map)));
    }
    std::string Guid(const std::string& name) const {
        for (const auto& v : host.Views())
            if (v.name == name)
                return v.guid;
        ADD_FAILURE() << "no view " << name;
        return {};
    }
    std::string OpenName() const { return CurrentView().name.ToCStr().Get(); }
    // The view record as the add-on reads it.
    azm::ViewModeMap StoredModes() const {
        azm::ViewModeMap views;
        EXPECT_TRUE(LoadViews(views));
        return views;
    }
    bool TrueNorthNow() const { return std::fabs(host.NorthDeg() - 82.1669) < 1e-9; }
    bool CartoNorthNow() const { return std::fabs(host.NorthDeg() - 90.0) < 1e-9; }
};

TEST_F(ViewTracking, OpeningATrueNorthViewSwitchesOnce) {
    host.AddView("Situace");
    Remember({{"Situace", azm::TrueNorth}});

    ASSERT_TRUE(host.OpenView("Situace"));
    EXPECT_EQ(Said(), (Lines{{kOnPraha, false}}));
    EXPECT_TRUE(TrueNorthNow());
    EXPECT_TRUE(MenuChecked());
    EXPECT_EQ(CurrentView().id, Guid("Situace"));
    EXPECT_EQ(OpenName(), "Situace");

    host.ClearReports();
    ASSERT_TRUE(host.OpenView("Situace"));
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(TrueNorthNow());
}

TEST_F(ViewTracking, ViewsWithoutAModeLeaveTheNorthButBecomeTheOpenView) {
    host.AddView("Půdorys");
    host.AddView("Řez");
    Remember({{"Řez", azm::KeepNorth}});
    for (const char* name : {"Půdorys", "Řez"}) {
        ASSERT_TRUE(host.OpenView(name));
        EXPECT_EQ(OpenName(), name);
        EXPECT_EQ(CurrentView().id, Guid(name));
        EXPECT_TRUE(CartoNorthNow());
    }
    EXPECT_TRUE(Said().empty());
}

// A view's remembered north never reserves, never unlocks and never asks: it
// names the cause in a quiet line, and the view keeps its mode for later.
TEST_F(ViewTracking, AReservedLocationRefusesQuietly) {
    struct Case {
        const char* what;
        void (*arrange)(sim::Host&);
        std::string said;
    };
    const std::vector<Case> cases = {
        {"free, not reserved", [](sim::Host& h) { h.SetShared(true); }, kRefusedByView},
        {"held by another member", [](sim::Host& h) { h.SetReserved(true); }, kHeldByOtherByView},
        {"no right",
         [](sim::Host& h) {
             h.SetLocationHolder("me");
             h.SetModifyRight(false);
         },
         "vexal. Azimora: sever podle zobrazení nelze změnit (k úpravě Umístění projektu nemáte "
         "v Teamworku právo)."},
        {"survey point locked", [](sim::Host& h) { h.SetSurveyLocked(true); },
         "vexal. Azimora: sever podle zobrazení nelze změnit (geodetický bod je zamčený)."},
    };
    for (const Case& c : cases) {
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        host.AddView("Situace");
        Remember({{"Situace", azm::TrueNorth}});
        c.arrange(host);
        const sim::Host::TeamworkState before = host.Teamwork();
        const bool locked = host.SurveyLocked();
        const std::size_t modals = dgsim::Modals().size();
        host.ClearReports();
        ASSERT_TRUE(host.OpenView("Situace"));
        EXPECT_EQ(Said(), (Lines{{c.said, false}})) << c.what;
        EXPECT_TRUE(CartoNorthNow()) << c.what;
        EXPECT_EQ(dgsim::Modals().size(), modals) << c.what;
        EXPECT_EQ(host.Teamwork().holder, before.holder) << c.what;
        EXPECT_EQ(host.SurveyLocked(), locked) << c.what;
        EXPECT_EQ(StoredModes(), (azm::ViewModeMap{{Guid("Situace"), azm::TrueNorth}})) << c.what;
    }
}

// Whichever notification the host sends first, the view's mode acts once.
TEST_F(ViewTracking, BothOrdersOfTheNotificationsEndInTheSameNorth) {
    for (const bool windowFirst : {false, true}) {
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        host.SetQuirk(sim::Quirk::ChangeWindowFirst, windowFirst);
        host.AddView("Situace");
        host.AddView("Detail");
        Remember({{"Situace", azm::TrueNorth}, {"Detail", azm::CartoNorth}});
        host.ClearReports();

        ASSERT_TRUE(host.OpenView("Situace"));
        EXPECT_EQ(Said(), (Lines{{kOnPraha, false}})) << windowFirst;
        ASSERT_TRUE(host.OpenView("Detail"));
        EXPECT_TRUE(CartoNorthNow()) << windowFirst;
        // Opened again: known this time to the window change as well.
        host.ClearReports();
        ASSERT_TRUE(host.OpenView("Situace"));
        EXPECT_EQ(Said(), (Lines{{kOnPraha, false}})) << windowFirst;
        EXPECT_EQ(OpenName(), "Situace") << windowFirst;
    }
}

TEST_F(ViewTracking, TheLaterViewOnADatabaseOwnsItsWindow) {
    const std::string first = "Půdorys 1NP";
    host.AddView(first, nullptr, APIWind_FloorPlanID);
    host.AddView("Půdorys 1NP – oslunění", nullptr, APIWind_FloorPlanID);  // the same window
    Remember({{"Půdorys 1NP – oslunění", azm::TrueNorth}});

    ASSERT_TRUE(host.OpenView(first));
    ASSERT_TRUE(host.OpenView("Půdorys 1NP – oslunění"));
    EXPECT_TRUE(TrueNorthNow());

    // A manual toggle stays while the same view is the current one.
    host.ChooseMenu(azm::res::kToggleMenu);
    EXPECT_TRUE(CartoNorthNow());
    ASSERT_TRUE(host.ActivateWindow("Půdorys 1NP – oslunění"));
    EXPECT_TRUE(CartoNorthNow());

    // A window not opened from the View Map: no view, north left alone.
    host.ActivateOtherWindow();
    EXPECT_TRUE(CurrentView().id.empty());
    EXPECT_TRUE(CartoNorthNow());

    // Back on the floor plan's window, by whichever of its views: the later.
    host.ClearReports();
    ASSERT_TRUE(host.ActivateWindow(first));
    EXPECT_EQ(OpenName(), "Půdorys 1NP – oslunění");
    EXPECT_EQ(Said(), (Lines{{kOnPraha, false}}));
    EXPECT_TRUE(TrueNorthNow());
}

TEST_F(ViewTracking, ClosingTheProjectForgetsEveryView) {
    host.AddView("Situace");
    Remember({{"Situace", azm::TrueNorth}});
    ASSERT_TRUE(host.OpenView("Situace"));
    ASSERT_TRUE(MenuChecked());

    // The close notification alone, with the windows still there: the mark
    // goes at once, though the store still says true north.
    host.SendProjectEvent(APINotify_Close);
    EXPECT_FALSE(MenuChecked());
    EXPECT_TRUE(CurrentView().id.empty());
    EXPECT_TRUE(ViewsByWindow().empty());

    // No view is known until one is opened again: its window coming back to
    // the front applies nothing, though its mode now asks for the other north.
    Remember({{"Situace", azm::CartoNorth}});
    host.ClearReports();
    host.ActivateOtherWindow();
    ASSERT_TRUE(host.ActivateWindow("Situace"));
    EXPECT_TRUE(CurrentView().id.empty());
    EXPECT_TRUE(TrueNorthNow());
    EXPECT_TRUE(Said().empty());
    ASSERT_TRUE(host.OpenView("Situace"));
    EXPECT_EQ(Said(), (Lines{{kBackPraha, false}}));

    host.CloseProject();
    EXPECT_FALSE(MenuChecked());
    EXPECT_TRUE(CurrentView().id.empty());
    EXPECT_TRUE(ViewsByWindow().empty());
}

TEST_F(ViewTracking, ProjectEventsBringTheMarkInLineAndKeepTheView) {
    host.AddView("Situace");
    ASSERT_TRUE(host.OpenView("Situace"));
    const std::string id = CurrentView().id;
    host.SetNorthDeg(82.1669);  // where the record's true north stands
    for (const auto event :
         {APINotify_New, APINotify_NewAndReset, APINotify_Open, APINotify_ReceiveChanges}) {
        host.PutRecord(kNorthRecord, AddOnRecord("AZM2 1 7.8331000000 90.0000000000"));
        host.SendProjectEvent(event);
        EXPECT_TRUE(MenuChecked()) << event;
        host.RemoveRecord(kNorthRecord);
        host.SendProjectEvent(event);
        EXPECT_FALSE(MenuChecked()) << event;
        EXPECT_EQ(CurrentView().id, id) << event;
    }
    // Events outside the add-on's interest change nothing.
    host.PutRecord(kNorthRecord, AddOnRecord("AZM2 1 7.8331000000 90.0000000000"));
    host.SendProjectEvent(APINotify_Save);
    EXPECT_FALSE(MenuChecked());
    EXPECT_TRUE(host.Reports().empty());
}

// Notifications the add-on cannot or need not follow change nothing; a
// view's north that a host failure kept from being applied is told quietly.
TEST_F(ViewTracking, IgnoresEventsItCannotResolve) {
    host.AddView("Situace");
    host.AddView("Detail");
    Remember({{"Situace", azm::TrueNorth}, {"Detail", azm::TrueNorth}});
    ASSERT_TRUE(host.OpenView("Detail"));
    host.ChooseMenu(azm::res::kToggleMenu);  // back to cartographic north by hand
    host.ClearReports();
    const std::string situace = "Situace";
    const std::string detail = "Detail";
    // A view whose true north could not be applied because the host failed
    // gets a quiet line; an event that asks for nothing gets none.
    const Lines notApplied{{kViewNotApplied, false}};
    struct {
        std::function<void()> send;
        Lines said;
    } const events[] = {
        {[&] {
             host.Fail("ACAPI_Navigator_GetNavigatorItem");
             host.SendViewEvent(APINotifyView_Opened, &situace);
         },
         notApplied},
        {[&] {
             host.Fail("ACAPI_Window_GetCurrentWindow");
             host.ActivateOtherWindow();
         },
         notApplied},
        {[&] { host.SendViewEvent(APINotifyView_Opened, nullptr); }, {}},
        {[&] { host.SendViewEvent(APINotifyView_Modified, &situace); }, {}},
        // The failed item read of a view that keeps the north is no news.
        {[&] {
             Remember({{"Situace", azm::TrueNorth}, {"Detail", azm::CartoNorth}});
             host.Fail("ACAPI_Navigator_GetNavigatorItem");
             host.SendViewEvent(APINotifyView_Opened, &detail);
         },
         {}},
    };
    for (const auto& e : events) {
        e.send();
        EXPECT_EQ(OpenName(), "Detail");
        EXPECT_EQ(ViewsByWindow().size(), 1u);
        EXPECT_TRUE(CartoNorthNow());
        EXPECT_EQ(Said(), e.said);
        host.ClearReports();
        host.Heal("ACAPI_Navigator_GetNavigatorItem");
        host.Heal("ACAPI_Window_GetCurrentWindow");
    }
}

TEST_F(ViewTracking, SetViewModeStoresTheOpenViewsMode) {
    host.AddView("Situace");
    host.AddView("Detail");

    // No open view: nothing stored, nothing turned.
    SetViewMode(azm::TrueNorth);
    EXPECT_FALSE(host.Record(kViewsRecord));
    EXPECT_TRUE(CartoNorthNow());

    ASSERT_TRUE(host.OpenView("Detail"));
    SetViewMode(azm::CartoNorth);  // already in force: stored, no toggle
    EXPECT_EQ(RecordText(kViewsRecord), "AZMV1\n" + Guid("Detail") + " 1\n");
    EXPECT_TRUE(Said().empty());

    ASSERT_TRUE(host.OpenView("Situace"));
    SetViewMode(azm::TrueNorth);  // applied at once, as the user asked
    EXPECT_EQ(StoredModes(), (azm::ViewModeMap{{Guid("Detail"), azm::CartoNorth},
                                               {Guid("Situace"), azm::TrueNorth}}));
    EXPECT_EQ(Said(), (Lines{{kOnPraha, false}}));
    host.ClearReports();

    // KeepNorth forgets the entry and never turns the north.
    SetViewMode(azm::KeepNorth);
    EXPECT_EQ(RecordText(kViewsRecord), "AZMV1\n" + Guid("Detail") + " 1\n");
    EXPECT_TRUE(TrueNorthNow());
    ASSERT_TRUE(host.OpenView("Detail"));  // its mode turns the north back
    EXPECT_EQ(Said(), (Lines{{kBackPraha, false}}));
    SetViewMode(azm::KeepNorth);
    EXPECT_FALSE(host.Record(kViewsRecord));  // the last entry went: no record
    EXPECT_TRUE(CartoNorthNow());
}

// The interactive road: a refused change is said with an alert.
TEST_F(ViewTracking, SetViewModeTogglesInteractively) {
    host.AddView("Situace");
    ASSERT_TRUE(host.OpenView("Situace"));
    host.SetReserved(true);
    SetViewMode(azm::TrueNorth);
    EXPECT_EQ(StoredModes(), (azm::ViewModeMap{{Guid("Situace"), azm::TrueNorth}}));
    EXPECT_EQ(Said(), (Lines{{kHeldByOther, true}}));
    EXPECT_TRUE(CartoNorthNow());
}

// A record that cannot be read is not an empty one, and a mode that cannot be
// stored is not stored: the pop-up's choice is refused with a line, nothing
// is stored and the north stays. Stored back, an unreadable map would hold
// the open view alone.
TEST_F(ViewTracking, SetViewModeRefusesWhatItCannotReadOrStore) {
    host.AddView("Situace");
    host.AddView("Detail");
    const std::string notStored =
        "vexal. Azimora: režim zobrazení se nepodařilo uložit do projektu, nic se nezměnilo.";
    struct {
        const char* name;
        std::function<void()> arrange;
        std::string said;
    } const cases[] = {
        {"views unreadable", [&] { host.Fail("ACAPI_ModulData_Get", APIERR_GENERAL, true, 2); },
         kViewsUnreadable},
        {"views with a null handle", [&] { host.SetQuirk(sim::Quirk::NullHandle, true); },
         kViewsUnreadable},
        {"state unreadable", [&] { host.Fail("ACAPI_ModulData_Get", APIERR_GENERAL, true); },
         kStateUnreadable},
        {"store refused", [&] { host.Fail("ACAPI_ModulData_Store"); }, notStored},
        {"no handle", [&] { host.Fail("BMAllocateHandle"); }, notStored},
    };
    for (const auto& c : cases) {
        Remember({{"Detail", azm::TrueNorth}});
        const auto before = RecordText(kViewsRecord);
        ASSERT_TRUE(host.OpenView("Situace"));  // keeps the north
        host.ClearReports();
        c.arrange();
        SetViewMode(azm::TrueNorth);
        EXPECT_EQ(Said(), (Lines{{c.said, true}})) << c.name;
        EXPECT_EQ(RecordText(kViewsRecord), before) << c.name;
        EXPECT_TRUE(CartoNorthNow()) << c.name;
        EXPECT_FALSE(host.Record(kNorthRecord)) << c.name;
        host.SetQuirk(sim::Quirk::NullHandle, false);
        host.Heal("ACAPI_ModulData_Get");
        host.Heal("ACAPI_ModulData_Store");
        host.Heal("BMAllocateHandle");
    }
}

// A view whose mode cannot be looked up when it opens leaves the north as it
// is, and says so quietly.
TEST_F(ViewTracking, AnOpeningViewWhoseRecordsCannotBeReadSaysSoQuietly) {
    host.AddView("Situace");
    struct {
        const char* name;
        int nth;  // the record read that fails: the state first, then the modes
        std::string said;
    } const cases[] = {{"state", 1, kStateUnreadable}, {"modes", 2, kViewsUnreadable}};
    for (const auto& c : cases) {
        Remember({{"Situace", azm::TrueNorth}});
        host.Fail("ACAPI_ModulData_Get", APIERR_GENERAL, true, c.nth);
        ASSERT_TRUE(host.OpenView("Situace"));
        EXPECT_EQ(Said(), (Lines{{c.said, false}})) << c.name;
        EXPECT_TRUE(CartoNorthNow()) << c.name;
        EXPECT_FALSE(host.Record(kNorthRecord)) << c.name;
        host.ClearReports();
        host.ActivateOtherWindow();  // so that the next opening is a change
    }
}

// The host tells the floor plan and the 3D window by their type alone, every
// other window by the database it shows.
TEST_F(ViewTracking, WindowKeyIsTheHostsIdentityOfTheWindow) {
    const API_Guid db = APIGuidFromString("0123ABCD-4567-89EF-0123-456789ABCDEF");
    const std::string text = " 0123ABCD-4567-89EF-0123-456789ABCDEF";
    const struct {
        API_WindowTypeID type;
        API_Guid db;
        std::string key;
    } cases[] = {
        {APIWind_SectionID, db, "2" + text},    {APIWind_DetailID, db, "3" + text},
        {APIWind_LayoutID, db, "5" + text},     {APIWind_ElevationID, db, "10" + text},
        {APIWind_WorksheetID, db, "12" + text}, {APIWind_InteriorElevationID, db, "11" + text},
        {APIWind_FloorPlanID, db, "1"},         {APIWind_FloorPlanID, APINULLGuid, "1"},
        {APIWind_3DModelID, db, "4"},           {APIWind_3DModelID, APINULLGuid, "4"},
    };
    for (const auto& c : cases) {
        API_WindowInfo window{};
        window.typeID = c.type;
        window.databaseUnId.elemSetId = c.db;
        EXPECT_EQ(DbKey(window), c.key) << c.type;
    }
    host.AddView("Situace", nullptr, APIWind_FloorPlanID);
    host.AddView("Řez A");
    for (const auto& v : host.Views()) EXPECT_EQ(DbKey(v.window), sim::Host::WindowKey(v.window));
}

// Every floor plan view opens in the one floor plan window, whose View Map
// items carry no database id: coming back to that window applies the mode of
// the floor plan view opened last, and another floor plan view opened with
// the window change announced first still ends in its own north.
TEST_F(ViewTracking, FloorPlanViewsShareTheFloorPlanWindow) {
    for (const bool windowFirst : {false, true}) {
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        host.SetQuirk(sim::Quirk::ChangeWindowFirst, windowFirst);
        host.AddView("Půdorys 1NP", nullptr, APIWind_FloorPlanID);
        host.AddView("Půdorys 2NP", nullptr, APIWind_FloorPlanID);
        host.AddView("Řez A");
        Remember({{"Půdorys 2NP", azm::TrueNorth}, {"Řez A", azm::CartoNorth}});

        ASSERT_TRUE(host.OpenView("Půdorys 2NP"));
        EXPECT_TRUE(TrueNorthNow()) << windowFirst;
        ASSERT_TRUE(host.OpenView("Řez A"));
        EXPECT_TRUE(CartoNorthNow()) << windowFirst;

        // The floor plan's tab: the view last opened there.
        host.ClearReports();
        ASSERT_TRUE(host.ActivateWindow("Půdorys 1NP"));
        EXPECT_EQ(OpenName(), "Půdorys 2NP") << windowFirst;
        EXPECT_EQ(Said(), (Lines{{kOnPraha, false}})) << windowFirst;

        // A floor plan view without a mode keeps the north it was opened
        // with, whichever notification comes first.
        ASSERT_TRUE(host.OpenView("Řez A"));
        ASSERT_TRUE(CartoNorthNow()) << windowFirst;
        ASSERT_TRUE(host.OpenView("Půdorys 1NP"));
        EXPECT_EQ(OpenName(), "Půdorys 1NP") << windowFirst;
        EXPECT_TRUE(CartoNorthNow()) << windowFirst;
    }
}

}  // namespace
}  // namespace azmtest
