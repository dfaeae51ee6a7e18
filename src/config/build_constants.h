// Build constants of this edition: the built-in agent id and the launcher's
// own build number (CMake cache variables ZN_AGENT and ZN_BUILD_NUMBER).
#pragma once

#ifndef ZN_AGENT
#define ZN_AGENT 2
#endif
#ifndef ZN_BUILD_NUMBER
#define ZN_BUILD_NUMBER 2054
#endif

inline constexpr int kLauncherBuildNumber = ZN_BUILD_NUMBER;

// The built-in agent id (0 = none built in: the id comes from LaunchAgent.txt).
// A constant in the product; tests may replace it through agent_test_seam.h.
int BuiltInAgentId();
