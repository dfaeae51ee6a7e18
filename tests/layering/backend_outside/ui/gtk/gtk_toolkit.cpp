#include "ui/headless/headless_toolkit.h"
