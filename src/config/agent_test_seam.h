// For tests only: replaces the built-in agent id and forgets every cached
// per-process answer (agent id, test-environment marker), as a new process
// of another edition would start. Never called by the launcher.
#pragma once

void SetBuiltInAgentIdForTest(int agentId);
void ResetAgentCachesForTest();
