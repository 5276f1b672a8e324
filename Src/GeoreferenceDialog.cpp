#include "Src/GeoreferenceDialog.hpp"

#include <cmath>

#include "geodesy/NorthAngles.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "kit/Text.hpp"

namespace azm::glue {

using namespace res::georef;
using vexal::U;
using vexal::Utf8;

GeorefDialog::GeorefDialog(const GeorefForm& initial)
    : DG::ModalDialog(ACAPI_GetOwnResModule(), kDialogId, ACAPI_GetOwnResModule()),
      form(initial),
      okButton(GetReference(), kOk),
      cancelButton(GetReference(), kCancel),
      yEdit(GetReference(), kY),
      xEdit(GetReference(), kX),
      heightEdit(GetReference(), kHeight),
      sourceText(GetReference(), kSource),
      nameEdit(GetReference(), kName),
      datumEdit(GetReference(), kDatum),
      verticalEdit(GetReference(), kVertical),
      projectionEdit(GetReference(), kProjection),
      rotationText(GetReference(), kRotation),
      scaleText(GetReference(), kScale),
      locationCheck(GetReference(), kLocationCheck),
      locationText(GetReference(), kLocation) {
    if (!IsComplete())
        return;
    yEdit.SetValue(form.survey.y);
    xEdit.SetValue(form.survey.x);
    heightEdit.SetValue(form.height);
    sourceText.SetText(U(form.outsideArea
                             ? "Projekt leží mimo ČR a SR, Y a X se proto nenavrhují – zapište je "
                               "ze zaměření."
                         : form.estimate ? "Odhad ze zeměpisné polohy projektu, přesnost asi 1 m – "
                                           "přepište hodnotami z geodetického zaměření."
                                         : "Hodnoty georeference uložené v projektu."));
    nameEdit.SetText(U(form.crs.name));
    datumEdit.SetText(U(form.crs.geodeticDatum));
    verticalEdit.SetText(U(form.crs.verticalDatum));
    projectionEdit.SetText(U(form.crs.mapProjection));
    const azm::GridAxis axis = azm::PlanXAxis(form.cartoNorth);
    rotationText.SetText(U("Natočení osy x od východu sítě " +
                           azm::Deg(azm::PlanXAngle(form.cartoNorth)) + " (kartografický sever " +
                           azm::Deg(form.cartoNorth) + "): " + azm::Decimal(axis.abscissa, 6) +
                           " / " + azm::Decimal(axis.ordinate, 6)));
    locationCheck.SetState(form.setLocation);
    UpdateDerived();
    okButton.Attach(*this);
    cancelButton.Attach(*this);
    yEdit.Attach(*this);
    xEdit.Attach(*this);
}

bool GeorefDialog::IsComplete() const {
    return IsValid() && okButton.IsValid() && cancelButton.IsValid() && yEdit.IsValid() &&
           xEdit.IsValid() && heightEdit.IsValid() && sourceText.IsValid() && nameEdit.IsValid() &&
           datumEdit.IsValid() && verticalEdit.IsValid() && projectionEdit.IsValid() &&
           rotationText.IsValid() && scaleText.IsValid() && locationCheck.IsValid() &&
           locationText.IsValid();
}

GeorefDialog::~GeorefDialog() {
    xEdit.Detach(*this);
    yEdit.Detach(*this);
    cancelButton.Detach(*this);
    okButton.Detach(*this);
}

void GeorefDialog::UpdateDerived() {
    const azm::GridYX at{yEdit.GetValue(), xEdit.GetValue()};
    const double k = azm::GridScaleAt(at);
    scaleText.SetText(U("Měřítko 1 (místní měřítko zobrazení Křovák " +
                        (std::isfinite(k) ? azm::Decimal(k, 6) : std::string("nelze určit")) +
                        ", jen pro informaci)"));
    const azm::LatLon origin =
        azm::OriginFromSurvey(at, form.surveyX, form.surveyY, form.cartoNorth);
    if (std::isfinite(origin.lat) && std::isfinite(origin.lon)) {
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

GeorefForm GeorefDialog::Result() const {
    GeorefForm out = form;
    out.survey = {yEdit.GetValue(), xEdit.GetValue()};
    out.height = heightEdit.GetValue();
    out.crs = {Utf8(nameEdit.GetText()), Utf8(datumEdit.GetText()), Utf8(verticalEdit.GetText()),
               Utf8(projectionEdit.GetText())};
    out.setLocation = locationCheck.IsChecked();
    return out;
}

}  // namespace azm::glue
