// The north palette's window (AzimoraPalette): its controls, what it reads
// to show them and the user's input, which it hands to the north commands.
// Internal to palette/: the host glue (Palette.cpp) owns its one instance.
#pragma once

#include <limits>
#include <string>

#include "Src/LocationGrant.hpp"
#include "kit/Kit.hpp"
#include "north/NorthState.hpp"
#include "north/ViewModes.hpp"
#include "palette/Clock.hpp"

namespace azm::palette {

class AzimoraPalette : public DG::Palette,
                       public DG::PanelObserver,
                       public DG::RealEditObserver,
                       public DG::CheckItemObserver,
                       public DG::UserItemObserver,
                       public DG::PopUpObserver,
                       public DG::ButtonItemObserver {
  public:
    // The palette's identity, kept beside it as the kit's Browser_Control
    // keeps its palette's: the host knows the palette by it and its hash.
    static const GS::Guid& Guid();

    AzimoraPalette();
    ~AzimoraPalette() override;

    void PanelIdle(const DG::PanelIdleEvent& ev) override;
    void RealEditChanged(const DG::RealEditChangeEvent& ev) override;
    void ButtonClicked(const DG::ButtonClickEvent& ev) override;
    void PopUpChanged(const DG::PopUpChangeEvent& ev) override;
    void CheckItemChanged(const DG::CheckItemChangeEvent& ev) override;
    void UserItemMouseDown(const DG::UserItemMouseDownEvent& ev, bool* processed) override;
    void UserItemMouseMoved(const DG::UserItemMouseMoveEvent& ev, bool* processed) override;
    void UserItemMouseUp(const DG::UserItemMouseUpEvent& ev, bool* processed) override;
    void UserItemMouseExited(const DG::UserItemMouseMoveEvent& ev) override;
    void UserItemUpdate(const DG::UserItemUpdateEvent& ev) override;
    void PanelCloseRequested(const DG::PanelCloseRequestEvent& ev, bool* accepted) override;

    // Whether the window and every item it binds could be built: the
    // framework reports a missing resource or item only so.
    bool IsComplete() const;
    // Reads what to show and shows it. `stored`, when given, is the state a
    // north command has just left in the project; otherwise it is read.
    void Refresh(const azm::State* stored = nullptr);
    void Show();
    void Hide();
    // Ends a drag without applying it; true when one was in progress.
    bool DropDrag();
    // Archicad's input in progress (APIPalMsg_DisableItems_Begin to _End):
    // every item disabled, and nothing written, not even a typed north,
    // which waits for the end (APIdefs_Callback.h: "you shouldn't make any
    // modifications to the database during input").
    void BeginInput();
    void EndInput();

  private:
    // What the palette shows, as read from the host and the records.
    struct Shown {
        bool placeRead = false;  // false: no project open, or its place unreadable
        azm::State state;
        double north = 90.0;  // the project north (degrees)
        double convergence = std::numeric_limits<double>::quiet_NaN();
        glue::WhyFixed hold;
        bool editable = false;  // the controls that would change the location take clicks
        std::string placeKey;   // what the poll compares
        bool viewKnown = false;
        GS::UniString viewName;
        bool modesRead = false;
        azm::ViewMode viewMode = azm::KeepNorth;
    };
    Shown ReadShown(const azm::State* stored) const;
    void ShowIt(const Shown& shown);

    static std::string Key(const API_PlaceInfo& place);
    static std::string HoldKey(const glue::WhyFixed& hold);
    void UpdateTrueText();
    // The idle event's work: a typed north once the typing pauses, a refresh
    // when the project changed under the palette.
    void Idle();
    void DragTo(const DG::Point& point);
    void Release();

    DG::LeftText convergenceText;
    DG::RealEdit northEdit;
    DG::CenterText dragHint;
    GS::UniString dragHintText;  // the resource's, shown while nothing holds the location
    DG::CheckBox trueNorthCheck;
    DG::UserItem arrow;
    DG::LeftText viewText;
    DG::PopUp viewModePopUp;
    DG::IconButton helpButton;
    DG::IconItem iconItem;
    DG::LeftText versionText;
    DG::Button takeBackButton;
    Int16 iconId = 0;
    bool updating = false;
    bool editPending = false;
    bool dragging = false;
    bool inInput = false;
    bool trueNorthOn = false;
    double placeConvergence = std::numeric_limits<double>::quiet_NaN();
    double labelConvergence = std::numeric_limits<double>::quiet_NaN();
    TimePoint editTime{};
    TimePoint lastPoll{};
    std::string placeKey;
};

}  // namespace azm::palette
