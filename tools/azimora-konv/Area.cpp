#include "tools/azimora-konv/Area.hpp"

#include <cmath>

#include "geodesy/Krovak.hpp"

namespace vexal::konv {

const char* PositionRefused(double lat, double lon) {
    if (std::isfinite(GridConvergence(lat, lon))) {
        return nullptr;
    }
    if (azm::InCzSk(lon, lat)) {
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

}  // namespace vexal::konv
