#include "support/launcher_test.h"

#include <filesystem>

#include "config/agent_test_seam.h"
#include "config/install_folder.h"
#include "platform/code_pages.h"
#include "ui/headless/headless_toolkit.h"
#include "ui/toolkit_test_seam.h"

void LauncherTest::SetUp() {
  // Each test starts with a loop of its own: no timer or quit request of an
  // earlier test can reach it.
  UseHeadlessToolkit();
  // The agent and install folder are set before the folder is created and before the message table
  // is made, so both see this test's settings.
  UseAgent(2);
  SetInstallFolder(L"C:\\Zarnoth\\");
  std::filesystem::create_directories(m_drives.Native(L"C:\\Zarnoth\\"));
  m_messages = std::make_unique<MessageTable>();
}

void LauncherTest::TearDown() {
  // The message table goes first, in the reverse of SetUp's order, and the agent and folder go
  // back to the values SetUp uses so that the next test starts from the same state.
  m_messages.reset();
  ui::ReplaceToolkitForTest(nullptr);
  SetBuiltInAgentIdForTest(2);
  SetInstallFolder(L"C:\\Zarnoth\\");
}

void LauncherTest::UseAgent(int agentId) { SetBuiltInAgentIdForTest(agentId); }

ui::headless::HeadlessToolkit& LauncherTest::UseHeadlessToolkit(ui::headless::HeadlessOptions options) {
  ui::ReplaceToolkitForTest(ui::headless::CreateToolkit(options));
  return Toolkit();
}

ui::headless::HeadlessToolkit& LauncherTest::Toolkit() {
  // A reference dynamic_cast throws std::bad_cast if the current toolkit is not headless, so a
  // test that replaced it fails loudly instead of misbehaving.
  return dynamic_cast<ui::headless::HeadlessToolkit&>(ui::CurrentToolkit());
}

std::filesystem::path LauncherTest::LogFile() const {
  return m_drives.Native(L"C:\\Zarnoth\\launchlog.txt");
}

std::vector<std::wstring> LauncherTest::LogLines(bool withoutStamps) const {
  std::wstring text = DecodeUtf16Le(ReadFileBytes(LogFile()));
  // A byte-order mark at the very start is dropped so that the first line compares equal to plain
  // text.
  if (!text.empty() && text.front() == L'\xFEFF') text.erase(0, 1);
  std::vector<std::wstring> lines;
  size_t start = 0;
  // Splits on '\n' only, so a '\r' before the break stays part of the line. Text that ends with
  // '\n' yields no empty last line.
  for (size_t lf = text.find(L'\n'); lf != std::wstring::npos; lf = text.find(L'\n', start)) {
    lines.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  if (withoutStamps) {
    for (std::wstring& line : lines) {
      // A line that begins with '[' and has ']' at index 20 loses those 21 characters. Shorter
      // lines, and lines of any other shape, stay whole.
      if (line.size() >= 21 && line[0] == L'[' && line[20] == L']') line.erase(0, 21);
    }
  }
  return lines;
}

bool LauncherTest::LogHas(const std::wstring& line) const {
  for (const std::wstring& logged : LogLines()) {
    if (logged == line) return true;
  }
  return false;
}

bool LauncherTest::LogContains(const std::wstring& text) const {
  return DecodeUtf16Le(ReadFileBytes(LogFile())).find(text) != std::wstring::npos;
}

std::wstring DecodeUtf16Le(const std::string& bytes) {
  std::wstring text;
  // Each pair of bytes is one little-endian unit, and an odd trailing byte is ignored.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8));
    // A high surrogate with two more bytes after it is joined with the next unit. For example,
    // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      const char16_t low = static_cast<char16_t>(static_cast<unsigned char>(bytes[i + 2]) |
                                                 (static_cast<unsigned char>(bytes[i + 3]) << 8));
      text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
      i += 2;
    } else {
      text.push_back(static_cast<wchar_t>(unit));
    }
  }
  return text;
}

std::string Utf8(const std::wstring& text) { return os::WideCharToMultiByte(os::kCodePageUtf8, text); }
