#include "resources/artwork.h"
#include "config/messages.h"
#include "common/lock.h"
