// Fills an update server folder for one agent:
//   OUT/mini/newlaunch/KEY/launch.ini     [VERSION] LaunchVersion, FileName, Sha256, Size
//   OUT/mini/newlaunch/KEY/<launcher>     the launcher's bytes
//   OUT/mini/zn.ini                       [VERSION] GameVersion, FileName, Text, Sha256, Size
//   OUT/mini/<archive>                    the game folder as a zip archive
//   SITE/login/KEY.html                   the demo login page, on request
// Sha256 (lower-case hex) and Size (decimal bytes) describe the file that
// FileName names. With a signing key each version file ends with Signature
// (config/version_signature.h); launchers that do not check it ignore it, as
// they ignore Sha256 and Size.
// All files appear together or not at all; the version files come last, so a
// launcher never reads a version file that points at a file not yet there.
#pragma once
#include <iosfwd>

#include "publish_options.h"

// Throws PublishError on any I/O failure; reports each file on `report`.
void PublishLayout(const PublishOptions& options, std::ostream& report);
