#include "deploy_profile.h"
#include "platform/files.h"
