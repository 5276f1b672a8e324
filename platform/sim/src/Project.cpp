// The open project: new, open, save, close and changes received from a shared
// project; the place, north and survey point as the user edits them in the host.
#include <cmath>

#include "HostImpl.hpp"

namespace sim {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// The Undo menu's name for the user's change in the Location dialog.
const char* const kLocationStep = "Umístění projektu";

}  // namespace

// ---- projects

void Host::NewProject(double latitude, double longitude, double northDeg) {
    if (impl->project)
        CloseProject();
    impl->project =
        NewProjectAt(latitude, longitude, northDeg * kDegToRad, [this] { return impl->NewGuid(); });
    impl->RefreshPlaceSun();
    impl->RefreshSun3D();
    impl->DeliverProjectEvent(APINotify_New, 0, false);
}

bool Host::OpenProject(const std::string& file, std::string* error) {
    std::string ignored;
    Project p;
    if (!ReadProjectFile(file, &p, error ? error : &ignored, [this] { return impl->NewGuid(); }))
        return false;
    if (impl->project)
        CloseProject();
    impl->project = std::move(p);
    impl->RefreshPlaceSun();
    impl->RefreshSun3D();
    impl->DeliverProjectEvent(APINotify_Open, 0, false);
    return true;
}

bool Host::SaveProject(const std::string& file, std::string* error) {
    std::string ignored;
    if (error == nullptr)
        error = &ignored;
    if (!impl->project) {
        *error = "no project is open";
        return false;
    }
    return WriteProjectFile(file, *impl->project, error);
}

void Host::CloseProject() {
    if (!impl->project)
        return;
    impl->project.reset();
    impl->DeliverProjectEvent(APINotify_Close, 0, false);
}

bool Host::ProjectOpen() const {
    return impl->project.has_value();
}

std::string Host::ProjectName() const {
    return impl->project ? impl->project->name : std::string();
}

bool Host::ReceiveChanges(const std::string& file, std::string* error) {
    std::string ignored;
    if (error == nullptr)
        error = &ignored;
    if (!impl->project) {
        *error = "no project is open";
        return false;
    }
    Project other;
    if (!ReadProjectFile(file, &other, error, [this] { return impl->NewGuid(); }))
        return false;
    impl->project->records = other.records;
    impl->DeliverProjectEvent(APINotify_ReceiveChanges, 0, false);
    return true;
}

// ---- location

// The user's own edits in the Location dialog: each is a step of Undo, as the
// place settings are undoable here.
void Host::SetLocation(double latitude, double longitude) {
    if (!impl->project)
        return;
    const API_PlaceInfo before = impl->project->place;
    impl->project->place.latitude = latitude;
    impl->project->place.longitude = longitude;
    impl->RefreshPlaceSun();
    impl->RefreshSun3D();
    impl->UserChangedPlace(before, kLocationStep);
}

void Host::SetNorthDeg(double northDeg) {
    if (!impl->project)
        return;
    const API_PlaceInfo before = impl->project->place;
    impl->project->place.north = northDeg * kDegToRad;
    impl->NorthChanged(before.north);
    impl->UserChangedPlace(before, kLocationStep);
}

void Host::SetReserved(bool reservedByOther) {
    if (!impl->project)
        return;
    // Another member's reservation makes the project a shared one; taken
    // back, the location is this user's to change again.
    sim::Teamwork& tw = impl->project->teamwork;
    if (reservedByOther) {
        tw.shared = true;
        tw.holder = kOtherMember;
    } else if (tw.shared) {
        tw.holder = kThisMember;
    }
}

double Host::NorthDeg() const {
    return impl->project ? impl->project->place.north / kDegToRad : std::nan("");
}

API_PlaceInfo Host::Place() const {
    return impl->project ? impl->project->place : API_PlaceInfo{};
}

API_GeoLocation Host::GeoLocation() const {
    API_GeoLocation g{};
    if (impl->project) {
        g.placeInfo = impl->project->place;
        g.surveyPointPosition = impl->project->survey;
        g.geoReferenceData = impl->project->geoReference;
    }
    return g;
}

void Host::SetSurveyPoint(double x, double y, double z) {
    if (impl->project)
        impl->project->survey = {x, y, z};
}

void Host::Impl::SetNorthFromApi(double rad) {
    if (rad == 0.0 && Has(Quirk::NorthBelow360ForZero))
        rad = std::nextafter(kTwoPi, 0.0);
    project->place.north = rad;
}

}  // namespace sim
