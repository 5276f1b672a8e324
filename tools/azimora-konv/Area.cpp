#include "tools/azimora-konv/Area.hpp"

#include <cmath>

#include "geodesy/Borders.hpp"
#include "geodesy/Krovak.hpp"

namespace vexal::konv {

const char* PositionRefused(double lat, double lon) {
    if (std::isfinite(GridConvergence(lat, lon))) {
        return nullptr;
    }
    if (CountryWithin(lon, lat, kBorderReach) != Country::Elsewhere) {
        return "poloha leží mimo oblast zobrazení S-JTSK; šířka a délka jsou nejspíš prohozené";
    }
    return "poloha leží mimo oblast, ve které je zobrazení S-JTSK (Křovák) určeno "
           "(46,5–52,0° s. š., 11,0–23,5° v. d.)";
}

const char* GridRefused(double y, double x) {
    // Over the add-on's box Y runs from about 156 to 959 km and X from 905 to
    // 1357 km, and X exceeds Y by at least 10 km everywhere in it.
    if (y > x) {
        return "Y je větší než X, ale v Česku i na Slovensku je Y vždy menší než X: Y a X jsou "
               "nejspíš prohozené";
    }
    return nullptr;
}

const char* GridPositionRefused(double lat, double lon) {
    if (std::isfinite(GridConvergence(lat, lon))) {
        return nullptr;
    }
    return "bod leží mimo oblast, ve které je zobrazení S-JTSK (Křovák) určeno "
           "(46,5–52,0° s. š., 11,0–23,5° v. d.)";
}

const char* Jtsk03PositionRefused(double lat, double lon) {
    if (CountryWithin(lat, lon, kBorderReach) == Country::Slovakia) {
        return nullptr;
    }
    if (CountryAt(lat, lon) == Country::Czechia) {
        return "poloha leží v Česku, kde S-JTSK [JTSK03] neplatí; použijte S-JTSK (bez --jtsk03)";
    }
    return "poloha leží mimo Slovensko, jediné území, pro které je S-JTSK [JTSK03] určen "
           "(EPSG:8365)";
}

const char* WayBackNote(WayBack how) {
    switch (how) {
        case WayBack::OneOfTwo:
            return "bod leží u hranice, kde se mění převod ze S-JTSK; tytéž Y a X má i druhá "
                   "poloha za hranicí, nejvýš o rozdíl obou převodů jinde (asi 1 m na česko-"
                   "slovenské hranici, do 15 m 5 km za hranicemi obou zemí)";
        case WayBack::Nearest:
            return "bod leží u hranice, kde se mění převod ze S-JTSK, v mezeře, do které žádná "
                   "poloha nevede; uvedená poloha vede zpět na bod vzdálený nejvýš o rozdíl obou "
                   "převodů (asi 1 m na česko-slovenské hranici, do 15 m 5 km za hranicemi obou "
                   "zemí)";
        default:
            return nullptr;
    }
}

}  // namespace vexal::konv
