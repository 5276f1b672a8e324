#include "north/LocationHold.hpp"
#include "north/Said.hpp"

#include <cstddef>

namespace azm {

namespace {

std::string Holder(const std::string& holder) {
    return holder.empty() ? std::string(Said("jiný člen týmu")) : holder;
}

// The palette's line has room for a name of this many characters.
constexpr std::size_t kPaletteNameMax = 16;

// A text of more than `count` characters (UTF-8) cut to its first
// `count` − 1 and "…".
std::string Shortened(const std::string& text, std::size_t count) {
    std::size_t chars = 0;
    std::size_t cut = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (chars == count - 1)
            cut = i;
        if (++chars > count)
            return text.substr(0, cut) + "…";
    }
    return text;
}

// The cause as a clause that a line continues.
std::string Cause(Hold hold, const std::string& holder) {
    switch (hold) {
        case Hold::SurveyLocked:
            return Said("geodetický bod je zamčený");
        case Hold::Reservable:
            return Said("Umístění projektu není v Teamworku rezervované");
        case Hold::HeldByOther:
            return Said("Umístění projektu má v Teamworku rezervované ") + Holder(holder);
        case Hold::NoRight:
            return Said("k úpravě Umístění projektu nemáte v Teamworku právo");
        case Hold::ServerUnavailable:
            return Said("server Teamworku není dostupný");
        case Hold::None:
        case Hold::NotEditable:
            break;
    }
    return Said("Umístění projektu teď nelze změnit");
}

// What the user does about it; empty where there is nothing to tell.
std::string Advice(Hold hold) {
    switch (hold) {
        case Hold::SurveyLocked:
            return Said(
                " Odemknout ho lze v dialogu Umístění projektu (Volby › Umístění projektu…).");
        case Hold::Reservable:
            return Said(" Rezervujte ho v Teamworku a změnu zopakujte.");
        case Hold::HeldByOther:
            return Said(" Požádejte o jeho uvolnění a změnu zopakujte.");
        case Hold::NoRight:
            return Said(" O právo požádejte správce projektu.");
        case Hold::ServerUnavailable:
            return Said(" Změnu zopakujte, až bude server dostupný.");
        case Hold::None:
        case Hold::NotEditable:
            break;
    }
    return "";
}

}  // namespace

Hold HoldOf(const HoldFacts& facts) {
    if (facts.shared) {
        if (!facts.right)
            return Hold::NoRight;
        switch (facts.reservation) {
            case Reservation::Locked:
                return Hold::HeldByOther;
            case Reservation::NotAvailable:
                return Hold::ServerUnavailable;
            case Reservation::Free:
                return Hold::Reservable;
            case Reservation::Editable:
            case Reservation::NotExist:
                break;
        }
    }
    if (facts.surveyLocked)
        return Hold::SurveyLocked;
    return facts.canChange ? Hold::None : Hold::NotEditable;
}

bool BlocksClick(Hold hold) {
    return hold != Hold::None && hold != Hold::SurveyLocked && hold != Hold::Reservable;
}

std::string HoldLine(Hold hold, const std::string& holder, const std::string& unchanged) {
    return Cause(hold, holder) + ", " + unchanged + "." + Advice(hold);
}

std::string HoldViewLine(Hold hold, const std::string& holder) {
    // A free reservation keeps the words users of earlier versions know.
    if (hold == Hold::Reservable)
        return Said(
            "sever podle zobrazení nelze změnit (Umístění není k dispozici, v Teamworku je "
            "třeba ho rezervovat).");
    // The host says no more: the line any command says then.
    if (hold == Hold::NotEditable)
        return HoldLine(hold, std::string(), Said("sever zůstal beze změny"));
    return Said("sever podle zobrazení nelze změnit (") + Cause(hold, holder) + ").";
}

std::string HoldPaletteLine(Hold hold, const std::string& holder) {
    switch (hold) {
        case Hold::None:
            return "";
        case Hold::SurveyLocked:
            return "Geodetický bod je zamčený.";
        case Hold::Reservable:
            return "Umístění projektu není rezervované.";
        case Hold::HeldByOther: {
            const std::string name = Shortened(Holder(holder), kPaletteNameMax);
            // A cut name ends in "…", not in a full stop after it.
            return "Umístění má rezervované " + name + (name == Holder(holder) ? "." : "");
        }
        case Hold::NoRight:
            return "Umístění nemáte právo měnit.";
        case Hold::ServerUnavailable:
            return "Server Teamworku není dostupný.";
        case Hold::NotEditable:
            break;
    }
    return "Umístění projektu teď nelze změnit.";
}

}  // namespace azm
