#include <unzip.h>
#include <zlib.h>
#include <minizip/ioapi.h>
