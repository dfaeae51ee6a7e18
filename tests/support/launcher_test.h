// A fixture for the launcher's subsystems: its own drive root, the built-in
// agent of the test (2 unless changed), the install folder C:\Zarnoth\ created,
// and readers for the log.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "config/message_table.h"
#include "support/temp_drive_root.h"
#include "ui/headless/headless_toolkit.h"

class LauncherTest : public DriveRootTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Switches the process to another edition, as a build with that ZN_AGENT would be.
  void UseAgent(int agentId);
  // A fresh headless toolkit with the options (SetUp installs one with none).
  static ui::headless::HeadlessToolkit& UseHeadlessToolkit(ui::headless::HeadlessOptions options = {});
  // The process's toolkit, which tests keep headless.
  static ui::headless::HeadlessToolkit& Toolkit();
  // The log's lines (time stamps removed when `withoutStamps`), decoded from UTF-16LE.
  std::vector<std::wstring> LogLines(bool withoutStamps = true) const;
  // True when some log line (without its stamp) equals `line`.
  bool LogHas(const std::wstring& line) const;
  // True when the log's text contains `text` (which may span line breaks).
  bool LogContains(const std::wstring& text) const;
  std::filesystem::path LogFile() const;

  std::unique_ptr<MessageTable> m_messages;
};

// UTF-16LE bytes to wide text.
std::wstring DecodeUtf16Le(const std::string& bytes);
// Wide text to UTF-8 (for file contents in assertions).
std::string Utf8(const std::wstring& text);
