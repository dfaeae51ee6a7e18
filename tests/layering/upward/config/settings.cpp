#include "update/update_flags.h"
