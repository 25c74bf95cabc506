#include "menus/BackCompEnable.h"
