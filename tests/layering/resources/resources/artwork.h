#include "config/messages.h"
