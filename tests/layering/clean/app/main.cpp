#include "update/main_window.h"
#include "web/companion.h"
