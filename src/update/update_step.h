// The steps of an update, the launcher's close codes and the version files'
// kinds, as the update engine and the main window name them.
#pragma once

// The four steps; None before the first one (and after RestartUpdate).
enum class UpdateStep {
  None = 0,
  LauncherVersion = 1,   // fetch the launcher's version file
  LauncherDownload = 2,  // fetch a new launcher and hand over to it
  GameVersion = 3,       // fetch the game's version file
  GameArchive = 4,       // fetch and unpack the game archive
};

// Why the launcher closes (CloseLauncher).
enum class CloseCode {
  HandOver = 0,     // a new copy of the launcher takes over
  GiveUp = 1,       // a failure, or the player closes
  GameStarted = 2,  // the game runs
};

// Which version file IsUpToDate reads.
enum class VersionKind { Launcher, Game };

// The companion's text labels the engine writes to.
enum class StatusLabel {
  Status,     // loading text, speed, "updates done"
  Version,    // the version text
  Unpacking,  // unpacking, then "updates done"
  Remaining,  // remaining time
};
