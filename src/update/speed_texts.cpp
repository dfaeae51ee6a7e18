/*
 * Turns the bytes received in one display tick into the speed and remaining-time label texts, and
 * any byte count into a size for the player. The remaining time divides the bytes left by this
 * tick's count, so it moves with each tick's rate.
 */
#include "update/speed_texts.h"

#include <cmath>

#include "common/wide_format.h"
#include "config/message_table.h"

std::wstring FormatSpeedText(uint32_t bytesThisTick) {
  constexpr uint32_t kKiB = 1024;
  constexpr uint32_t kMiB = 1024 * 1024;
  // Zero skips both decimal forms and falls through to the whole-KiB form, giving "0KB/s   ".
  // Example: 512 bytes gives 0.50KB/s.
  if (bytesThisTick >= 1 && bytesThisTick < kKiB) {
    const float kib = static_cast<float>(bytesThisTick * (1.0 / kKiB));
    return FormatWide(L"%.2f", static_cast<double>(kib)) + L"KB/s";
  }
  if (bytesThisTick >= kMiB) {
    const float mib = static_cast<float>(bytesThisTick * (1.0 / kMiB));
    return FormatWide(L"%.2f", static_cast<double>(mib)) + L"MB/s";
  }
  // The three blanks keep the label's width close to the decimal forms'.
  return FormatWide(L"%ld", static_cast<long>(bytesThisTick / kKiB)) + L"KB/s   ";
}

std::wstring FormatRemainingTimeText(uint64_t remainingBytes, uint32_t bytesThisTick) {
  if (bytesThisTick == 0) return std::wstring();
  // Example: 10,000,000 bytes left at 100,000 per tick is 100 seconds, which splits into 0 hours,
  // 1 minute and 40 seconds.
  const uint64_t seconds = remainingBytes / bytesThisTick;
  const auto hours = static_cast<unsigned long long>(seconds / 3600);
  const auto minutes = static_cast<unsigned long long>(seconds % 3600 / 60);
  const auto rest = static_cast<unsigned long long>(seconds % 60);
  return FormatWide(L"%ls\xFF1A%.2llu\xFF1A%.2llu\xFF1A%.2llu", GetMessage(18).c_str(), hours, minutes,
                    rest);
}

std::wstring FormatByteSize(uint64_t bytes) {
  constexpr double kKiB = 1024.0;
  constexpr double kMiB = kKiB * 1024.0;
  constexpr double kGiB = kMiB * 1024.0;
  const auto value = static_cast<double>(bytes);
  if (value >= kGiB) return FormatWide(L"%.2f GB", value / kGiB);
  if (value >= kMiB) return FormatWide(L"%.1f MB", value / kMiB);
  // Rounding up means a single byte shows "1 KB" rather than "0 KB".
  return FormatWide(L"%.0f KB", std::ceil(value / kKiB));
}
