#include "menus/Preview.h"
