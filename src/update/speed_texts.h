// The texts of the download-speed and remaining-time labels for one display
// tick, from the bytes all downloads received during the tick.
#pragma once
#include <cstdint>
#include <string>

// "0.50KB/s" below 1 KiB, "1.50MB/s" from 1 MiB, else whole KiB as "4KB/s   ".
std::wstring FormatSpeedText(uint32_t bytesThisTick);
// Message 18 with hours, minutes and seconds at the last tick's rate, each
// field at least two digits and separated by full-width colons; empty when
// nothing arrived in the tick.
std::wstring FormatRemainingTimeText(uint64_t remainingBytes, uint32_t bytesThisTick);
// A size for the player: "812 KB", "3.4 MB", "1.20 GB".
std::wstring FormatByteSize(uint64_t bytes);
