#include "download/download_list.h"
#include "archive/extract.h"
#include "system/file_ops.h"
