#include <mutex>
#include <csignal>
