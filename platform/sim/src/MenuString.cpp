// The visible text and the window-enabling codes of a menu string.
#include "sim/MenuString.hpp"

#include <algorithm>
#include <cctype>

namespace sim {
namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

MenuString ReadMenuString(const std::string& resource) {
    MenuString menu;
    menu.windows.push_back(APIWind_FloorPlanID);
    std::size_t i = 0;
    while (i < resource.size()) {
        if (resource[i] != '^') {
            menu.text += resource[i++];
            continue;
        }
        ++i;
        if (i >= resource.size())
            break;
        const char code = resource[i];
        if (IsDigit(code)) {
            while (i < resource.size() && IsDigit(resource[i])) ++i;
            continue;
        }
        ++i;
        if ((code == 'E' || code == 'D') && i < resource.size()) {
            const char which = resource[i++];
            if (code == 'E') {
                switch (which) {
                    case 'S':
                        menu.windows.push_back(APIWind_SectionID);
                        break;
                    case 'E':
                        menu.windows.push_back(APIWind_ElevationID);
                        break;
                    case 'I':
                        menu.windows.push_back(APIWind_InteriorElevationID);
                        break;
                    case 'D':
                        menu.windows.push_back(APIWind_DetailID);
                        break;
                    case 'W':
                        menu.windows.push_back(APIWind_WorksheetID);
                        break;
                    case '3':
                        menu.windows.push_back(APIWind_3DModelID);
                        break;
                    case 'L':
                        menu.windows.push_back(APIWind_LayoutID);
                        break;
                    default:
                        break;
                }
            }
        }
    }
    // Codes follow the text, usually after a blank of their own.
    while (!menu.text.empty() && menu.text.back() == ' ') menu.text.pop_back();
    return menu;
}

bool AvailableIn(const MenuString& menu, API_WindowTypeID window) {
    return std::find(menu.windows.begin(), menu.windows.end(), window) != menu.windows.end();
}

}  // namespace sim
