// The simulated dialog framework on its own, with the add-on's dialog
// resources: binding, values, observers, modal dialogs and alerts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dgsim/Control.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "sim/Host.hpp"
#include "sim/Resources.hpp"
#include "standin/DG.hpp"

namespace {

namespace pal = azm::res::palette;
namespace notice = azm::res::notice;

class FrameworkTest : public ::testing::Test {
  protected:
    GSResModule module = 0;
    void SetUp() override {
        sim::Host::Instance().Reset(false);
        dgsim::Reset();
        std::vector<std::string> problems;
        module = sim::LoadResources(AZM_RESOURCE_DIR, &problems);
        ASSERT_TRUE(problems.empty()) << problems.front();
    }
    void TearDown() override {
        sim::UnloadResources(module);
        dgsim::Reset();
    }
};

const GS::Guid kGuid("11111111-2222-3333-4444-555555555555");

class TestPalette : public DG::Palette, public DG::RealEditObserver, public DG::CheckItemObserver {
  public:
    explicit TestPalette(GSResModule m)
        : DG::Palette(m, pal::kDialogId, m, kGuid),
          edit(GetReference(), pal::kNorthEdit),
          check(GetReference(), pal::kTrueNorth) {
        edit.Attach(*this);
        check.Attach(*this);
    }
    void RealEditChanged(const DG::RealEditChangeEvent& ev) override {
        EXPECT_EQ(ev.GetSource(), &edit);
        values.push_back(edit.GetValue());
    }
    void CheckItemChanged(const DG::CheckItemChangeEvent& ev) override {
        EXPECT_EQ(ev.GetSource(), &check);
        ++checks;
    }
    dgsim::WindowId Id() const { return *dgsim::FindPalette(kGuid); }

    DG::RealEdit edit;
    DG::CheckBox check;
    std::vector<double> values;
    int checks = 0;
};

// The framework throws nothing: what cannot be bound is not valid, and does
// nothing when used.
TEST_F(FrameworkTest, ItemsBindByNumberAndKind) {
    TestPalette palette(module);
    EXPECT_TRUE(palette.IsValid());
    EXPECT_TRUE(palette.edit.IsValid());
    EXPECT_EQ(palette.edit.GetWidth(), 106);
    EXPECT_TRUE(DG::Item(palette.GetReference(), pal::kNorthEdit).IsValid());

    DG::LeftText realEdit(palette.GetReference(), pal::kNorthEdit);  // the north edit is a RealEdit
    DG::LeftText missing(palette.GetReference(), 99);
    for (DG::LeftText* text : {&realEdit, &missing}) {
        EXPECT_FALSE(text->IsValid());
        text->SetText("nic");
        EXPECT_EQ(text->GetText(), GS::UniString());
        EXPECT_EQ(text->GetWidth(), 0);
    }
    EXPECT_EQ(dgsim::DescribeItem(palette.Id(), pal::kNorthEdit)->text, "0,00°");

    DG::ModalDialog none(module, 32599, module);
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(DG::LeftText(none.GetReference(), 1).IsValid());
    EXPECT_FALSE(none.Invoke());
}

TEST_F(FrameworkTest, ARealEditGivesBackExactlyWhatWasSetOrTyped) {
    TestPalette palette(module);
    const double odd = 0.1 + 0.2;
    palette.edit.SetValue(odd);
    EXPECT_EQ(palette.edit.GetValue(), odd);
    EXPECT_EQ(dgsim::DescribeItem(palette.Id(), pal::kNorthEdit)->text, "0,30°");

    palette.Show();
    palette.BeginEventProcessing();
    struct Case {
        std::string typed;
        std::optional<double> value;  // after the last keystroke; none: as before
        std::size_t events;           // one per keystroke
    };
    const std::vector<Case> cases = {
        {"12,5", 12.5, 4},        {"-7.25°", -7.25, 6},
        {"1e5", 1.0, 3},  // no exponents: the field keeps the last number
        {"abc", std::nullopt, 3}, {"0.1", 0.1, 3},
    };
    double before = odd;
    for (const Case& c : cases) {
        palette.values.clear();
        ASSERT_TRUE(dgsim::Type(palette.Id(), pal::kNorthEdit, c.typed));
        EXPECT_EQ(palette.edit.GetValue(), c.value.value_or(before)) << c.typed;
        EXPECT_EQ(dgsim::DescribeItem(palette.Id(), pal::kNorthEdit)->text, c.typed);
        EXPECT_EQ(palette.values.size(), c.events) << c.typed;
        before = palette.edit.GetValue();
    }
}

TEST(RealEditResource, ShowsTwoDecimalsAndTheUnitItsCommentEndsIn) {
    sim::Host::Instance().Reset(false);
    dgsim::Reset();
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("azm-realedit-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "RINT");
    std::ofstream(dir / "RINT" / "Edits.json") << R"({"GDLG": [{"#id": "32700", "type": "Modal",
        "size": {"w": 200, "h": 100}, "anchor": "Edits", "controls": [
        {"RealEdit": {"#id": "1", "rect": {"x": 0, "y": 0, "w": 90, "h": 22}, "#comment": "an angle; unit °"}},
        {"RealEdit": {"#id": "2", "rect": {"x": 0, "y": 30, "w": 90, "h": 22}, "#comment": "metres"}},
        {"RealEdit": {"#id": "3", "rect": {"x": 0, "y": 60, "w": 90, "h": 22}}}]}]})";
    std::vector<std::string> problems;
    const GSResModule module = sim::LoadResources(dir, &problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    {
        DG::ModalDialog dialog(module, 32700, module);
        const std::vector<std::pair<short, std::string>> shown{
            {1, "2,50°"}, {2, "2,50"}, {3, "2,50"}};
        const dgsim::WindowId id = *dgsim::FindByResource(32700);
        for (const auto& [item, text] : shown) {
            DG::RealEdit(dialog.GetReference(), item).SetValue(2.5);
            EXPECT_EQ(dgsim::DescribeItem(id, item)->text, text) << item;
        }
    }
    sim::UnloadResources(module);
    dgsim::Reset();
}

TEST_F(FrameworkTest, OwnWritesSendChangeEventsOnlyWhileEventsAreProcessed) {
    TestPalette palette(module);
    palette.edit.SetValue(5);
    palette.check.SetState(true);
    EXPECT_TRUE(palette.values.empty());
    EXPECT_EQ(palette.checks, 0);
    palette.BeginEventProcessing();
    palette.edit.SetValue(5);  // unchanged: no event
    palette.edit.SetValue(6);
    palette.check.SetState(true);
    palette.check.SetState(false);
    EXPECT_EQ(palette.values, std::vector<double>{6});
    EXPECT_EQ(palette.checks, 1);
}

TEST_F(FrameworkTest, InputReachesOnlyAShownWindowThatProcessesEventsAndAnEnabledItem) {
    TestPalette palette(module);
    const dgsim::WindowId id = palette.Id();
    EXPECT_FALSE(dgsim::ClickCheck(id, pal::kTrueNorth));  // hidden
    palette.Show();
    EXPECT_FALSE(dgsim::ClickCheck(id, pal::kTrueNorth));  // no event processing yet
    palette.BeginEventProcessing();
    palette.check.Disable();
    EXPECT_FALSE(dgsim::ClickCheck(id, pal::kTrueNorth));
    palette.check.Enable();
    palette.DisableItems();
    EXPECT_FALSE(palette.check.IsEnabled());
    EXPECT_FALSE(dgsim::ClickCheck(id, pal::kTrueNorth));
    palette.EnableItems();
    EXPECT_TRUE(dgsim::ClickCheck(id, pal::kTrueNorth));
    EXPECT_TRUE(palette.check.IsChecked());
    EXPECT_EQ(palette.checks, 1);
    EXPECT_FALSE(dgsim::ClickCheck(id, pal::kNorthEdit));  // not a check box
}

TEST_F(FrameworkTest, AnObserverThatGoesAwayIsDetached) {
    TestPalette palette(module);
    palette.Show();
    palette.BeginEventProcessing();
    int clicks = 0;
    {
        struct Counter : DG::CheckItemObserver {
            int* n;
            explicit Counter(int* count) : n(count) {}
            void CheckItemChanged(const DG::CheckItemChangeEvent&) override { ++*n; }
        } counter(&clicks);
        palette.check.Attach(counter);
        ASSERT_TRUE(dgsim::ClickCheck(palette.Id(), pal::kTrueNorth));
    }
    ASSERT_TRUE(dgsim::ClickCheck(palette.Id(), pal::kTrueNorth));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(palette.checks, 2);
}

TEST_F(FrameworkTest, AWindowThatGoesAwayTakesNoMoreInput) {
    auto palette = std::make_unique<TestPalette>(module);
    const dgsim::WindowId id = palette->Id();
    palette.reset();
    EXPECT_FALSE(dgsim::Describe(id).has_value());
    EXPECT_FALSE(dgsim::ClickCheck(id, pal::kTrueNorth));
}

// The palette's user item (6) with an observer that counts the mouse events
// and draws one stroke per update, from (0, 0) to where the mouse last was.
class ArrowPalette : public DG::Palette, public DG::UserItemObserver {
  public:
    explicit ArrowPalette(GSResModule m)
        : DG::Palette(m, pal::kDialogId, m, kGuid), arrow(GetReference(), pal::kArrow) {
        arrow.Attach(*this);
        BeginEventProcessing();
        Show();
    }
    ~ArrowPalette() override {
        EndEventProcessing();
        arrow.Detach(*this);
    }
    void UserItemMouseMoved(const DG::UserItemMouseMoveEvent& ev, bool*) override {
        at = ev.GetMouseOffset();
        ++moves;
    }
    void UserItemUpdate(const DG::UserItemUpdateEvent& ev) override {
        NewDisplay::UserItemUpdateNativeContext context(ev);
        context.MoveTo(0, 0);
        context.LineTo(at.GetX(), at.GetY());
    }
    std::size_t Shapes() const {
        const auto drawing = dgsim::LastDrawing(*dgsim::FindPalette(kGuid), pal::kArrow);
        return drawing ? drawing->shapes.size() : 0;
    }

    DG::UserItem arrow;
    DG::Point at;
    int moves = 0;
};

TEST_F(FrameworkTest, AUserItemGetsMovesOnlyOnceItAsksForThem) {
    ArrowPalette palette(module);
    const dgsim::WindowId id = *dgsim::FindPalette(kGuid);
    ASSERT_TRUE(dgsim::MouseDown(id, pal::kArrow, 10, 10));
    ASSERT_TRUE(dgsim::MouseMove(id, pal::kArrow, 20, 20));
    EXPECT_EQ(palette.moves, 0);
    palette.arrow.EnableMouseMoveEvent();
    ASSERT_TRUE(dgsim::MouseMove(id, pal::kArrow, 30, 40));
    EXPECT_EQ(palette.moves, 1);
    EXPECT_EQ(palette.at, DG::Point(30, 40));
}

// Redraw (erase, displayImmediately): not erased, the new drawing goes over
// the old one; not immediate, it waits for the next pass of the event loop.
TEST_F(FrameworkTest, RedrawErasesAndDrawsAtOnceOnlyWhenAsked) {
    ArrowPalette palette(module);
    const dgsim::WindowId id = *dgsim::FindPalette(kGuid);
    const int before = dgsim::UpdateCount(id, pal::kArrow);
    palette.arrow.Redraw();  // erase, at the next pass
    EXPECT_EQ(dgsim::UpdateCount(id, pal::kArrow), before);
    palette.arrow.Redraw(true, true);  // erase, at once
    EXPECT_EQ(dgsim::UpdateCount(id, pal::kArrow), before + 1);
    EXPECT_EQ(palette.Shapes(), 1u);
    palette.arrow.Redraw(false, true);  // no erase, at once
    EXPECT_EQ(palette.Shapes(), 2u);    // the old stroke is still there
    palette.arrow.Redraw(true, true);   // erase, at once
    EXPECT_EQ(palette.Shapes(), 1u);
}

// A notice-like dialog: two buttons and a link.
class Notice : public DG::ModalDialog,
               public DG::ButtonItemObserver,
               public DG::StaticTextObserver {
  public:
    explicit Notice(GSResModule m)
        : DG::ModalDialog(m, notice::kDialogId, m),
          dismiss(GetReference(), notice::kDismiss),
          link(GetReference(), notice::kLink),
          remember(GetReference(), notice::kRemember) {
        link.SetText("odkaz");
        link.SetFontStyle(DG::Font::Underline);
        link.SetTextColor(Gfx::Color(0, 90, 200, 255));
        dismiss.Attach(*this);
        remember.Attach(*this);
        link.Attach(*this);
    }
    void ButtonClicked(const DG::ButtonClickEvent& ev) override {
        clicked.push_back(ev.GetSource() == &remember ? "remember" : "dismiss");
        PostCloseRequest(Accept);
    }
    void StaticTextClicked(const DG::StaticTextClickEvent& ev) override {
        if (ev.GetSource() == &link)
            clicked.push_back("link");
    }

    DG::Button dismiss;
    DG::LeftText link;
    DG::Button remember;
    std::vector<std::string> clicked;
};

TEST_F(FrameworkTest, AModalDialogRunsUntilAClickPostsItsClose) {
    struct Case {
        std::vector<short> answer;
        bool accepted;
        std::vector<std::string> clicked;
    };
    const std::vector<Case> cases = {
        {{notice::kLink, notice::kLink, notice::kRemember}, true, {"link", "link", "remember"}},
        {{notice::kDismiss, notice::kRemember}, true, {"dismiss"}},  // nothing after the close
        {{}, false, {}},                                             // Escape
        {{notice::kLink}, false, {"link"}},
    };
    for (const Case& c : cases) {
        Notice notice(module);
        dgsim::QueueModalAnswer(c.answer);
        EXPECT_EQ(notice.Invoke(), c.accepted);
        EXPECT_EQ(notice.clicked, c.clicked);
        const auto shown = dgsim::LastModal();
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->resId, notice::kDialogId);
        EXPECT_EQ(shown->result, c.accepted ? 1 : 2);
        ASSERT_EQ(shown->items.size(), 5u);
        EXPECT_EQ(shown->items[1].text, "odkaz");
        EXPECT_EQ(shown->items[1].fontStyle, 0x30);
        EXPECT_EQ(shown->items[1].textColor, std::optional<Gfx::Color>(Gfx::Color(0, 90, 200)));
        EXPECT_EQ(shown->items[0].text, "Zavřít");
    }
}

TEST_F(FrameworkTest, AnAlertIsAnsweredWithAButtonNumber) {
    dgsim::QueueModalAnswer({2});
    EXPECT_EQ(DG::InformationAlert("Nadpis", "Text", "Ano", "Ne"), 2);
    EXPECT_EQ(DG::InformationAlert("Nadpis", "Text", "Ano", "", ""), 1);
    dgsim::QueueModalAnswer({3});
    EXPECT_EQ(DG::InformationAlert("Nadpis", "Text", "Ano", "Ne"), 1);  // no third button
    ASSERT_EQ(dgsim::Modals().size(), 3u);
    EXPECT_EQ(dgsim::Modals()[0].buttons, (std::vector<std::string>{"Ano", "Ne"}));
    EXPECT_EQ(dgsim::Modals()[1].buttons, std::vector<std::string>{"Ano"});
    EXPECT_EQ(dgsim::Modals()[0].result, 2);
}

}  // namespace
