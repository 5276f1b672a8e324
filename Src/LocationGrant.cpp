// Why the Project Location cannot change now, and the one change's
// permission. The host's answers and the order in which they are read follow
// the kit's Environment_Control (Do_ChangeGeoLocation) and Teamwork_Control;
// the calls are asked with their dialogs off, so that the user hears one
// voice: the add-on's.
#include "Src/LocationGrant.hpp"

#include "Src/Boundary.hpp"
#include "Src/Report.hpp"
#include "kit/Text.hpp"
#include "kit/Texts.hpp"

namespace azm::glue {

using vexal::U;
using vexal::Utf8;

namespace {

// The Project Location's lockable set (FindLockableObjectSet's list).
API_Guid LocationSet() {
    return ACAPI_Teamwork_FindLockableObjectSet(U("GeoLocation"));
}

Reservation ReservationOf(API_LockableStatus status) {
    switch (status) {
        case APILockableStatus_Free:
            return Reservation::Free;
        case APILockableStatus_Editable:
            return Reservation::Editable;
        case APILockableStatus_Locked:
            return Reservation::Locked;
        case APILockableStatus_NotAvailable:
            return Reservation::NotAvailable;
        case APILockableStatus_NotExist:
            break;
    }
    return Reservation::NotExist;
}

// The first conflicting member's name, empty when the host names nobody.
std::string HolderOf(const GS::PagedArray<short>& conflicts) {
    GS::UniString name;
    if (conflicts.IsEmpty() || ACAPI_Teamwork_GetUsernameFromId(conflicts[0], &name) != NoError)
        return std::string();
    return Utf8(name);
}

// The survey point's lock as far as it can be read: a lock that cannot be
// read is taken as none, and the host's refusal of the write then tells.
bool SurveyLocked() {
    bool locked = false;
    return ACAPI_SurveyPoint_IsSurveyPointLocked(&locked) == NoError && locked;
}

bool SetSurveyLocked(bool lock) {
    bool state = lock;
    return ACAPI_SurveyPoint_SetSurveyPointLocked(&state) == NoError;
}

// A question with two buttons; true for the first.
bool Ask(TextId heading, const std::string& text, TextId yes) {
    return DG::WarningAlert(UText(heading), U(text), UText(yes), UText(res::ask::kCancel)) ==
           DG::Accept;
}

}  // namespace

WhyFixed WhyLocationFixed() {
    HoldFacts facts;
    WhyFixed out;
    facts.shared = ACAPI_Teamwork_HasConnection();
    if (facts.shared) {
        const API_Guid set = LocationSet();
        facts.right = ACAPI_Teamwork_HasDeleteModifyRight(set);
        GS::PagedArray<short> conflicts;
        facts.reservation = ReservationOf(ACAPI_Teamwork_GetLockableStatus(set, &conflicts));
        if (facts.reservation == Reservation::Locked)
            out.holder = HolderOf(conflicts);
    }
    facts.surveyLocked = SurveyLocked();
    // Without a dialog: the add-on tells the cause itself.
    bool withDialog = false;
    facts.canChange = ACAPI_GeoLocation_CanChangePlaceSets(&withDialog) == NoError;
    out.cause = HoldOf(facts);
    return out;
}

LocationGrant::LocationGrant(TextId unchangedLine, TextId changeWords)
    : unchanged(Text(unchangedLine)), change(Text(changeWords)) {}

LocationGrant::~LocationGrant() {
    // A destructor that let a host call's exception out would end Archicad.
    try {
        Close();
    } catch (...) {
        TellUnexpected(Caller::User);
    }
}

bool LocationGrant::Open(bool interactiveRequest) {
    interactive = interactiveRequest;
    WhyFixed hold = WhyLocationFixed();
    if (hold.cause == Hold::None)
        return true;
    if (!interactive) {
        Refuse(HoldViewLine(hold.cause, hold.holder), Voice::Quiet);
        return false;
    }
    if (hold.cause == Hold::Reservable) {
        if (worth && !worth())
            return false;
        if (!Ask(res::ask::kReserveHeading, Text(res::ask::kReserveText, {change}),
                 res::ask::kReserveYes)) {
            // The user's own Cancel: one quiet line, no second alert.
            Refuse(HoldLine(hold.cause, hold.holder, unchanged), Voice::Quiet);
            return false;
        }
        GS::PagedArray<short> conflicts;
        API_PlaceInfo before{};
        const bool northKnown = ACAPI_GeoLocation_GetPlaceSets(&before) == NoError;
        if (ACAPI_Teamwork_ReserveLockable(LocationSet(), &conflicts, false) != NoError) {
            const std::string holder = HolderOf(conflicts);
            Refuse(holder.empty() ? Text(res::grantLine::kNotReserved, {unchanged})
                                  : Text(res::grantLine::kNotReservedHeld, {holder, unchanged}),
                   Voice::Alert);
            return false;
        }
        reserved = true;
        // The set comes from the server, and with it a teammate's north,
        // which the add-on's record follows only with a receive.
        API_PlaceInfo after{};
        broughtNorth = !northKnown || ACAPI_GeoLocation_GetPlaceSets(&after) != NoError ||
                       after.north != before.north;
        // What holds it back may differ too.
        hold = WhyLocationFixed();
    }
    if (hold.cause == Hold::None)
        return true;
    if (hold.cause == Hold::SurveyLocked) {
        locked = true;
        return true;
    }
    Refuse(HoldLine(hold.cause, hold.holder, unchanged), Voice::Alert);
    Close();
    return false;
}

bool LocationGrant::LiftLock() {
    if (!locked || unlocked)
        return true;
    if (!Ask(res::ask::kUnlockHeading, Text(res::ask::kUnlockText, {change}),
             res::ask::kUnlockYes)) {
        Refuse(HoldLine(Hold::SurveyLocked, std::string(), unchanged), Voice::Quiet);
        return false;
    }
    if (!SetSurveyLocked(false)) {
        Refuse(Text(res::grantLine::kNotUnlocked, {unchanged}), Voice::Alert);
        return false;
    }
    unlocked = true;
    return true;
}

void LocationGrant::Close() {
    if (unlocked) {
        unlocked = false;
        if (!SetSurveyLocked(true))
            Say(res::grantLine::kNotLockedAgain, Voice::Alert);
    }
    if (reserved) {
        reserved = false;
        // Only what this grant reserved: a location the user held before
        // stays theirs.
        if (ACAPI_Teamwork_ReleaseLockable(LocationSet(), false) != NoError)
            Say(res::grantLine::kNotReleased, Voice::Alert);
    }
}

}  // namespace azm::glue
