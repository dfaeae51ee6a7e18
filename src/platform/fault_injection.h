// Fault-injection points for the tests that kill the launcher at a chosen
// step. A build with ZN_FAULT_INJECTION (test builds only) reads the
// environment variable ZN_FAULT_AT once: when it names a step ("step"), or a
// step and a count ("step#N": the N-th time that step is reached, from 1),
// the process ends right there with exit code 77, as a kill would: no
// destructors, no handlers, nothing flushed that the operating system does
// not keep. Any other value, or none, ends nothing. Without
// ZN_FAULT_INJECTION every point is an empty inline function.
//
// With ZN_FAULT_HOLD_FILE also set (a Windows path), the named point does
// not end the process: the thread that reaches it creates that file and
// waits there until the file is gone, so a test can act while, say, the
// unpacking stands still at a known entry, then let it go on.
#pragma once

namespace os {

// The steps, with the names ZN_FAULT_AT uses. Names are short and stable:
// tests spell them out.
//
// Unpacking an archive (archive/extract_archive.cpp), once per entry in
// central-directory order: before anything is written for the entry, and
// after its file or folder is complete (or its failure is logged).
inline constexpr const wchar_t* kFaultUnpackEntry = L"unpack-entry";
inline constexpr const wchar_t* kFaultUnpackEntryDone = L"unpack-entry-done";

// A download (download/hashing_writer.cpp): a whole block of the file
// (kBlockBytes) has been written; the last, partly filled one does not count.
inline constexpr const wchar_t* kFaultDownloadBlock = L"download-block";

// The update engine (update/update_engine.cpp): a download has ended, before
// the engine looks at it; a fetched version file is about to become the local copy.
inline constexpr const wchar_t* kFaultDownloadDone = L"download-done";
inline constexpr const wchar_t* kFaultVersionFileAccept = L"version-file-accept";
// The game install (update/game_install.cpp): the staging folder is
// complete; before each installed name goes aside and each staged one comes
// in; before and after the new zn.ini is accepted.
inline constexpr const wchar_t* kFaultInstallStaged = L"install-staged";
inline constexpr const wchar_t* kFaultInstallAside = L"install-aside";
inline constexpr const wchar_t* kFaultInstallIn = L"install-in";
inline constexpr const wchar_t* kFaultInstallCommit = L"install-commit";
inline constexpr const wchar_t* kFaultInstallCommitted = L"install-committed";

// The launcher's replacement (system/launcher_file.cpp): the backup copy of
// the installed launcher is made; the new one has been moved in.
inline constexpr const wchar_t* kFaultLauncherBackedUp = L"launcher-backed-up";
inline constexpr const wchar_t* kFaultLauncherReplaced = L"launcher-replaced";

// The exit code of a process ended at a fault point.
inline constexpr int kFaultExitCode = 77;

#ifdef ZN_FAULT_INJECTION
void FaultPoint(const wchar_t* step);
#else
inline void FaultPoint(const wchar_t*) {}
#endif

}  // namespace os
