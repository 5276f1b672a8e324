// The georeference dialog: a modal dialog (azm::res::georef::kDialogId) in which the user
// checks or types the survey point's S-JTSK coordinates and height, chooses
// the grid among those the dialog writes, sees the grid rotation and scale
// that follow from them, and may have the project's latitude and longitude
// set from Y and X. It writes nothing: the command writes what it was
// confirmed with.
#pragma once

#include <string>
#include <vector>

#include "kit/Kit.hpp"
#include "north/Georeference.hpp"

namespace azm::glue {

// What the dialog shows and the user confirms.
struct GeorefForm {
    GridYX survey;          // Y, X of the survey point (metres, positive)
    double height = 0.0;    // of the survey point, Bpv (metres)
    bool estimate = false;  // Y, X and height estimated from the project's location
    // The project lies outside the area where the north is turned: no Y and
    // X are proposed, the user types the survey's.
    bool outsideArea = false;
    // What the project holds, and its name and numbers as stored, shown as
    // they are when they are not S-JTSK's.
    StoredGeoref stored;
    std::string storedName;
    double storedEastings = 0.0;
    double storedNorthings = 0.0;
    std::vector<GridSystem> offered{GridSystem::Sjtsk};  // the pop-up's entries, in order
    GridSystem system = GridSystem::Sjtsk;               // the one chosen
    LatLon location;           // the Project Location, from which an estimate comes
    double cartoNorth = 90.0;  // k, by which the plan lies in the grid (read-only)
    double surveyX = 0.0;      // the survey point in project coordinates (metres)
    double surveyY = 0.0;
    bool setLocation = false;  // also set latitude and longitude from Y and X
    bool writeScale = false;   // write the combined scale factor instead of 1
};

class GeorefDialog : public DG::ModalDialog,
                     public DG::ButtonItemObserver,
                     public DG::RealEditObserver,
                     public DG::PopUpObserver {
  public:
    explicit GeorefDialog(const GeorefForm& form);
    ~GeorefDialog() override;

    void ButtonClicked(const DG::ButtonClickEvent& ev) override;
    void RealEditChanged(const DG::RealEditChangeEvent& ev) override;
    void PopUpChanged(const DG::PopUpChangeEvent& ev) override;

    // Whether the dialog and every item it binds could be built.
    bool IsComplete() const;

    // The form as the user left it.
    GeorefForm Result() const;

  private:
    // The names, the scale and the offered location follow the typed Y and
    // X and the chosen grid.
    void UpdateDerived();
    GridSystem Chosen() const;

    GeorefForm form;
    DG::Button okButton;
    DG::Button cancelButton;
    DG::RealEdit yEdit;
    DG::RealEdit xEdit;
    DG::RealEdit heightEdit;
    DG::LeftText sourceText;
    DG::PopUp systemPopUp;
    DG::LeftText namesText;
    DG::LeftText rotationText;
    DG::LeftText scaleText;
    DG::CheckBox locationCheck;
    DG::LeftText locationText;
    DG::CheckBox scaleCheck;
    GridSystem shown;  // the grid the values were last derived for
};

}  // namespace azm::glue
