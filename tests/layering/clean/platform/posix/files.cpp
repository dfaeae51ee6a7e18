#include "platform/files.h"
#include "platform/posix/errors.h"
#include <sys/stat.h>
