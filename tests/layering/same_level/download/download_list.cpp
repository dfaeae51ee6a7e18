#include "archive/extract.h"
