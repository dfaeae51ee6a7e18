#include "ui/headless/headless_toolkit.h"
#include "ui/gtk/gtk_toolkit.h"
