// The host no kinder than Archicad: database writes inside a command scope,
// Undo and Redo of what the kit calls undoable, calls that throw, Teamwork's
// receive of records with the merge handler, writes during an input, palette
// callbacks told a referenceID, and exceptions that leave the add-on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "sim/Host.hpp"

namespace {

constexpr double kDeg = 0.017453292519943295;
const GS::UniString kRecord("vexal_Azimora_Sever");

GSErrCode ChangeNorth(double deg) {
    API_PlaceInfo place{};
    ACAPI_GeoLocation_GetPlaceSets(&place);
    place.north = deg * kDeg;
    return ACAPI_GeoLocation_ChangePlaceSets(&place);
}

GSErrCode SetGeo(double northDeg, double surveyX) {
    API_GeoLocation geo{};
    ACAPI_GeoLocation_GetGeoLocation(&geo);
    geo.placeInfo.north = northDeg * kDeg;
    geo.surveyPointPosition.x = surveyX;
    return ACAPI_GeoLocation_SetGeoLocation(&geo);
}

GSErrCode StoreText(const std::string& text) {
    API_ModulData d{};
    d.dataVersion = 1;
    d.platformSign = 0x6D6D;
    d.dataHdl = BMAllocateHandle(GSSize(text.size()), 2, 0);
    std::copy(text.begin(), text.end(), *d.dataHdl);
    // Freed also when the call throws.
    struct Free {
        GSHandle* h;
        ~Free() { BMKillHandle(h); }
    } free{&d.dataHdl};
    return ACAPI_ModulData_Store(&d, kRecord);
}

GSErrCode SetSun(double azimuth) {
    API_3DProjectionInfo p{};
    ACAPI_View_Get3DProjectionSets(&p);
    sim::SetProjectionKind(p, p.isPersp);
    sim::SunOf(p).sunPosOpt = API_SunPosition_GivenByAngles;
    sim::SunOf(p).sunAzimuth = azimuth;
    return ACAPI_View_Change3DProjectionSets(&p);
}

GSErrCode Lock(bool on) {
    return ACAPI_SurveyPoint_SetSurveyPointLocked(&on);
}

std::string RecordText(sim::Host& host) {
    const auto r = host.Record("vexal_Azimora_Sever");
    return r ? r->bytes : "none";
}

class Commands : public testing::Test {
  protected:
    void SetUp() override {
        host.Reset(false);
        host.NewProject(50.0875, 14.4214, 90);
    }
    void TearDown() override { host.Reset(false); }
    sim::Host& host = sim::Host::Instance();
};

// Each write the add-on makes, in each scope, with the scope required.
TEST_F(Commands, WritesNeedTheirCommandScope) {
    struct Write {
        const char* name;
        std::function<GSErrCode()> call;
        bool undoable;  // needs ACAPI_CallUndoableCommand, not ACAPI_CallCommand
    };
    const std::vector<Write> writes = {
        {"ChangePlaceSets", [] { return ChangeNorth(80); }, true},
        {"Change3DProjectionSets", [] { return SetSun(1.0); }, true},
        {"SetGeoLocation", [] { return SetGeo(80, 3); }, false},
        {"ModulData_Store", [] { return StoreText("AZM2"); }, false},
        {"ModulData_Delete", [] { return ACAPI_ModulData_Delete(kRecord); }, false},
        {"SetSurveyPointLocked", [] { return Lock(true); }, false},
    };
    host.RequireCommandScope(true);
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        StoreText("before");  // refused too, so the record's presence shows nothing
        EXPECT_EQ(w.call(), APIERR_NEEDSUNDOSCOPE);
        GSErrCode inner = -1;
        EXPECT_EQ(ACAPI_CallCommand("", [&] { return inner = w.call(); }), inner);
        EXPECT_EQ(inner == APIERR_NEEDSUNDOSCOPE, w.undoable);
        // Delete answers BADID for a record that is not there; every other
        // write goes through in an undoable command.
        host.PutRecord("vexal_Azimora_Sever", {1, 0x6D6D, "x"});
        EXPECT_EQ(ACAPI_CallUndoableCommand("krok", w.call), NoError);
    }
    host.RequireCommandScope(false);
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        host.PutRecord("vexal_Azimora_Sever", {1, 0x6D6D, "x"});
        EXPECT_EQ(w.call(), NoError);
    }
}

TEST_F(Commands, ARefusedWriteChangesNothing) {
    host.RequireCommandScope(true);
    EXPECT_EQ(SetGeo(70, 9), APIERR_NEEDSUNDOSCOPE);
    EXPECT_EQ(ChangeNorth(70), APIERR_NEEDSUNDOSCOPE);
    EXPECT_EQ(StoreText("AZM2"), APIERR_NEEDSUNDOSCOPE);
    EXPECT_DOUBLE_EQ(host.NorthDeg(), 90);
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.x, 0);
    EXPECT_EQ(RecordText(host), "none");
}

TEST_F(Commands, OneCommandAtATimeAndAThrowingOneFails) {
    GSErrCode nested = -1;
    EXPECT_EQ(ACAPI_CallUndoableCommand("a",
                                        [&] {
                                            nested =
                                                ACAPI_CallUndoableCommand("b", [] { return 0; });
                                            return NoError;
                                        }),
              NoError);
    EXPECT_EQ(nested, APIERR_REFUSEDCMD);
    EXPECT_EQ(ACAPI_CallUndoableCommand(
                  "a", [&] { return nested = ACAPI_CallCommand("b", [] { return 0; }); }),
              APIERR_REFUSEDCMD);
    // What it wrote before it threw stays; the scope is closed after it.
    EXPECT_EQ(ACAPI_CallUndoableCommand("c",
                                        [&]() -> GSErrCode {
                                            StoreText("half");
                                            throw std::runtime_error("boom");
                                        }),
              APIERR_COMMANDFAILED);
    EXPECT_EQ(RecordText(host), "half");
    host.RequireCommandScope(true);
    EXPECT_EQ(StoreText("after"), APIERR_NEEDSUNDOSCOPE);
    // The command's own result is passed on.
    EXPECT_EQ(ACAPI_CallCommand("d", [] { return GSErrCode(APIERR_CANCEL); }), APIERR_CANCEL);
}

// Undo takes back what its step wrote to the place and 3D settings; the
// geo-location's survey point, the lock and the records stay.
TEST_F(Commands, UndoTakesBackOnlyTheUndoableSettings) {
    host.PutRecord("vexal_Azimora_Sever", {1, 0x6D6D, "old"});
    const double sunBefore = sim::SunOf(host.Projection()).sunAzimuth;
    ASSERT_EQ(ACAPI_CallUndoableCommand("Přepnout sever",
                                        [] {
                                            SetGeo(82, 5);
                                            ChangeNorth(82);
                                            SetSun(2.0);
                                            Lock(true);
                                            return StoreText("new");
                                        }),
              NoError);
    EXPECT_EQ(host.UndoSteps(), std::vector<std::string>{"Přepnout sever"});
    EXPECT_EQ(host.Undo(), std::optional<std::string>("Přepnout sever"));
    EXPECT_NEAR(host.NorthDeg(), 90, 1e-9);
    EXPECT_DOUBLE_EQ(sim::SunOf(host.Projection()).sunAzimuth, sunBefore);
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.x, 5);
    EXPECT_TRUE(host.SurveyLocked());
    EXPECT_EQ(RecordText(host), "new");
    EXPECT_EQ(host.Undo(), std::nullopt);
    EXPECT_EQ(host.Redo(), std::optional<std::string>("Přepnout sever"));
    EXPECT_NEAR(host.NorthDeg(), 82, 1e-9);
    EXPECT_DOUBLE_EQ(sim::SunOf(host.Projection()).sunAzimuth, 2.0);
    EXPECT_EQ(host.Redo(), std::nullopt);
}

TEST_F(Commands, ANorthWrittenOnlyThroughTheGeoLocationStaysAfterUndo) {
    ASSERT_EQ(ACAPI_CallUndoableCommand("sever", [] { return SetGeo(82, 5); }), NoError);
    EXPECT_EQ(host.Undo(), std::optional<std::string>("sever"));
    EXPECT_NEAR(host.NorthDeg(), 82, 1e-9);
}

TEST_F(Commands, StepsComeFromCommandsThatWroteAndFromTheUsersLocationEdits) {
    ASSERT_EQ(ACAPI_CallUndoableCommand("nic", [] { return NoError; }), NoError);
    ASSERT_EQ(ACAPI_CallCommand("mimo", [] { return StoreText("x"); }), NoError);
    EXPECT_TRUE(host.UndoSteps().empty());
    host.SetNorthDeg(45);
    ASSERT_EQ(ACAPI_CallUndoableCommand("a", [] { return ChangeNorth(60); }), NoError);
    EXPECT_EQ(host.UndoSteps(), (std::vector<std::string>{"a", "Umístění projektu"}));
    EXPECT_EQ(host.Undo(), std::optional<std::string>("a"));
    EXPECT_EQ(host.Undo(), std::optional<std::string>("Umístění projektu"));
    EXPECT_NEAR(host.NorthDeg(), 90, 1e-9);
    EXPECT_EQ(host.RedoSteps(), (std::vector<std::string>{"Umístění projektu", "a"}));
    // A new step ends what could be redone.
    host.SetLocation(49.2, 16.6);
    EXPECT_TRUE(host.RedoSteps().empty());
    host.NewProject(50, 14, 90);
    EXPECT_TRUE(host.UndoSteps().empty());
}

TEST_F(Commands, ASwitchedCallThrowsAGsException) {
    host.Fail("ACAPI_GeoLocation_GetPlaceSets", APIERR_GENERAL, true, 0, true);
    API_PlaceInfo place{};
    bool caught = false;
    try {
        (void)ACAPI_GeoLocation_GetPlaceSets(&place);
    } catch (const GS::GSException&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(ACAPI_GeoLocation_GetPlaceSets(&place), NoError);  // once
    host.Fail("ACAPI_ModulData_Store", APIERR_GENERAL, false, 0, true);
    EXPECT_EQ(ACAPI_CallUndoableCommand("x", [] { return StoreText("y"); }), APIERR_COMMANDFAILED);
}

// ---- Teamwork

std::vector<std::string> gMerges;

GSErrCode KeepIncomingAndTell(API_MDSetCmd mode, const GS::UniString& name,
                              const API_ModulData* original, const API_ModulData* toMerge,
                              API_ModulData* dest) {
    auto text = [](const API_ModulData* d) {
        return d == nullptr ? std::string("null")
                            : std::string(*d->dataHdl, std::size_t(BMGetHandleSize(d->dataHdl)));
    };
    gMerges.push_back(std::to_string(int(mode)) + " " + name.ToUtf8() + " " + text(original) + " " +
                      text(toMerge));
    *dest = *toMerge;
    dest->dataHdl = BMAllocateHandle(3, 2, 0);
    std::copy_n("mrg", 3, *dest->dataHdl);
    return NoError;
}

class Teamwork : public Commands {
  protected:
    void SetUp() override {
        Commands::SetUp();
        gMerges.clear();
        host.SetLocationHolder("nobody");
    }
};

TEST_F(Teamwork, ARecordArrivesWithReceiveNotWithTheReservation) {
    host.PutRecord("vexal_Azimora_Sever", {1, 0x6D6D, "mine"});
    host.SendRecordFromTeammate("vexal_Azimora_Sever", sim::StoredRecord{1, 0x6D6D, "theirs"});
    host.SetServerNorthDeg(82);
    const API_Guid set = ACAPI_Teamwork_FindLockableObjectSet("GeoLocation");
    ASSERT_EQ(ACAPI_Teamwork_ReserveLockable(set, nullptr, false), NoError);
    EXPECT_NEAR(host.NorthDeg(), 82, 1e-9);
    EXPECT_EQ(RecordText(host), "mine");
    std::string error;
    ASSERT_TRUE(host.ReceiveFromTeamwork(&error)) << error;
    EXPECT_EQ(RecordText(host), "theirs");  // no merge handler: the incoming one
    EXPECT_TRUE(gMerges.empty());
}

TEST_F(Teamwork, ReceiveAsksTheRegisteredMergeHandler) {
    struct Case {
        const char* name;
        bool registered, installed;
        std::optional<std::string> local;
        std::optional<std::string> incoming;
        std::vector<std::string> merges;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"merged", true, true, "mine", "theirs", {"11 vexal_Azimora_Sever mine theirs"}, "mrg"},
        {"nothing local",
         true,
         true,
         std::nullopt,
         "theirs",
         {"11 vexal_Azimora_Sever null theirs"},
         "mrg"},
        {"the same", true, true, "same", "same", {}, "same"},
        {"deleted", true, true, "mine", std::nullopt, {}, "none"},
        {"installed only", false, true, "mine", "theirs", {}, "theirs"},
        {"registered only", true, false, "mine", "theirs", {}, "theirs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Reset(false);
        host.NewProject(50, 14, 90);
        host.SetLocationHolder("nobody");
        gMerges.clear();
        if (c.registered)
            ACAPI_AddOnIntegration_RegisterModulDataHandler();
        if (c.installed)
            ACAPI_AddOnIntegration_InstallModulDataMergeHandler(KeepIncomingAndTell);
        if (c.local)
            host.PutRecord("vexal_Azimora_Sever", {1, 0x6D6D, *c.local});
        host.SendRecordFromTeammate(
            "vexal_Azimora_Sever",
            c.incoming ? std::optional<sim::StoredRecord>({1, 0x6D6D, *c.incoming}) : std::nullopt);
        const std::size_t handles = host.LiveHandles();
        ASSERT_TRUE(host.ReceiveFromTeamwork(nullptr));
        EXPECT_EQ(gMerges, c.merges);
        EXPECT_EQ(RecordText(host), c.after);
        EXPECT_EQ(host.LiveHandles(), handles);  // the host frees what it handed the handler
    }
}

TEST_F(Teamwork, ReceiveBringsTheServersNorthAndEndsTheUndoSteps) {
    host.SetNorthDeg(85);
    host.SetServerNorthDeg(82);
    ASSERT_TRUE(host.ReceiveFromTeamwork(nullptr));
    EXPECT_NEAR(host.NorthDeg(), 82, 1e-9);
    EXPECT_TRUE(host.UndoSteps().empty());
    std::string error;
    host.SetServerAvailable(false);
    EXPECT_FALSE(host.ReceiveFromTeamwork(&error));
    EXPECT_EQ(error, "the Teamwork server does not answer");
    host.SetShared(false);
    EXPECT_FALSE(host.ReceiveFromTeamwork(&error));
    EXPECT_EQ(error, "the project is not a shared one");
}

// ---- the add-on's callbacks

Int32 gToldReference = 0;
int gPaletteCalls = 0;

GSErrCode PaletteCallback(Int32 referenceID, API_PaletteMessageID, GS::IntPtr) {
    gToldReference = referenceID;
    ++gPaletteCalls;
    return NoError;
}

GSErrCode Throwing(const API_MenuParams*) {
    throw GS::GeneralException("menu");
}

GSErrCode ThrowingProject(API_NotifyEventID, Int32) {
    throw std::runtime_error("project");
}

TEST_F(Commands, WritesDuringAnInputAreTold) {
    ASSERT_EQ(ACAPI_RegisterModelessWindow(7, PaletteCallback, 0, APINULLGuid), NoError);
    ASSERT_EQ(host.SendPaletteMessage(7, APIPalMsg_DisableItems_Begin, 0), NoError);
    EXPECT_TRUE(host.InInput());
    (void)StoreText("x");
    ASSERT_EQ(host.SendPaletteMessage(7, APIPalMsg_DisableItems_End, 0), NoError);
    EXPECT_FALSE(host.InInput());
    (void)StoreText("y");
    EXPECT_EQ(host.HostMessages(),
              std::vector<std::string>{"ACAPI_ModulData_Store wrote to the project during an input "
                                       "(between the palettes' DisableItems_Begin and "
                                       "DisableItems_End)"});
}

TEST_F(Commands, APaletteCallbackIsToldTheReferenceItIsGiven) {
    ASSERT_EQ(ACAPI_RegisterModelessWindow(7, PaletteCallback, 0, APINULLGuid), NoError);
    ASSERT_TRUE(host.SendPaletteMessage(7, APIPalMsg_OpenPalette, 0));
    EXPECT_EQ(gToldReference, 7);
    ASSERT_TRUE(host.SendPaletteMessageAs(7, 99, APIPalMsg_OpenPalette, 0));
    EXPECT_EQ(gToldReference, 99);
    EXPECT_FALSE(host.SendPaletteMessageAs(8, 8, APIPalMsg_OpenPalette, 0));
}

TEST_F(Commands, AnExceptionThatLeavesTheAddOnIsCaughtAndTold) {
    host.NewProject(50, 14, 90);
    ASSERT_EQ(ACAPI_MenuItem_RegisterMenu(32500, 0, MenuCode_Tools, 0), NoError);
    ASSERT_EQ(ACAPI_MenuItem_InstallMenuHandler(32500, Throwing), NoError);
    ASSERT_EQ(ACAPI_ProjectOperation_CatchProjectEvent(APINotify_Close, ThrowingProject), NoError);
    EXPECT_TRUE(host.ChooseMenu(32500));
    host.CloseProject();
    EXPECT_EQ(host.HostMessages(),
              (std::vector<std::string>{
                  "an exception left the add-on's menu command handler (Archicad would not "
                  "survive it)",
                  "an exception left the add-on's project event handler (Archicad would not "
                  "survive it)"}));
}

}  // namespace
