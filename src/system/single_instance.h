// The named mutexes through which launcher processes see each other: one per
// edition that keeps a second window from opening, and, for the QQ hall
// edition, the ones that tell the hall whether its launcher runs and how it ended.
#pragma once
#include <string>

// Creates the edition's mutex ("kelngszarnoth" + agent key), retrying once
// when the name exists; false when another launcher of the edition holds it.
bool AcquireSingleInstance();
// Releases and closes the edition's mutex (window close, QQ path without a hall line).
void ReleaseSingleInstance();
// Closes the handle without releasing it (the installed launcher hands over).
void CloseSingleInstanceHandle();
// Agent 8: keeps the hall key, creates "<key>_launch" and opens "<key>_hall".
void RegisterWithHall(const std::wstring& hallKey);
// "<key>_launchexit" / "<key>_launchclose", replacing an earlier signal.
void RaiseExitSignal();
void RaiseCloseSignal();
// Everything released and closed at the application's end.
void ReleaseAll();
const std::wstring& HallKey();
