#include "Src/GeoreferenceDialog.hpp"

#include <cmath>

#include "geodesy/Datum.hpp"
#include "geodesy/NorthAngles.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "kit/Text.hpp"

namespace azm::glue {

using namespace res::georef;
using vexal::U;
using vexal::Utf8;

namespace {

// A pop-up entry: the grid by its name and code, and, where there is a
// choice, what it is for.
std::string EntryText(GridSystem system, bool choice) {
    if (system == GridSystem::Jtsk03)
        return "S-JTSK [JTSK03] (EPSG:8353), pro projektování";
    return choice ? "S-JTSK (EPSG:5514), pro katastr" : "S-JTSK (EPSG:5514)";
}

std::string SourceText(const GeorefForm& form) {
    if (form.stored.kind == StoredKind::Foreign) {
        const std::string name =
            form.storedName.empty() ? "bez názvu" : "„" + form.storedName + "“";
        return "V projektu je georeference v jiném systému než S-JTSK: " + name + ", E " +
               azm::Decimal(form.storedEastings, 3) + " m, N " +
               azm::Decimal(form.storedNorthings, 3) +
               " m. Uložením ji celou nahradíte; doplněk se před tím zeptá." +
               (form.estimate ? " Y a X jsou odhad ze zeměpisné polohy projektu, přesnost asi 1 m."
                              : " Y a X zapište ze zaměření.");
    }
    if (form.stored.kind == StoredKind::Sjtsk) {
        std::string text = "Hodnoty georeference uložené v projektu.";
        if (form.stored.southWest)
            text += " Uložené jako " + form.storedName +
                    " s osami k jihu a západu; zapíší se jako " + CrsOf(form.system).name +
                    " (E = −Y, N = −X).";
        return text;
    }
    if (form.outsideArea)
        return "Projekt leží mimo ČR a SR, Y a X se proto nenavrhují – zapište je ze zaměření.";
    return "Odhad ze zeměpisné polohy projektu, přesnost asi 1 m – přepište hodnotami "
           "z geodetického zaměření.";
}

// The grid's names, what it is for, and the datum step a position from
// latitude and longitude takes to it.
std::string NamesText(GridSystem system, bool choice, LatLon at) {
    const CrsNames crs = CrsOf(system);
    const int step = DatumStepAt(at, system);
    std::string text = crs.name + " – " + crs.description + "; datum " + crs.geodeticDatum +
                       ", výšky " + crs.verticalDatum + ", zobrazení " + crs.mapProjection + ".";
    if (choice)
        text += system == GridSystem::Jtsk03 ? " Pro projektování." : " Pro katastr.";
    return text + " Převod ze zeměpisné polohy: EPSG:" + std::to_string(step) + " " +
           vexal::DatumStepName(step) + ", přesnost " +
           (step == 8365 ? std::string("1 mm")
                         : azm::Decimal(vexal::DatumStepAccuracy(step), 0) + " m") +
           ".";
}

}  // namespace

GeorefDialog::GeorefDialog(const GeorefForm& initial)
    : DG::ModalDialog(ACAPI_GetOwnResModule(), kDialogId, ACAPI_GetOwnResModule()),
      form(initial),
      okButton(GetReference(), kOk),
      cancelButton(GetReference(), kCancel),
      yEdit(GetReference(), kY),
      xEdit(GetReference(), kX),
      heightEdit(GetReference(), kHeight),
      sourceText(GetReference(), kSource),
      systemPopUp(GetReference(), kSystem),
      namesText(GetReference(), kSystemNames),
      rotationText(GetReference(), kRotation),
      scaleText(GetReference(), kScale),
      locationCheck(GetReference(), kLocationCheck),
      locationText(GetReference(), kLocation),
      scaleCheck(GetReference(), kScaleCheck),
      shown(initial.system) {
    if (!IsComplete())
        return;
    yEdit.SetValue(form.survey.y);
    xEdit.SetValue(form.survey.x);
    heightEdit.SetValue(form.height);
    sourceText.SetText(U(SourceText(form)));
    const bool choice = form.offered.size() > 1;
    for (std::size_t i = 0; i < form.offered.size(); ++i) {
        const short entry = static_cast<short>(i + 1);
        systemPopUp.AppendItem();
        systemPopUp.SetItemText(entry, U(EntryText(form.offered[i], choice)));
        if (form.offered[i] == form.system)
            systemPopUp.SelectItem(entry);
    }
    const azm::GridAxis axis = azm::PlanXAxis(form.cartoNorth);
    rotationText.SetText(U("Natočení osy x od východu sítě " +
                           azm::Deg(azm::PlanXAngle(form.cartoNorth)) + " (kartografický sever " +
                           azm::Deg(form.cartoNorth) + "): " + azm::Decimal(axis.abscissa, 6) +
                           " / " + azm::Decimal(axis.ordinate, 6)));
    locationCheck.SetState(form.setLocation);
    scaleCheck.SetState(form.writeScale);
    UpdateDerived();
    okButton.Attach(*this);
    cancelButton.Attach(*this);
    yEdit.Attach(*this);
    xEdit.Attach(*this);
    heightEdit.Attach(*this);
    systemPopUp.Attach(*this);
}

bool GeorefDialog::IsComplete() const {
    return IsValid() && okButton.IsValid() && cancelButton.IsValid() && yEdit.IsValid() &&
           xEdit.IsValid() && heightEdit.IsValid() && sourceText.IsValid() &&
           systemPopUp.IsValid() && namesText.IsValid() && rotationText.IsValid() &&
           scaleText.IsValid() && locationCheck.IsValid() && locationText.IsValid() &&
           scaleCheck.IsValid();
}

GeorefDialog::~GeorefDialog() {
    systemPopUp.Detach(*this);
    heightEdit.Detach(*this);
    xEdit.Detach(*this);
    yEdit.Detach(*this);
    cancelButton.Detach(*this);
    okButton.Detach(*this);
}

GridSystem GeorefDialog::Chosen() const {
    const short entry = systemPopUp.GetSelectedItem();
    if (entry >= 1 && static_cast<std::size_t>(entry) <= form.offered.size())
        return form.offered[static_cast<std::size_t>(entry - 1)];
    return form.system;
}

void GeorefDialog::UpdateDerived() {
    const GridSystem system = Chosen();
    // An estimate not yet overwritten follows the grid chosen: the two
    // grids' datum steps differ.
    if (form.estimate && system != shown) {
        const GridYX before =
            ProposeSurveyYX(form.location, form.surveyX, form.surveyY, form.cartoNorth, shown);
        if (yEdit.GetValue() == before.y && xEdit.GetValue() == before.x) {
            const GridYX now =
                ProposeSurveyYX(form.location, form.surveyX, form.surveyY, form.cartoNorth, system);
            yEdit.SetValue(now.y);
            xEdit.SetValue(now.x);
        }
    }
    shown = system;
    namesText.SetText(U(NamesText(system, form.offered.size() > 1, form.location)));
    const azm::GridYX at{yEdit.GetValue(), xEdit.GetValue()};
    // Nothing follows from Y and X that no point of either country has,
    // such as the empty fields outside the area.
    const bool plausible = azm::CheckSurveyYX(at) == azm::SurveyYXCheck::Plausible;
    const double k = azm::GridScaleAt(at);
    const double combined = azm::CombinedScaleAt(at, heightEdit.GetValue());
    if (plausible && std::isfinite(k) && std::isfinite(combined)) {
        scaleText.SetText(U("Měřítko 1, nebo kombinovaný faktor " + azm::Decimal(combined, 6) +
                            " (zobrazení Křovák " + azm::Decimal(k, 6) + " × výška R/(R+h) " +
                            azm::Decimal(combined / k, 6) +
                            "): délka v půdorysu krát faktor je délka v síti."));
    } else {
        scaleText.SetText(U("Měřítko 1; kombinovaný faktor z těchto Y, X a výšky určit nelze."));
    }
    const azm::LatLon origin =
        azm::OriginFromSurvey(at, form.surveyX, form.surveyY, form.cartoNorth, system);
    if (plausible && std::isfinite(origin.lat) && std::isfinite(origin.lon)) {
        locationText.SetText(U("Počátek projektu: " + azm::Decimal(origin.lat, 6) + "° s. š., " +
                               azm::Decimal(origin.lon, 6) + "° v. d."));
    } else {
        locationText.SetText(U("Z těchto Y a X polohu určit nelze."));
    }
}

void GeorefDialog::ButtonClicked(const DG::ButtonClickEvent& ev) {
    PostCloseRequest(ev.GetSource() == &okButton ? DG::ModalDialog::Accept
                                                 : DG::ModalDialog::Cancel);
}

void GeorefDialog::RealEditChanged(const DG::RealEditChangeEvent& /*ev*/) {
    UpdateDerived();
}

void GeorefDialog::PopUpChanged(const DG::PopUpChangeEvent& /*ev*/) {
    UpdateDerived();
}

GeorefForm GeorefDialog::Result() const {
    GeorefForm out = form;
    out.survey = {yEdit.GetValue(), xEdit.GetValue()};
    out.height = heightEdit.GetValue();
    out.system = Chosen();
    out.setLocation = locationCheck.IsChecked();
    out.writeScale = scaleCheck.IsChecked();
    return out;
}

}  // namespace azm::glue
