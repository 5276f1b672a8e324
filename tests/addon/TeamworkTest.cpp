// Teamwork: the location travels with a reservation, the add-on's records
// with a receive, through its merge handler. A teammate's true north is never
// turned a second time.
#include "dgsim/Control.hpp"
#include "tests/addon/Fixture.hpp"

namespace azmtest {
namespace {

using azm::res::kToggleMenu;

class Teamwork : public AddOnTest {
  protected:
    // A teammate turned the shared project to true north: the north waits on
    // the server for a reservation, the record for a receive.
    void TeammateTurnedToTrueNorth() {
        host.SetShared(true);
        host.SetServerNorthDeg(82.1669);
        host.SendRecordFromTeammate(kNorthRecord,
                                    sim::StoredRecord{2, 0x6D6D, kOnPrahaRecord + '\0'});
    }
    void ToggleReserving() {
        dgsim::QueueModalAnswer({1});
        ASSERT_TRUE(host.ChooseMenu(kToggleMenu));
    }
};

TEST_F(Teamwork, AReservationWithoutTheRecordChangesNothingAndSaysToReceive) {
    TeammateTurnedToTrueNorth();
    ToggleReserving();
    EXPECT_NEAR(host.NorthDeg(), 82.1669, 1e-9);  // the teammate's, not 74.33°
    EXPECT_EQ(Said(), (Lines{{"vexal. Azimora: rezervace přinesla ze serveru sever 82,17° bez "
                              "stavu doplňku, který k němu patří; sever zůstal beze změny. "
                              "Přijměte v Teamworku změny a akci zopakujte.",
                              true}}));
    EXPECT_FALSE(host.Record(kNorthRecord));
    // Received, the record is the teammate's, and the toggle turns back.
    host.ClearReports();
    ASSERT_TRUE(host.ReceiveFromTeamwork(nullptr));
    EXPECT_EQ(RecordText(kNorthRecord), kOnPrahaRecord);
    ToggleReserving();
    EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);
    EXPECT_EQ(Said(), (Lines{{kBackPraha, false}}));
}

TEST_F(Teamwork, ReceivedFirstTheToggleTurnsBackOnce) {
    TeammateTurnedToTrueNorth();
    ASSERT_TRUE(host.ReceiveFromTeamwork(nullptr));
    ToggleReserving();
    EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);
    EXPECT_EQ(Said(), (Lines{{kBackPraha, false}}));
}

// The merge keeps the record written for the north the project holds.
TEST_F(Teamwork, TheMergeKeepsTheRecordThatFitsTheNorth) {
    const std::string stale = "AZM3 1 0 0.0000000000 100.0000000000 100.0000000000";
    struct Case {
        const char* name;
        double north;
        std::string incoming;
        std::string kept;
    };
    const Case cases[] = {
        {"the project's fits", 82.1669, stale, kOnPrahaRecord},
        {"the teammate's fits", 100.0, stale, stale},
        {"neither fits: the teammate's, which the add-on then says", 45.0, stale, stale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.NewProject(kPragueLat, kPragueLon, c.north);
        host.SetShared(true);
        host.PutRecord(kNorthRecord, sim::StoredRecord{2, 0x6D6D, kOnPrahaRecord + '\0'});
        host.SendRecordFromTeammate(kNorthRecord, sim::StoredRecord{2, 0x6D6D, c.incoming + '\0'});
        ASSERT_TRUE(host.ReceiveFromTeamwork(nullptr));
        EXPECT_EQ(RecordText(kNorthRecord), c.kept);
    }
    // A newer version's record is kept on either side; the view modes join.
    host.NewProject(kPragueLat, kPragueLon, 90.0);
    host.SetShared(true);
    const sim::StoredRecord newer{3, 0x6D6D, std::string("AZM4\0", 5)};
    host.PutRecord(kNorthRecord, newer);
    host.PutRecord(kViewsRecord, AddOnRecord("AZMV1\nA 2\nB 1\n"));
    host.SendRecordFromTeammate(kNorthRecord, sim::StoredRecord{2, 0x6D6D, stale + '\0'});
    host.SendRecordFromTeammate(kViewsRecord, AddOnRecord("AZMV1\nB 2\nC 1\n"));
    ASSERT_TRUE(host.ReceiveFromTeamwork(nullptr));
    ASSERT_TRUE(host.Record(kNorthRecord));
    EXPECT_EQ(host.Record(kNorthRecord)->dataVersion, 3);
    EXPECT_EQ(RecordText(kViewsRecord), "AZMV1\nA 2\nB 2\nC 1\n");
    EXPECT_EQ(host.LiveHandles(), 0u);
}

}  // namespace
}  // namespace azmtest
