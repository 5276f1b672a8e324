// The project file: what is saved comes back exactly, the samples read as
// they are described, and a broken file is refused without harm.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>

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
    host.SetSunMode(2);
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
    const API_3DProjectionInfo p = host.Projection();
    EXPECT_EQ(p.isPersp, false);
    EXPECT_EQ(p.u.sunAngSets.sunMode, 2);
    EXPECT_EQ(p.u.sunAngSets.year, 2025);
    EXPECT_EQ(p.u.sunAngSets.second, 30);
    EXPECT_EQ(p.u.sunAngSets.sumTime, false);
    EXPECT_EQ(p.u.sunAngSets.sunAngXY, projection.u.sunAngSets.sunAngXY);
    const auto backViews = host.Views();
    ASSERT_EQ(backViews.size(), views.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        EXPECT_EQ(backViews[i].name, views[i].name);
        EXPECT_EQ(backViews[i].guid, views[i].guid);
        EXPECT_EQ(sim::Host::WindowKey(backViews[i].window), sim::Host::WindowKey(views[i].window));
    }
    EXPECT_EQ(sim::Host::WindowKey(backViews[0].window), sim::Host::WindowKey(backViews[1].window));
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

TEST_F(ProjectFile, ABrokenFileIsRefusedAndTheOpenProjectStays) {
    host.NewProject(48.7208, 21.2578, 90);
    host.PutRecord("keep", {1, 0, "still here"});
    const struct {
        const char* name;
        const char* text;
    } broken[] = {
        {"notjson", "{ this is not json"},
        {"nomarker", "{\"name\": \"x\"}"},
        {"badguid", "{\"azimoraProject\": 1, \"views\": [{\"name\": \"A\", \"guid\": \"nope\"}]}"},
        {"badhex", "{\"azimoraProject\": 1, \"records\": {\"r\": {\"hex\": \"zz\"}}}"},
        {"baddate", "{\"azimoraProject\": 1, \"location\": {\"date\": [2024, 6]}}"},
        {"twins", "{\"azimoraProject\": 1, \"views\": [{\"name\": \"A\"}, {\"name\": \"A\"}]}"},
        {"wrongtype", "{\"azimoraProject\": 1, \"location\": {\"latitude\": \"north\"}}"},
    };
    for (const auto& b : broken) {
        Write(Temp(b.name), b.text);
        std::string error;
        EXPECT_FALSE(host.OpenProject(Temp(b.name), &error)) << b.name;
        EXPECT_NE(error.find(Temp(b.name)), std::string::npos) << error;
        ASSERT_TRUE(host.Record("keep").has_value()) << b.name;
    }
    std::string error;
    EXPECT_FALSE(host.OpenProject(Temp("does-not-exist"), &error));
    EXPECT_FALSE(host.ReceiveChanges(Temp("notjson"), &error));
    EXPECT_EQ(host.Record("keep")->bytes, "still here");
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
