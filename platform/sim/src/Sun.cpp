// The suns of the host: the place's sun and the 3D view's, derived by NOAA's
// solar position from place, date and time, and what a north change does to them.
#include <cmath>
#include <cstring>

#include "HostImpl.hpp"
#include "sim/Solar.hpp"

namespace sim {
namespace {

CivilTime MomentOf(const API_PlaceInfo& p, short y, short mo, short d, short h, short mi, short s,
                   bool dst) {
    CivilTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    t.zoneMinutes = p.timeZoneInMinutes;
    t.daylightSaving = dst;
    return t;
}

}  // namespace

bool SunOverPlace(const API_PlaceInfo& p, double* planAzimuthRad, double* altitudeRad) {
    return SunOnPlan(MomentOf(p, p.year, p.month, p.day, p.hour, p.minute, p.second, p.sumTime),
                     p.latitude, p.longitude, p.north, planAzimuthRad, altitudeRad);
}

void Host::Impl::RefreshPlaceSun() {
    if (!project)
        return;
    API_PlaceInfo& p = project->place;
    double az = 0, alt = 0;
    if (SunOverPlace(p, &az, &alt)) {
        p.sunAngXY = az;
        p.sunAngZ = alt;
    } else {
        p.sunAngXY = p.sunAngZ = std::nan("");
    }
}

void Host::Impl::RefreshSun3D() {
    if (!project)
        return;
    API_SunAngleSettings& s = sim::SunOf(project->projection);
    if (s.sunPosOpt != API_SunPosition_GivenByDate)
        return;
    const API_PlaceInfo& p = project->place;
    double az = 0, alt = 0;
    if (!SunOnPlan(MomentOf(p, s.year, s.month, s.day, s.hour, s.minute, s.second, s.summerTime),
                   p.latitude, p.longitude, p.north, &az, &alt)) {
        az = alt = std::nan("");
    }
    const double unit = Has(Quirk::SunAnglesInDegrees) ? kDegToRad : 1.0;
    s.sunAzimuth = az / unit;
    s.sunAltitude = alt / unit;
}

void Host::Impl::NorthChanged(double oldRad) {
    if (!project)
        return;
    const double newRad = project->place.north;
    if (std::memcmp(&oldRad, &newRad, sizeof oldRad) != 0) {
        API_3DProjectionInfo& pr = project->projection;
        if (Has(Quirk::SunModeChangesWithNorth) &&
            sim::SunOf(pr).sunPosOpt == API_SunPosition_GivenByDate)
            sim::SunOf(pr).sunPosOpt = API_SunPosition_GivenByAngles;
        if (Has(Quirk::SunTurnsWithNorth)) {
            const double unit = Has(Quirk::SunAnglesInDegrees) ? kDegToRad : 1.0;
            sim::SunOf(pr).sunAzimuth += (newRad - oldRad) / unit;
        }
        if (Has(Quirk::PerspectiveFlipsWithNorth))
            SetProjectionKind(pr, !pr.isPersp);
    }
    RefreshPlaceSun();
    RefreshSun3D();
}

// ---- 3D sun

API_3DProjectionInfo Host::Projection() const {
    return impl->project ? impl->project->projection : API_3DProjectionInfo{};
}

void Host::SetSunMode(Int32 mode) {
    if (!impl->project)
        return;
    sim::SunOf(impl->project->projection).sunPosOpt = API_SunAngleSettings_SunPositionOption(mode);
    impl->RefreshSun3D();
}

void Host::SetPerspective(bool on) {
    if (impl->project)
        SetProjectionKind(impl->project->projection, on);
}

void Host::SetSunDate(unsigned short year, unsigned short month, unsigned short day,
                      unsigned short hour, unsigned short minute, unsigned short second, bool dst) {
    if (!impl->project)
        return;
    API_SunAngleSettings& s = sim::SunOf(impl->project->projection);
    s.year = year;
    s.month = month;
    s.day = day;
    s.hour = hour;
    s.minute = minute;
    s.second = second;
    s.summerTime = dst;
    impl->RefreshSun3D();
}

}  // namespace sim
