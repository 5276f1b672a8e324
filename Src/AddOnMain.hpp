// The main file's menus: the command handler and the toggle's check mark.
// (The entry functions are the kit's declarations.)
#pragma once

#include "kit/Kit.hpp"
#include "north/NorthState.hpp"

namespace azm::glue {

GSErrCode MenuCommandHandler(const API_MenuParams* menuParams);
// The toggle command's check mark from the stored state; left as it is when
// the state cannot be read.
void UpdateMenuCheck();
// The mark from a state the caller knows the project holds.
void UpdateMenuCheck(const State& stored);

}  // namespace azm::glue

namespace vexal {
// Sets or clears a menu command's check mark, leaving its other flags.
void SetMenuCheck(short menuResID, bool checked, int itemIndex);
}  // namespace vexal
