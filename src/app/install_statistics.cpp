/*
 * Builds and sends one statistics request that reports the machine's MAC addresses and the local
 * install time. SendInstallStatistics gathers the MACs, joins them, converts them from the ANSI
 * code page to wide text, formats the current local time and hands the address from
 * InstallStatisticsUrl to the HTTP hit.
 */
#include "app/install_statistics.h"

#include <string>
#include <vector>

#include "common/wide_format.h"
#include "deploy_profile.h"
#include "platform/code_pages.h"
#include "platform/http_hit.h"
#include "system/machine_identity.h"

std::wstring FormatInstallTime(const os::SystemTime& time) {
  static const wchar_t* const kDays[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
  static const wchar_t* const kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                           L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
  const wchar_t* day = time.dayOfWeek < 7 ? kDays[time.dayOfWeek] : L"???";
  const wchar_t* month = time.month >= 1 && time.month <= 12 ? kMonths[time.month - 1] : L"???";
  // %2d pads the day with a blank, so the 9th prints as " 9".
  return FormatWide(L"%ls %ls %2d %02d:%02d:%02d %d\n", day, month, time.day, time.hour, time.minute,
                    time.second, time.year);
}

std::wstring InstallStatisticsUrl(const std::wstring& joinedMacs, const std::wstring& timeText) {
  return std::wstring(deploy::STATISTICS_HOST) +
         FormatWide(L"/statics/tj.gif?gameid=930&clickFlag=microInstallSuccess&pid=103113147600930_3100260"
                    L"&adwordid=3100260&mac=%ls&plat=a&time=%ls",
                    joinedMacs.c_str(), timeText.c_str());
}

void SendInstallStatistics() {
  std::vector<std::string> macs;
  GetMacAddressList(macs);
  std::string joined;
  // The MACs are joined in the order the list gives them, with no separator; an empty list leaves
  // the mac value empty.
  for (const std::string& mac : macs) joined += mac;
  os::HitUrl(InstallStatisticsUrl(os::MultiByteToWideChar(os::kCodePageAnsi, joined),
                                  FormatInstallTime(os::GetLocalTime())));
}
