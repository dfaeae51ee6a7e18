// Installing a downloaded game archive as one transaction: the archive is
// unpacked into a staging folder inside the install folder; only a complete
// staging folder is swapped in (the installed game moved aside, the staged
// one moved in, the new game version file accepted last); any failure before
// that point leaves the installed game and zn.ini untouched. A start after a
// kill finishes or undoes what it finds, so zn.ini always names the game that
// is really there.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct UnpackProgress;

struct GameInstallResult {
  enum class Outcome {
    Installed,
    Damaged,    // the archive is not a complete game
    DiskFull,   // the drive has not enough room for the staged game
    FileInUse,  // a file of the installed game could not be moved aside
    Cancelled,  // stopped before the swap (the launcher is closing)
    Refused,    // not a sound game archive (detail: why); nothing was unpacked
  };
  Outcome outcome = Outcome::Damaged;
  std::wstring detail;      // the reason (Damaged) or the file (FileInUse)
  std::wstring drive;       // DiskFull: "C:"
  uint64_t neededBytes = 0;  // DiskFull
  uint64_t freeBytes = 0;    // DiskFull
};

// `install` ends with "\"; `gameExe` is the game's executable name ("zn.exe"),
// whose data folder (the name before ".exe" + "_Data") goes with it.
// `acceptedVersionFile` replaces install + "zn.ini" as the commit of the swap.
// With `progress`, the unpacking counts its entries there, and a cancel
// (from any thread) stops it before its next entry or before the swap: the
// staging folder is removed and the installed game stays.
GameInstallResult InstallGameArchive(const std::wstring& archive, const std::wstring& install,
                                     const std::wstring& gameExe, const std::wstring& fetchedVersionFile,
                                     std::vector<std::wstring>* extractedPaths,
                                     UnpackProgress* progress = nullptr);

// What a start does with the staging and aside folders of an install that
// was interrupted: after the swap began it is finished (or its leftovers
// removed once the version file was accepted); before, the staging folder
// goes. The archive a never-accepted version file names is deleted. True
// when there was an install to finish or undo.
bool RecoverInterruptedGameInstall(const std::wstring& install, const std::wstring& fetchedVersionFile);
