// The georeference dialog: a modal dialog (azm::res::georef::kDialogId) in which the user
// checks or types the survey point's S-JTSK coordinates and height and the
// CRS names, sees the grid rotation and scale that follow from them, and may
// have the project's latitude and longitude set from Y and X. It writes
// nothing: the command writes what it was confirmed with.
#pragma once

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
    CrsNames crs;
    double cartoNorth = 90.0;  // k, by which the plan lies in the grid (read-only)
    double surveyX = 0.0;      // the survey point in project coordinates (metres)
    double surveyY = 0.0;
    bool setLocation = false;  // also set latitude and longitude from Y and X
};

class GeorefDialog : public DG::ModalDialog,
                     public DG::ButtonItemObserver,
                     public DG::RealEditObserver {
  public:
    explicit GeorefDialog(const GeorefForm& form);
    ~GeorefDialog() override;

    void ButtonClicked(const DG::ButtonClickEvent& ev) override;
    void RealEditChanged(const DG::RealEditChangeEvent& ev) override;

    // Whether the dialog and every item it binds could be built.
    bool IsComplete() const;

    // The form as the user left it.
    GeorefForm Result() const;

  private:
    // The scale and the offered location follow the typed Y and X.
    void UpdateDerived();

    GeorefForm form;
    DG::Button okButton;
    DG::Button cancelButton;
    DG::RealEdit yEdit;
    DG::RealEdit xEdit;
    DG::RealEdit heightEdit;
    DG::LeftText sourceText;
    DG::TextEdit nameEdit;
    DG::TextEdit datumEdit;
    DG::TextEdit verticalEdit;
    DG::TextEdit projectionEdit;
    DG::LeftText rotationText;
    DG::LeftText scaleText;
    DG::CheckBox locationCheck;
    DG::LeftText locationText;
};

}  // namespace azm::glue
