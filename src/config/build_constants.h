// Build constants of this edition: the built-in agent id and the launcher's
// own build number. They are compiled into one small object per executable
// (edition.cpp, with ZN_AGENT and ZN_BUILD_NUMBER), so other editions and
// newer launchers are built from the same library.
#pragma once

// The launcher's own version.
extern const int kLauncherBuildNumber;
// The agent built into this edition (0 = none: the id comes from LaunchAgent.txt).
extern const int kBuiltInAgentId;

// The built-in agent id in effect; tests may replace it through agent_test_seam.h.
int BuiltInAgentId();
