// File names and fixed strings shared across the launcher.
#pragma once

// Ends with a backslash, so file names such as kLaunchAgentFileName are appended to the folder
// path directly.
inline constexpr const wchar_t* kAgentDataFolder = L"Zarnoth\\";  // under the common app data folder
inline constexpr const wchar_t* kLaunchAgentFileName = L"LaunchAgent.txt";
inline constexpr const wchar_t* kLaunchDataFileName = L"LaunchData.txt";
// An absolute path; IsTestEnvironment checks it for existence only, once per process.
inline constexpr const wchar_t* kTestEnvironmentMarker = L"C:\\zarnothlaunchasync.txt";
inline constexpr const wchar_t* kLauncherExeName = L"launch.exe";
inline constexpr const wchar_t* kLauncherVersionFile = L"launch.ini";
inline constexpr const wchar_t* kLauncherVersionTempFile = L"launchTemp.ini";
inline constexpr const wchar_t* kGameVersionFile = L"zn.ini";
// The spelling must match the file the version download writes, or LoadVersionText reads nothing.
inline constexpr const wchar_t* kGameVersionTempFile = L"znTemo.ini";  // spelled with "Temo"
inline constexpr const wchar_t* kGameArchiveName = L"zn.zip";
inline constexpr const wchar_t* kGameExeName = L"zn.exe";
// Begins with a backslash, for appending to a folder path that has none; kNewLauncherTempName is
// the bare name.
inline constexpr const wchar_t* kNewLauncherTempPath = L"\\znTemp.exe";  // appended to a folder
inline constexpr const wchar_t* kNewLauncherTempName = L"znTemp.exe";
inline constexpr const wchar_t* kGameShortName = L"Zarnoth";
// Relative to HKEY_CURRENT_USER, since the registry code opens it as a current-user key.
inline constexpr const wchar_t* kClientRegistryKey = L"SOFTWARE\\TALV\\ZN\\Client";
inline constexpr const wchar_t* kLogFileName = L"launchlog.txt";
