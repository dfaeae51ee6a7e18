// The edition's build constants. Compiled for each launcher executable with
// its own ZN_AGENT and ZN_BUILD_NUMBER (see src/CMakeLists.txt).
#include "config/build_constants.h"

#ifndef ZN_AGENT
#error "ZN_AGENT must be defined for the edition"
#endif
#ifndef ZN_BUILD_NUMBER
#error "ZN_BUILD_NUMBER must be defined for the edition"
#endif

const int kLauncherBuildNumber = ZN_BUILD_NUMBER;
const int kBuiltInAgentId = ZN_AGENT;
