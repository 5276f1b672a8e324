// Why the Project Location cannot change: the cause told from the host's
// answers, and the lines the user reads about it.
#include "north/LocationHold.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using azm::Hold;
using azm::HoldFacts;
using azm::Reservation;

TEST(LocationHold, OneCauseFromTheHostsAnswers) {
    struct Case {
        const char* what;
        HoldFacts facts;
        Hold want;
    };
    // shared, right, reservation, canChange, surveyLocked
    const std::vector<Case> cases = {
        {"a solo project", {false, true, Reservation::NotExist, true, false}, Hold::None},
        {"solo, locked", {false, true, Reservation::NotExist, true, true}, Hold::SurveyLocked},
        {"solo, refused with the lock on",
         {false, true, Reservation::NotExist, false, true},
         Hold::SurveyLocked},
        {"solo, refused for no known reason",
         {false, true, Reservation::NotExist, false, false},
         Hold::NotEditable},
        {"solo: no reservation to speak of",
         {false, false, Reservation::Locked, true, false},
         Hold::None},
        {"reserved by this user", {true, true, Reservation::Editable, true, false}, Hold::None},
        {"reserved by this user, locked",
         {true, true, Reservation::Editable, true, true},
         Hold::SurveyLocked},
        {"free", {true, true, Reservation::Free, false, false}, Hold::Reservable},
        {"free, locked: reserving comes first",
         {true, true, Reservation::Free, false, true},
         Hold::Reservable},
        {"held by another member",
         {true, true, Reservation::Locked, false, true},
         Hold::HeldByOther},
        {"server not available",
         {true, true, Reservation::NotAvailable, false, false},
         Hold::ServerUnavailable},
        {"no right, whatever the status",
         {true, false, Reservation::Free, false, false},
         Hold::NoRight},
        {"no right, held by another",
         {true, false, Reservation::Locked, false, false},
         Hold::NoRight},
        {"no such set: the host's answer",
         {true, true, Reservation::NotExist, false, false},
         Hold::NotEditable},
        {"no such set, may change", {true, true, Reservation::NotExist, true, false}, Hold::None},
    };
    for (const Case& c : cases) EXPECT_EQ(azm::HoldOf(c.facts), c.want) << c.what;
}

TEST(LocationHold, OnlyWhatAnAnswerCannotLiftBlocksTheClick) {
    EXPECT_FALSE(azm::BlocksClick(Hold::None));
    EXPECT_FALSE(azm::BlocksClick(Hold::SurveyLocked));
    EXPECT_FALSE(azm::BlocksClick(Hold::Reservable));
    EXPECT_TRUE(azm::BlocksClick(Hold::HeldByOther));
    EXPECT_TRUE(azm::BlocksClick(Hold::NoRight));
    EXPECT_TRUE(azm::BlocksClick(Hold::ServerUnavailable));
    EXPECT_TRUE(azm::BlocksClick(Hold::NotEditable));
}

TEST(LocationHold, LinesTheUserReads) {
    const std::string north = "sever zůstal beze změny";
    struct Case {
        Hold hold;
        std::string holder;
        std::string line, view, palette;
    };
    const std::vector<Case> cases = {
        {Hold::SurveyLocked, "",
         "geodetický bod je zamčený, sever zůstal beze změny. Odemknout ho lze v dialogu "
         "Umístění projektu (Volby › Umístění projektu…).",
         "sever podle zobrazení nelze změnit (geodetický bod je zamčený).",
         "Geodetický bod je zamčený."},
        {Hold::Reservable, "",
         "Umístění projektu není v Teamworku rezervované, sever zůstal beze změny. Rezervujte ho "
         "v Teamworku a změnu zopakujte.",
         "sever podle zobrazení nelze změnit (Umístění není k dispozici, v Teamworku je třeba ho "
         "rezervovat).",
         "Umístění projektu není rezervované."},
        {Hold::HeldByOther, "Jana Dvořáková",
         "Umístění projektu má v Teamworku rezervované Jana Dvořáková, sever zůstal beze změny. "
         "Požádejte o jeho uvolnění a změnu zopakujte.",
         "sever podle zobrazení nelze změnit (Umístění projektu má v Teamworku rezervované Jana "
         "Dvořáková).",
         "Umístění má rezervované Jana Dvořáková."},
        {Hold::HeldByOther, "",
         "Umístění projektu má v Teamworku rezervované jiný člen týmu, sever zůstal beze změny. "
         "Požádejte o jeho uvolnění a změnu zopakujte.",
         "sever podle zobrazení nelze změnit (Umístění projektu má v Teamworku rezervované jiný "
         "člen týmu).",
         "Umístění má rezervované jiný člen týmu."},
        {Hold::HeldByOther, "Ing. arch. Bohumila Šťastná",
         "Umístění projektu má v Teamworku rezervované Ing. arch. Bohumila Šťastná, sever zůstal "
         "beze změny. Požádejte o jeho uvolnění a změnu zopakujte.",
         "sever podle zobrazení nelze změnit (Umístění projektu má v Teamworku rezervované Ing. "
         "arch. Bohumila Šťastná).",
         "Umístění má rezervované Ing. arch. Bohu…"},
        {Hold::NoRight, "",
         "k úpravě Umístění projektu nemáte v Teamworku právo, sever zůstal beze změny. O právo "
         "požádejte správce projektu.",
         "sever podle zobrazení nelze změnit (k úpravě Umístění projektu nemáte v Teamworku "
         "právo).",
         "Umístění nemáte právo měnit."},
        {Hold::ServerUnavailable, "",
         "server Teamworku není dostupný, sever zůstal beze změny. Změnu zopakujte, až bude "
         "server dostupný.",
         "sever podle zobrazení nelze změnit (server Teamworku není dostupný).",
         "Server Teamworku není dostupný."},
        {Hold::NotEditable, "", "Umístění projektu teď nelze změnit, sever zůstal beze změny.",
         "Umístění projektu teď nelze změnit, sever zůstal beze změny.",
         "Umístění projektu teď nelze změnit."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(azm::HoldLine(c.hold, c.holder, north), c.line);
        EXPECT_EQ(azm::HoldViewLine(c.hold, c.holder), c.view);
        EXPECT_EQ(azm::HoldPaletteLine(c.hold, c.holder), c.palette);
    }
    EXPECT_EQ(azm::HoldPaletteLine(Hold::None, ""), "");
    // Sixteen characters fit the palette's line; one more is cut.
    EXPECT_EQ(azm::HoldPaletteLine(Hold::HeldByOther, "Alžběta Kovářová"),
              "Umístění má rezervované Alžběta Kovářová.");
    EXPECT_EQ(azm::HoldPaletteLine(Hold::HeldByOther, "Alžběta Kovářová2"),
              "Umístění má rezervované Alžběta Kovářov…");
    EXPECT_EQ(azm::HoldLine(Hold::NotEditable, "", "georeference zůstala beze změny"),
              "Umístění projektu teď nelze změnit, georeference zůstala beze změny.");
}

}  // namespace
