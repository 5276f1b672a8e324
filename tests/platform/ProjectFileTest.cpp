// The project file: what is saved comes back exactly, the samples read as
// they are described, and a broken file is refused without harm.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "sim/Host.hpp"

namespace {

constexpr double kDeg = 0.017453292519943295;

class ProjectFile : public testing::Test {
  protected:
    void SetUp() override { host.Reset(false); }
    std::string Temp(const std::string& name) const {
        return testing::TempDir() + "pf-" + std::to_string(getpid()) + "-" + name;
    }
    void Write(const std::string& path, const std::string& text) const {
        std::ofstream(path) << text;
    }

    sim::Host& host = sim::Host::Instance();
};

TEST_F(ProjectFile, RoundTripKeepsEveryByteAndEveryValue) {
    host.NewProject(49.1951, 16.6068, 84.42434242);
    host.SetSurveyPoint(12.25, -7.125, 3.5);
    host.SetSunMode(0);
    host.SetSunDate(2025, 12, 24, 9, 15, 30, false);
    host.SetPerspective(false);
    host.AddView("Půdorys 1. NP");
    const std::string first = "Půdorys 1. NP";
    host.AddView("Situace", &first);
    const std::map<std::string, sim::StoredRecord> records = {
        {"vexal_Azimora_Sever",
         {1, 0x6D6D, std::string("AZM2 1 5.5800000000 90.0000000000\0", 34)}},
        {"inner", {2, 7, std::string("a\0b\0\0c", 6)}},
        {"binary", {1, 0, std::string("\xFF\xFE\x00\x80 \xC3", 6)}},
        {"empty", {1, 0x6D6D, std::string()}},
    };
    for (const auto& [name, rec] : records) host.PutRecord(name, rec);
    // A georeference as the add-on writes it, Czech texts and all.
    API_GeoLocation geo{};
    ASSERT_EQ(ACAPI_GeoLocation_GetGeoLocation(&geo), NoError);
    geo.geoReferenceData.name = GS::UniString("EPSG:5514");
    geo.geoReferenceData.mapProjection = GS::UniString("Křovák");
    geo.geoReferenceData.mapZone = GS::UniString("zóna");
    geo.geoReferenceData.eastings = -598132.0625;
    geo.geoReferenceData.northings = -1160289.1234567891;
    geo.geoReferenceData.orthogonalHeight = 237.25;
    geo.geoReferenceData.xAxisAbscissa = 0.99522740003427;
    geo.geoReferenceData.xAxisOrdinate = 0.097582899750681;
    geo.geoReferenceData.scale = 1.0;
    ASSERT_EQ(ACAPI_GeoLocation_SetGeoLocation(&geo), NoError);
    API_PlaceInfo place{};
    ASSERT_EQ(ACAPI_GeoLocation_GetPlaceSets(&place), NoError);
    const double north = place.north;
    const auto views = host.Views();
    const API_3DProjectionInfo projection = host.Projection();

    std::string error;
    ASSERT_TRUE(host.SaveProject(Temp("roundtrip.json"), &error)) << error;
    host.Reset(false);
    ASSERT_TRUE(host.OpenProject(Temp("roundtrip.json"), &error)) << error;

    for (const auto& [name, rec] : records) {
        const auto back = host.Record(name);
        ASSERT_TRUE(back.has_value()) << name;
        EXPECT_EQ(back->bytes, rec.bytes) << name;
        EXPECT_EQ(back->dataVersion, rec.dataVersion) << name;
        EXPECT_EQ(back->platformSign, rec.platformSign) << name;
    }
    ASSERT_EQ(ACAPI_GeoLocation_GetPlaceSets(&place), NoError);
    EXPECT_EQ(std::memcmp(&place.north, &north, sizeof north), 0);  // bit for bit
    EXPECT_EQ(place.latitude, 49.1951);
    const API_Coord3D survey = host.GeoLocation().surveyPointPosition;
    EXPECT_EQ(survey.x, 12.25);
    EXPECT_EQ(survey.y, -7.125);
    EXPECT_EQ(survey.z, 3.5);
    const API_GeoReferenceData ref = host.GeoLocation().geoReferenceData;
    EXPECT_EQ(ref.name.ToUtf8(), "EPSG:5514");
    EXPECT_EQ(ref.mapProjection.ToUtf8(), "Křovák");
    EXPECT_EQ(ref.mapZone.ToUtf8(), "zóna");
    EXPECT_EQ(ref.eastings, geo.geoReferenceData.eastings);
    EXPECT_EQ(ref.northings, geo.geoReferenceData.northings);
    EXPECT_EQ(ref.orthogonalHeight, 237.25);
    EXPECT_EQ(ref.xAxisAbscissa, geo.geoReferenceData.xAxisAbscissa);
    EXPECT_EQ(ref.xAxisOrdinate, geo.geoReferenceData.xAxisOrdinate);
    EXPECT_EQ(ref.scale, 1.0);
    const API_3DProjectionInfo p = host.Projection();
    EXPECT_EQ(p.isPersp, false);
    EXPECT_EQ(sim::SunOf(p).sunPosOpt, API_SunPosition_GivenByAngles);
    EXPECT_EQ(sim::SunOf(p).year, 2025);
    EXPECT_EQ(sim::SunOf(p).second, 30);
    EXPECT_EQ(sim::SunOf(p).summerTime, false);
    EXPECT_EQ(sim::SunOf(p).sunAzimuth, sim::SunOf(projection).sunAzimuth);
    const auto backViews = host.Views();
    ASSERT_EQ(backViews.size(), views.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        EXPECT_EQ(backViews[i].name, views[i].name);
        EXPECT_EQ(backViews[i].guid, views[i].guid);
        EXPECT_EQ(sim::Host::WindowKey(backViews[i].window), sim::Host::WindowKey(views[i].window));
    }
    EXPECT_EQ(sim::Host::WindowKey(backViews[0].window), sim::Host::WindowKey(backViews[1].window));
}

TEST_F(ProjectFile, AMissingNumberTheHostHoldsComesBackMissing) {
    host.NewProject(50.0875, 14.4214, 90);
    host.SetNorthDeg(std::nan(""));
    host.SetSurveyPoint(std::nan(""), 1.5, 0);
    std::string error;
    ASSERT_TRUE(host.SaveProject(Temp("nan.json"), &error)) << error;
    host.Reset(false);
    ASSERT_TRUE(host.OpenProject(Temp("nan.json"), &error)) << error;
    EXPECT_TRUE(std::isnan(host.NorthDeg()));
    const API_Coord3D survey = host.GeoLocation().surveyPointPosition;
    EXPECT_TRUE(std::isnan(survey.x));
    EXPECT_EQ(survey.y, 1.5);
}

TEST_F(ProjectFile, ARecordStoredByTheAddOnSurvivesSaveAndOpen) {
    host.NewProject(50.0875, 14.4214, 90);
    const std::string text("AZMV1\nX 2\n\0", 11);
    GSHandle h = BMAllocateHandle(GSSize(text.size()), 2, 0);
    ASSERT_NE(h, nullptr);
    std::memcpy(*h, text.data(), text.size());
    API_ModulData data{};
    data.dataVersion = 1;
    data.platformSign = 0x6D6D;
    data.dataHdl = h;
    ASSERT_EQ(ACAPI_ModulData_Store(&data, GS::UniString("vexal_Azimora_Zobrazeni")), NoError);
    BMKillHandle(&h);
    std::string error;
    ASSERT_TRUE(host.SaveProject(Temp("store.json"), &error)) << error;
    host.CloseProject();
    ASSERT_TRUE(host.OpenProject(Temp("store.json"), &error)) << error;

    API_ModulData back{};
    ASSERT_EQ(ACAPI_ModulData_Get(&back, GS::UniString("vexal_Azimora_Zobrazeni")), NoError);
    ASSERT_NE(back.dataHdl, nullptr);
    EXPECT_EQ(std::string(*back.dataHdl, std::size_t(BMGetHandleSize(back.dataHdl))), text);
    EXPECT_EQ(back.dataVersion, 1);
    EXPECT_EQ(back.platformSign, 0x6D6D);
    BMKillHandle(&back.dataHdl);
    EXPECT_EQ(host.LiveHandles(), 0u);
}

TEST_F(ProjectFile, TheSamplesAreWhatTheySay) {
    struct Sample {
        const char* file;
        bool inArea;  // within 47.7–51.1° N, 12.0–22.6° E
    } samples[] = {{"praha.json", true},
                   {"brno.json", true},
                   {"bratislava.json", true},
                   {"kosice.json", true},
                   {"munchen.json", false}};
    for (const Sample& s : samples) {
        std::string error;
        ASSERT_TRUE(host.OpenProject(std::string(AZM_EXAMPLES_DIR) + "/" + s.file, &error))
            << error;
        const API_PlaceInfo p = host.Place();
        const bool inArea =
            p.latitude >= 47.7 && p.latitude <= 51.1 && p.longitude >= 12.0 && p.longitude <= 22.6;
        EXPECT_EQ(inArea, s.inArea) << s.file;
        EXPECT_GE(host.Views().size(), 2u) << s.file;
        const API_Coord3D sp = host.GeoLocation().surveyPointPosition;
        EXPECT_GT(std::hypot(sp.x, sp.y), 1.0) << s.file;
        EXPECT_TRUE(host.RecordNames().empty()) << s.file;
    }
    std::string error;
    ASSERT_TRUE(host.OpenProject(std::string(AZM_EXAMPLES_DIR) + "/praha.json", &error)) << error;
    EXPECT_EQ(host.Place().latitude, 50.0875);
    EXPECT_EQ(host.Place().longitude, 14.4214);
    EXPECT_EQ(host.Place().north, 90 * kDeg);
}

TEST_F(ProjectFile, TheSurveyPointsLockAndTheTeamGoWithTheProject) {
    struct Case {
        const char* what;
        bool locked;
        const char* holder;  // SetLocationHolder's word, or null for a solo project
        bool right, server;
        double serverNorthDeg;
    };
    const std::vector<Case> cases = {
        {"solo, unlocked", false, nullptr, true, true, std::nan("")},
        {"solo, locked", true, nullptr, true, true, std::nan("")},
        {"held by this user", true, "me", true, true, std::nan("")},
        {"free, with a north on the server", false, "nobody", true, true, 84.5},
        {"held by a member", false, "Tomáš Král", false, false, std::nan("")},
    };
    for (const Case& c : cases) {
        host.NewProject(50.0875, 14.4214, 90);
        host.SetSurveyLocked(c.locked);
        if (c.holder != nullptr) {
            ASSERT_TRUE(host.SetLocationHolder(c.holder)) << c.what;
            host.SetModifyRight(c.right);
            host.SetServerAvailable(c.server);
            host.SetServerNorthDeg(c.serverNorthDeg);
        }
        const sim::Host::TeamworkState before = host.Teamwork();
        std::string error;
        ASSERT_TRUE(host.SaveProject(Temp("team.json"), &error)) << error;
        host.Reset(false);
        ASSERT_TRUE(host.OpenProject(Temp("team.json"), &error)) << error;
        EXPECT_EQ(host.SurveyLocked(), c.locked) << c.what;
        const sim::Host::TeamworkState after = host.Teamwork();
        EXPECT_EQ(after.shared, c.holder != nullptr) << c.what;
        EXPECT_EQ(after.holder, before.holder) << c.what;
        EXPECT_EQ(after.holderName, before.holderName) << c.what;
        EXPECT_EQ(after.modifyRight, before.modifyRight) << c.what;
        EXPECT_EQ(after.serverAvailable, before.serverAvailable) << c.what;
        // The server's north arrives with the next reservation, not before.
        EXPECT_DOUBLE_EQ(host.NorthDeg(), 90.0) << c.what;
        if (std::isfinite(c.serverNorthDeg)) {
            ASSERT_EQ(
                ACAPI_Teamwork_ReserveLockable(ACAPI_Teamwork_FindLockableObjectSet("GeoLocation")),
                NoError);
            EXPECT_NEAR(host.NorthDeg(), c.serverNorthDeg, 1e-12) << c.what;
        }
    }
    // The older flag still reads as another member's reservation.
    Write(Temp("old.json"), "{\"azimoraProject\": 1, \"reservedByOther\": true}");
    std::string error;
    ASSERT_TRUE(host.OpenProject(Temp("old.json"), &error)) << error;
    EXPECT_TRUE(host.Teamwork().shared);
    EXPECT_EQ(host.Teamwork().holder, sim::Host::Holder::OtherMember);
}

TEST_F(ProjectFile, ABrokenFileIsRefusedWithWhatIsWrongAndTheOpenProjectStays) {
    host.NewProject(48.7208, 21.2578, 90);
    host.PutRecord("keep", {1, 0, "still here"});
    const struct {
        const char* name;
        const char* text;
        const char* why;  // what follows "FILE: "
    } broken[] = {
        {"notjson", "{ this is not json",
         "parse error at line 1, column 4: syntax error while parsing object key - invalid "
         "literal; last read: '{ th'; expected string literal"},
        {"array", "[1]", "\"the file\" must be an object, not an array"},
        {"nomarker", "{\"name\": \"x\"}",
         "not an azimora project file (\"azimoraProject\": 1 is missing)"},
        {"format2", "{\"azimoraProject\": 2}",
         "\"azimoraProject\" is 2, a format this host does not read (it reads 1)"},
        {"formattext", "{\"azimoraProject\": \"1\"}",
         "\"azimoraProject\" must be a whole number, not a string"},
        {"misspelt", "{\"azimoraProject\": 1, \"locaton\": {\"latitude\": 50}}",
         "unknown member \"locaton\" (did you mean \"location\"?)"},
        {"nested", "{\"azimoraProject\": 1, \"location\": {\"lattitude\": 50}}",
         "unknown member \"location.lattitude\" (did you mean \"latitude\"?)"},
        {"stranger", "{\"azimoraProject\": 1, \"comment\": \"x\"}", "unknown member \"comment\""},
        {"inview", "{\"azimoraProject\": 1, \"views\": [{\"name\": \"A\", \"colour\": 1}]}",
         "unknown member \"views[0].colour\""},
        {"inrecord", "{\"azimoraProject\": 1, \"records\": {\"r\": {\"txt\": \"a\"}}}",
         "unknown member \"records.r.txt\" (did you mean \"text\"?)"},
        {"wrongtype", "{\"azimoraProject\": 1, \"location\": {\"latitude\": \"north\"}}",
         "\"location.latitude\" must be a number, not a string"},
        {"latitude", "{\"azimoraProject\": 1, \"location\": {\"latitude\": 95}}",
         "\"location.latitude\" is 95, not a latitude (-90 to 90 degrees)"},
        {"nolatitude", "{\"azimoraProject\": 1, \"location\": {\"latitude\": null}}",
         "\"location.latitude\" is null, not a latitude (-90 to 90 degrees)"},
        {"longitude", "{\"azimoraProject\": 1, \"location\": {\"longitude\": -180.5}}",
         "\"location.longitude\" is -180.5, not a longitude (-180 to 180 degrees)"},
        {"sunmode", "{\"azimoraProject\": 1, \"sun3D\": {\"mode\": 7}}",
         "\"sun3D.mode\" is 7, not a sun position mode (0 given by its angles, 1 by date and "
         "place)"},
        {"fraction", "{\"azimoraProject\": 1, \"location\": {\"timeZoneMinutes\": 60.5}}",
         "\"location.timeZoneMinutes\" must be a whole number, not 60.5"},
        {"baddate", "{\"azimoraProject\": 1, \"location\": {\"date\": [2024, 6]}}",
         "\"location.date\" must be [year, month, day, hour, minute, second]"},
        {"bigdate", "{\"azimoraProject\": 1, \"sun3D\": {\"date\": [70000, 6, 1, 0, 0, 0]}}",
         "\"sun3D.date[0]\" is 70000, beyond 0 to 65535"},
        {"flag", "{\"azimoraProject\": 1, \"reservedByOther\": 1}",
         "\"reservedByOther\" must be true or false, not 1"},
        {"holder", "{\"azimoraProject\": 1, \"teamwork\": {\"holder\": \"Eva\"}}",
         "\"teamwork.holder\" \"Eva\" is no member of the team (\"me\", \"other\", \"\" or a "
         "member's name)"},
        {"locked", "{\"azimoraProject\": 1, \"surveyPointLocked\": \"yes\"}",
         "\"surveyPointLocked\" must be true or false, not a string"},
        {"survey", "{\"azimoraProject\": 1, \"surveyPoint\": [1, 2]}",
         "\"surveyPoint\" must be [x, y, z]"},
        {"badguid", "{\"azimoraProject\": 1, \"views\": [{\"name\": \"A\", \"guid\": \"nope\"}]}",
         "\"views[0].guid\" is not a GUID"},
        {"noname", "{\"azimoraProject\": 1, \"views\": [{\"windowType\": 1}]}",
         "\"views[0].name\" is missing"},
        {"twins", "{\"azimoraProject\": 1, \"views\": [{\"name\": \"A\"}, {\"name\": \"A\"}]}",
         "two views are called \"A\""},
        {"nosuchview",
         "{\"azimoraProject\": 1, \"views\": [{\"name\": \"A\", \"sameDatabaseAs\": \"B\"}]}",
         "\"views[0].sameDatabaseAs\" names no earlier view (\"B\")"},
        {"badhex", "{\"azimoraProject\": 1, \"records\": {\"r\": {\"hex\": \"zz\"}}}",
         "\"records.r.hex\" is not hexadecimal"},
    };
    for (const auto& b : broken) {
        Write(Temp(b.name), b.text);
        std::string error;
        EXPECT_FALSE(host.OpenProject(Temp(b.name), &error)) << b.name;
        EXPECT_EQ(error, Temp(b.name) + ": " + b.why) << b.name;
        ASSERT_TRUE(host.Record("keep").has_value()) << b.name;
    }
    // The file cannot be read at all: the system's reason.
    std::string error;
    EXPECT_FALSE(host.OpenProject(Temp("does-not-exist"), &error));
    EXPECT_EQ(error, "cannot read " + Temp("does-not-exist") + ": No such file or directory");
    EXPECT_FALSE(host.OpenProject(testing::TempDir(), &error));
    EXPECT_EQ(error, "cannot read " + testing::TempDir() + ": Is a directory");
    EXPECT_FALSE(host.ReceiveChanges(Temp("notjson"), &error));
    EXPECT_EQ(host.Record("keep")->bytes, "still here");
}

TEST_F(ProjectFile, AFailedSaveLeavesTheOldFileWholeAndSaysWhy) {
    const std::string folder = Temp("save-folder");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const std::string old = folder + "/old.json";
    const std::string oldText = "{\"azimoraProject\": 1, \"name\": \"old\"}\n";
    const struct {
        const char* name;
        std::function<void(sim::Host&)> arrange;  // on a project that saves well
        std::string target;
        std::string error;
    } cases[] = {
        {"a view name that is not UTF-8",
         [](sim::Host& h) {
             h.AddView(
                 "Řez \xFF"
                 "A");
         },
         old, "cannot save " + old + ": the view name \"Řez \\xFFA\" is not valid UTF-8"},
        {"a record name that is not UTF-8",
         [](sim::Host& h) {
             h.PutRecord("r\x80", {1, 0, "x"});
         },
         old, "cannot save " + old + ": the record name \"r\\x80\" is not valid UTF-8"},
        {"a folder that does not exist", [](sim::Host&) {}, folder + "/none/new.json",
         "cannot write " + folder + "/none/new.json: No such file or directory"},
        {"a folder in the way", [](sim::Host&) {}, folder,
         "cannot write " + folder + ": Is a directory"},
    };
    for (const auto& c : cases) {
        Write(old, oldText);
        host.NewProject(50.0875, 14.4214, 90);
        c.arrange(host);
        std::string error;
        EXPECT_FALSE(host.SaveProject(c.target, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        std::ifstream in(old, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), oldText) << c.name;
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"old.json"}) << c.name << ": nothing left over";
    }
    // A save that works replaces the file whole, and only the file is left.
    host.NewProject(50.0875, 14.4214, 90);
    host.AddView("Řez A");
    std::string error;
    ASSERT_TRUE(host.SaveProject(old, &error)) << error;
    ASSERT_TRUE(host.OpenProject(old, &error)) << error;
    ASSERT_EQ(host.Views().size(), 1u);
    EXPECT_EQ(host.Views()[0].name, "Řez A");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(ProjectFile, ReceivingChangesReplacesTheRecordsOnly) {
    host.NewProject(50.0875, 14.4214, 90);
    host.PutRecord("vexal_Azimora_Sever", {1, 0x6D6D, "mine"});
    Write(Temp("theirs.json"),
          "{\"azimoraProject\": 1, \"location\": {\"latitude\": 10, \"longitude\": 10, "
          "\"northDeg\": 0},"
          " \"records\": {\"vexal_Azimora_Zobrazeni\": {\"dataVersion\": 1, \"text\": "
          "\"AZMV1\\n\"}}}");
    std::string error;
    ASSERT_TRUE(host.ReceiveChanges(Temp("theirs.json"), &error)) << error;
    EXPECT_FALSE(host.Record("vexal_Azimora_Sever").has_value());
    ASSERT_TRUE(host.Record("vexal_Azimora_Zobrazeni").has_value());
    EXPECT_EQ(host.Record("vexal_Azimora_Zobrazeni")->bytes, "AZMV1\n");
    EXPECT_EQ(host.Place().latitude, 50.0875);
    EXPECT_DOUBLE_EQ(host.NorthDeg(), 90.0);
}

}  // namespace
