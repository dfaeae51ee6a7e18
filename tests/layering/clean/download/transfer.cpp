#include <curl/curl.h>
#include <openssl/sha.h>
#include <sodium.h>
