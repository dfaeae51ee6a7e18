#include <Windows.h>
#include <sys/types.h>
