// Finding and ending running programs by image name (the game before its
// files are replaced).
#pragma once
#include <cstdint>
#include <string>

// The id of the first running process whose image name contains `name`
// (case-sensitive), if this process may end it; otherwise 0. The search
// stops at the first match either way.
uint32_t FindProcessByName(const std::wstring& name);
// Ends every process whose image name contains `name`, except `keepId`
// (0 keeps none). The first match that may not be ended stops the walk.
int KillProcessesByName(const std::wstring& name, uint32_t keepId);
