#include "ui/headless/headless_toolkit.h"
#include "config/log.h"
#include <unistd.h>
