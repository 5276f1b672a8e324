// Why the project's location cannot be changed now, told from the host's
// answers: the survey point's lock and the Teamwork reservation of the
// Project Location ("GeoLocation"), and what the user reads about it. Pure:
// the glue asks the host and hands the answers in.
#pragma once

#include <string>

namespace azm {

/// What keeps the Project Location from being changed.
enum class Hold {
    None,               ///< it may be changed
    SurveyLocked,       ///< the survey point's lock keeps the north and its plan position
    Reservable,         ///< Teamwork: free, but not reserved by this user
    HeldByOther,        ///< Teamwork: reserved by another member
    NoRight,            ///< Teamwork: this user may not modify it
    ServerUnavailable,  ///< Teamwork: the server is offline or not available
    NotEditable,        ///< the host refuses and tells no more
};

/// The reservation status of the lockable set, as the host gives it.
enum class Reservation { NotExist, Free, Editable, Locked, NotAvailable };

/// The host's answers, asked without any dialog of the host's own.
struct HoldFacts {
    bool shared = false;  ///< a Teamwork project
    bool right = true;    ///< the user may modify the Project Location
    Reservation reservation = Reservation::NotExist;
    bool canChange = true;      ///< the host's own answer whether the place may change
    bool surveyLocked = false;  ///< as far as it could be read
};

/**
 * The one cause that the user is told. Teamwork comes first, as in the
 * kit's example: without the right nothing else matters, and a reserved or
 * offline set is the same for every north. Then the lock, which a direct
 * request may lift for the change. A refusal of the host's with neither is
 * NotEditable.
 **********************************************************************/
Hold HoldOf(const HoldFacts& facts);

/// Whether a click cannot lift the hold: the palette disables its controls.
/// A locked survey point and a free reservation can be lifted by the user's
/// answer to the add-on's question.
bool BlocksClick(Hold hold);

/**
 * The line of a refused direct request, without the add-on's prefix.
 *
 * @param[in] hold the cause (not None).
 * @param[in] holder the member who holds the reservation, empty when the
 *   host does not name one.
 * @param[in] unchanged what stayed as it was, e.g. "sever zůstal beze změny".
 * @return "<cause>, <unchanged>." and, where the user can do something,
 *   one sentence of what.
 **********************************************************************/
std::string HoldLine(Hold hold, const std::string& holder, const std::string& unchanged);

/// The quiet line of a view's remembered north that could not be applied;
/// for NotEditable the line every command says.
std::string HoldViewLine(Hold hold, const std::string& holder);

/// The palette's one line of why; empty for None.
std::string HoldPaletteLine(Hold hold, const std::string& holder);

}  // namespace azm
