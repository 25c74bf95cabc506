/*
 * Makes one keepScreenOn() call at start and holds no state.
 */
#include "menus/Appdontsleep.h"

namespace valdora {

void Appdontsleep::start() { keepScreenOn(); }

}  // namespace valdora
