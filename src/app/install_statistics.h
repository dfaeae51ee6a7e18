// The partner's install statistics request (agent 4, started from its
// download page with "openurl=baidu"): one fire-and-forget request that
// names the machine and the time of the install.
#pragma once
#include <string>

#include "platform/clock.h"

// "Wed Dec  9 01:02:03 2026\n": weekday, month, day, time and year.
std::wstring FormatInstallTime(const os::SystemTime& time);
// The request's address for a joined MAC list and a time text.
std::wstring InstallStatisticsUrl(const std::wstring& joinedMacs, const std::wstring& timeText);
// Sends the request now; its answer and any failure are ignored.
void SendInstallStatistics();
