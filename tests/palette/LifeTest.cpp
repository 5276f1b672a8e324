// The palette's life: the palette command, the close box, docking, the
// host's palette messages, registration and a failed creation.
#include "Fixture.hpp"

namespace paltest {
namespace {

using LifeTest = PaletteTest;

GSErrCode Message(sim::Host& host, API_PaletteMessageID id, GS::IntPtr param = 0) {
    const auto result = host.SendPaletteMessage(id, param);
    EXPECT_TRUE(result.has_value()) << "the palette is registered";
    return result.value_or(-1);
}

TEST_F(LifeTest, ThePaletteIsRegisteredUnderItsGuidAndGoneAfterUnloading) {
    const GS::Guid guid("324B2B96-EE0F-4EE0-92E5-D42E0CF84A90");
    const Int32 ref = Int32(GS::CalculateHashValue(guid));
    EXPECT_EQ(ref, PaletteRefId());
    EXPECT_TRUE(host.PaletteRegistered(ref));
    EXPECT_EQ(host.PaletteFlags(ref), std::optional<GSFlags>(1015));
    Open();
    EXPECT_EQ(Info().guid, "324B2B96-EE0F-4EE0-92E5-D42E0CF84A90");
    EXPECT_EQ(Info().minWidth, 260);
    EXPECT_EQ(Info().minHeight, 368);
    host.Stop();
    EXPECT_FALSE(host.PaletteRegistered(ref));
    EXPECT_FALSE(Exists());
    EXPECT_TRUE(dgsim::Windows().empty());
}

TEST_F(LifeTest, TheCommandOpensAndClosesAndTheMarkFollows) {
    Command();
    EXPECT_TRUE(Visible());
    EXPECT_TRUE(MenuChecked(kPaletteMenu));
    const dgsim::WindowId first = Win();
    Command();
    EXPECT_FALSE(Exists());
    EXPECT_FALSE(MenuChecked(kPaletteMenu));
    Command();
    EXPECT_TRUE(Visible());
    EXPECT_NE(Win(), first);  // a new palette object
}

TEST_F(LifeTest, TheCloseBoxHidesAndTheCommandShowsTheSameObjectRefreshed) {
    Praha();
    Open();
    const dgsim::WindowId id = Win();
    ASSERT_TRUE(dgsim::CloseBox(id));
    EXPECT_TRUE(Exists());
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(MenuChecked(kPaletteMenu));
    host.SetLocation(kMunichLat, kMunichLon);
    Command();
    EXPECT_EQ(Win(), id);
    EXPECT_TRUE(Visible());
    EXPECT_TRUE(MenuChecked(kPaletteMenu));
    EXPECT_EQ(Text(kConvergence), "Meridiánová konvergence: mimo ČR a SR");
}

TEST_F(LifeTest, TheCommandDeletesADockedPaletteVisibleOrNot) {
    for (bool hidden : {false, true}) {
        Open();
        ASSERT_TRUE(dgsim::Dock(Win(), true));
        if (hidden) {
            ASSERT_TRUE(dgsim::CloseBox(Win()));
        }
        ASSERT_EQ(Visible(), !hidden);
        Command();
        EXPECT_FALSE(Exists()) << (hidden ? "hidden" : "visible");
    }
}

TEST_F(LifeTest, AFloatingPaletteIsPutBackOnTheScreenADockedOneIsNot) {
    Open();
    ASSERT_TRUE(dgsim::CloseBox(Win()));
    ASSERT_TRUE(dgsim::MoveWindow(Win(), -400, 3000));
    Command();
    EXPECT_GE(Info().x, 0);
    EXPECT_LE(Info().y + Info().height, 900);
    ASSERT_TRUE(dgsim::Dock(Win(), true));
    ASSERT_TRUE(dgsim::CloseBox(Win()));
    ASSERT_TRUE(dgsim::MoveWindow(Win(), -400, 3000));
    ASSERT_EQ(Message(host, APIPalMsg_OpenPalette), NoError);
    EXPECT_EQ(Info().x, -400);
}

// During Archicad's input nothing is written: a typed north waits for its
// end, and a refresh meanwhile (a project event) leaves every item disabled.
TEST_F(LifeTest, NothingIsWrittenDuringAnInput) {
    Praha();
    Open();
    ASSERT_TRUE(dgsim::Type(Win(), kNorthEdit, "45"));
    EXPECT_EQ(Message(host, APIPalMsg_DisableItems_Begin), NoError);
    Advance(2s);
    Idle();
    host.SendProjectEvent(APINotify_ReceiveChanges);
    Advance(2s);
    Idle();
    EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);
    EXPECT_TRUE(host.HostMessages().empty());
    for (const auto& item : Info().items) EXPECT_FALSE(item.enabled) << item.id;
    EXPECT_EQ(Message(host, APIPalMsg_DisableItems_End), NoError);
    EXPECT_TRUE(ItemOf(kTrueNorth).enabled);
    Idle();
    EXPECT_NEAR(host.NorthDeg(), 45.0, 1e-9);
}

TEST_F(LifeTest, MessagesOneFiveAndSeven) {
    Praha();
    Open();
    // 4 and 5: every item refuses input, then takes it again with the states
    // the palette gave each.
    EXPECT_EQ(Message(host, APIPalMsg_DisableItems_Begin), NoError);
    for (const auto& item : Info().items) EXPECT_FALSE(item.enabled) << item.id;
    EXPECT_FALSE(dgsim::ClickCheck(Win(), kTrueNorth));
    EXPECT_EQ(Message(host, APIPalMsg_DisableItems_End), NoError);
    EXPECT_TRUE(ItemOf(kTrueNorth).enabled);
    EXPECT_FALSE(ItemOf(kModePopUp).enabled);  // no view open

    bool visible = false;
    EXPECT_EQ(Message(host, APIPalMsg_IsPaletteVisible, reinterpret_cast<GS::IntPtr>(&visible)),
              NoError);
    EXPECT_TRUE(visible);
    EXPECT_EQ(Message(host, APIPalMsg_IsPaletteVisible, 0), NoError);
    EXPECT_EQ(Message(host, API_PaletteMessageID(99)), NoError);
    EXPECT_TRUE(Visible());

    EXPECT_EQ(Message(host, APIPalMsg_ClosePalette), NoError);
    EXPECT_FALSE(Exists());
    EXPECT_FALSE(MenuChecked(kPaletteMenu));
    visible = true;
    EXPECT_EQ(Message(host, APIPalMsg_IsPaletteVisible, reinterpret_cast<GS::IntPtr>(&visible)),
              NoError);
    EXPECT_FALSE(visible);
    for (auto id : {APIPalMsg_DisableItems_Begin, APIPalMsg_DisableItems_End,
                    APIPalMsg_HidePalette_End, APIPalMsg_ClosePalette})
        EXPECT_EQ(Message(host, id), NoError);
    EXPECT_FALSE(Exists());

    EXPECT_EQ(Message(host, APIPalMsg_OpenPalette), NoError);
    EXPECT_TRUE(Visible());
    EXPECT_EQ(Text(kConvergence), "Meridiánová konvergence: 7,83°");
}

TEST_F(LifeTest, HidingPalettesBringsBackOnlyAPaletteThatWasShown) {
    Praha();
    Open();
    const dgsim::WindowId id = Win();
    EXPECT_EQ(Message(host, APIPalMsg_HidePalette_Begin), NoError);
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(MenuChecked(kPaletteMenu));
    host.SetNorthDeg(100.0);
    EXPECT_EQ(Message(host, APIPalMsg_HidePalette_End), NoError);
    EXPECT_TRUE(Visible());
    EXPECT_EQ(Win(), id);
    EXPECT_NEAR(Value(), 100.0, 1e-9);  // refreshed
    EXPECT_TRUE(MenuChecked(kPaletteMenu));

    ASSERT_TRUE(dgsim::CloseBox(Win()));
    EXPECT_EQ(Message(host, APIPalMsg_HidePalette_Begin), NoError);
    EXPECT_EQ(Message(host, APIPalMsg_HidePalette_End), NoError);
    EXPECT_FALSE(Visible());
    // A second end of hiding with the palette shown meanwhile leaves it be.
    Command();
    const dgsim::WindowId again = Win();
    EXPECT_EQ(Message(host, APIPalMsg_HidePalette_End), NoError);
    EXPECT_TRUE(Visible());
    EXPECT_EQ(Win(), again);
    // Shown when hiding began, gone before it ended: nothing comes back.
    EXPECT_EQ(Message(host, APIPalMsg_HidePalette_Begin), NoError);
    EXPECT_EQ(Message(host, APIPalMsg_ClosePalette), NoError);
    EXPECT_EQ(Message(host, APIPalMsg_HidePalette_End), NoError);
    EXPECT_FALSE(Exists());
}

TEST_F(LifeTest, AFailedCreationIsReportedAndLeavesNoPalette) {
    // The framework throws at the window itself, or at an item half way.
    for (short atItem : {short(0), short(kArrow)}) {
        dgsim::FailNextWindow(kDialogId, atItem);
        Command();
        EXPECT_FALSE(Exists()) << atItem;
        EXPECT_TRUE(dgsim::Windows().empty());
        ASSERT_EQ(host.Reports().size(), 1u);
        EXPECT_EQ(host.Reports()[0].text, kCannotOpen);
        EXPECT_FALSE(host.Reports()[0].alert);
        EXPECT_FALSE(MenuChecked(kPaletteMenu));
        host.ClearReports();
        // The next command starts again.
        Command();
        EXPECT_TRUE(Visible());
        EXPECT_TRUE(host.Reports().empty());
        Command();
        ASSERT_FALSE(Exists());
    }
}

}  // namespace
}  // namespace paltest
