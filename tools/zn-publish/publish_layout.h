// Fills an update server folder for one agent:
//   OUT/mini/newlaunch/KEY/launch.ini     [VERSION] LaunchVersion, FileName
//   OUT/mini/newlaunch/KEY/<launcher>     the launcher's bytes
//   OUT/mini/zn.ini                       [VERSION] GameVersion, FileName, Text
//   OUT/mini/<archive>                    the game folder as a zip archive
//   SITE/login/KEY.html                   the demo login page, on request
// All files appear together or not at all; the version files come last, so a
// launcher never reads a version file that points at a file not yet there.
#pragma once
#include <iosfwd>

#include "publish_options.h"

// Throws PublishError on any I/O failure; reports each file on `report`.
void PublishLayout(const PublishOptions& options, std::ostream& report);
