#include "ui/web_browser.h"
#include "config/log.h"
