// What keeps the Project Location from changing now, asked of the host
// without any dialog of its own, and the permission a direct request gets
// for one change: the location reserved in Teamwork, the survey point's
// lock lifted, both given back when the change is done.
#pragma once

#include <functional>
#include <string>

#include "kit/Kit.hpp"
#include "north/LocationHold.hpp"
#include "north/Wording.hpp"

namespace azm::glue {

// Why the Project Location cannot change now: the cause (azm::Hold, of the
// pure north/LocationHold.hpp) and who holds it.
struct WhyFixed {
    Hold cause = Hold::None;
    std::string holder;  // the member who holds the reservation, when the host names one
};

// The one answer the commands and the palette share. With no project open
// the host's refusal reads as NotEditable.
WhyFixed WhyLocationFixed();

// One change's permission. Open and the lock's lifting may ask the user
// (two-button alerts); whatever they took is given back by Close, which the
// destructor calls on every path that did not.
class LocationGrant {
  public:
    // `unchanged`: what the refusal lines say stayed ("the north stayed
    // unchanged"); `change`: what the questions offer to do ("change the
    // north").
    LocationGrant(TextId unchanged, TextId change);
    ~LocationGrant();
    LocationGrant(const LocationGrant&) = delete;
    LocationGrant& operator=(const LocationGrant&) = delete;

    // Whether the change may go on. A view's remembered north (not
    // interactive) never reserves or unlocks: it hears the cause in a quiet
    // line. A direct request is offered the reservation of a free location
    // (after which the host's answers are read again, as the set arrives
    // from the server) and then goes on with a locked survey point still
    // locked: LiftLock decides, once the change is known to move it. False:
    // refused, the user has been told and nothing was written.
    bool Open(bool interactive);
    // Before a write that turns the north or moves the survey point: asks to
    // unlock a locked survey point, and unlocks it. False: the user said no
    // or it could not be unlocked; the line has been said.
    bool LiftLock();
    // Locks again and releases what this grant reserved; each failure is
    // said in an alert. Idempotent.
    void Close();
    // Before the reservation question: a change that turns out to be none
    // (false) ends Open quietly, with nothing asked or said.
    void AskOnlyIf(std::function<bool()> worthAsking) { worth = std::move(worthAsking); }
    // The reservation brought another north from the server (or one that
    // could not be compared).
    bool BroughtAnotherNorth() const { return broughtNorth; }
    // A locked survey point that this grant has not unlocked.
    bool SurveyPointLocked() const { return locked && !unlocked; }

  private:
    std::string unchanged;
    std::string change;
    std::function<bool()> worth;
    bool interactive = false;
    bool locked = false;    // the survey point was locked when asked
    bool unlocked = false;  // this grant unlocked it
    bool reserved = false;  // this grant reserved the location
    bool broughtNorth = false;
};

}  // namespace azm::glue
