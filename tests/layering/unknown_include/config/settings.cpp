#include "settings_private.h"
#include "../../outside.h"
