// The notice file in the install folder telling the player that it is the
// game's cache folder, named and worded in the edition's language.
#pragma once

// Writes the notice once; an existing file (whatever its content) is kept.
void WriteCacheFolderNotice();
