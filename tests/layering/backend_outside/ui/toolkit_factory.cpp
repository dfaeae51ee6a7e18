#include "platform/posix/errors.h"
