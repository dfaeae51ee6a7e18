/*
 * Defines the two update flags: updates unfinished, launcher file consistent.
 */
#include "update/update_flags.h"

bool G_IF_GAME_UPDATE_FINISH = false;
bool g_bLauncherFileConsistent = true;
