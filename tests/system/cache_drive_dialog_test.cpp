// The cache-drive dialog: which drives it offers and selects, its texts, and
// what a choice and the question after it lead to.
#include "system/cache_drive_dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cwctype>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "support/environment_variables.h"
#include "support/launcher_test.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kFixed = os::kDriveFixed;

// Sets (or, for null, removes) an environment variable the code reads.
void SetVariable(const char* name, const char* value) {
  if (value) {
    SetTestEnvironmentVariable(name, value);
  } else {
    UnsetTestEnvironmentVariable(name);
  }
}

class CacheDriveDialogTest : public LauncherTest {
 protected:
  // A drive folder under the test's drive root (C: and D: are there already).
  void MakeDrive(wchar_t letter) {
    fs::create_directories(m_drives.root() / std::string(1, static_cast<char>(std::towlower(letter))));
  }
  // The free-space text's number, or nullopt when the text is not of its form.
  static std::optional<uint64_t> FreeMegabytes(const std::wstring& text) {
    const std::wstring prefix = L"剩余空间:  ";
    if (text.rfind(prefix, 0) != 0 || text.size() < prefix.size() + 3) return std::nullopt;
    if (text.substr(text.size() - 2) != L"MB") return std::nullopt;
    const std::wstring digits = text.substr(prefix.size(), text.size() - prefix.size() - 2);
    if (digits.find_first_not_of(L"0123456789") != std::wstring::npos) return std::nullopt;
    return std::stoull(digits);
  }
};

// ---- the list, the selection and the texts

struct ListCase {
  const char* label;
  const wchar_t* installFolder;
  std::vector<CacheDrive> drives;
  std::vector<std::wstring> items;
  std::optional<size_t> selection;
};

TEST_F(CacheDriveDialogTest, OffersTheFixedDrivesAndSelectsTheInstallFoldersDrive) {
  const ListCase cases[] = {
      {"install folder on D among fixed and optical drives", L"D:\\Zarnoth\\",
       {{L'C', kFixed}, {L'D', kFixed}, {L'E', os::kDriveCdrom}, {L'F', kFixed}},
       {L"C", L"D", L"F"}, 1},
      {"install folder on an optical drive: the next fixed drive", L"E:\\Zarnoth\\",
       {{L'C', kFixed}, {L'D', kFixed}, {L'E', os::kDriveCdrom}, {L'F', kFixed}},
       {L"C", L"D", L"F"}, 2},
      {"install folder on a removable drive with no fixed drive after it", L"F:\\Zarnoth\\",
       {{L'C', kFixed}, {L'D', kFixed}, {L'F', os::kDriveRemovable}},
       {L"C", L"D"}, std::nullopt},
      {"lower-case drive letter matches no item", L"d:\\Zarnoth\\",
       {{L'C', kFixed}, {L'D', kFixed}},
       {L"C", L"D"}, std::nullopt},
      {"A and B are never offered", L"C:\\Zarnoth\\",
       {{L'A', kFixed}, {L'B', kFixed}, {L'C', kFixed}},
       {L"C"}, 0},
      {"network, RAM, removable and unknown drives are skipped", L"C:\\Zarnoth\\",
       {{L'C', kFixed}, {L'G', os::kDriveRemote}, {L'H', os::kDriveRamdisk}, {L'I', os::kDriveRemovable},
        {L'J', os::kDriveUnknown}, {L'Z', kFixed}},
       {L"C", L"Z"}, 0},
      {"install folder on a drive not present", L"Q:\\Zarnoth\\",
       {{L'C', kFixed}, {L'D', kFixed}},
       {L"C", L"D"}, std::nullopt},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.label);
    for (const CacheDrive& drive : c.drives) MakeDrive(drive.m_letter);
    CDialogSelectPath dialog(c.installFolder, L"Zarnoth");
    dialog.OnInitDialog(c.drives);
    EXPECT_EQ(dialog.Items(), c.items);
    EXPECT_EQ(dialog.Selection(), c.selection);
    if (c.selection) {
      const std::wstring letter = c.items[*c.selection];
      EXPECT_EQ(dialog.PathText(), L"路径: " + letter + L":\\Zarnoth\\");
      EXPECT_TRUE(FreeMegabytes(dialog.FreeSpaceText())) << Utf8(dialog.FreeSpaceText());
      EXPECT_EQ(dialog.SelectedFolder(), letter + L":\\Zarnoth\\");
    } else {
      EXPECT_EQ(dialog.PathText(), L"");
      EXPECT_EQ(dialog.FreeSpaceText(), L"");
      EXPECT_EQ(dialog.SelectedFolder(), L"");
    }
  }
}

TEST_F(CacheDriveDialogTest, FreeSpaceIsTheDrivesFreeMegabytes) {
  CDialogSelectPath dialog(L"C:\\Zarnoth\\", L"Zarnoth");
  dialog.OnInitDialog({{L'C', kFixed}});
  const std::optional<uint64_t> shown = FreeMegabytes(dialog.FreeSpaceText());
  ASSERT_TRUE(shown) << Utf8(dialog.FreeSpaceText());
  const uint64_t expected = fs::space(m_drives.root() / "c").available >> 20;
  // Other programs write to the same disk meanwhile.
  EXPECT_NEAR(static_cast<double>(*shown), static_cast<double>(expected), 256.0);
}

TEST_F(CacheDriveDialogTest, PickingADriveFillsTheTextsForIt) {
  MakeDrive(L'F');
  CDialogSelectPath dialog(L"C:\\Zarnoth\\", L"Zarnoth");
  dialog.OnInitDialog({{L'C', kFixed}, {L'D', kFixed}, {L'F', kFixed}});
  dialog.Select(2);
  EXPECT_EQ(dialog.PathText(), L"路径: F:\\Zarnoth\\");
  EXPECT_TRUE(FreeMegabytes(dialog.FreeSpaceText()));
  // A drive whose free space cannot be read shows no number.
  CDialogSelectPath missing(L"C:\\Zarnoth\\", L"Zarnoth");
  missing.OnInitDialog({{L'C', kFixed}, {L'K', kFixed}});
  missing.Select(1);
  EXPECT_EQ(missing.PathText(), L"路径: K:\\Zarnoth\\");
  EXPECT_EQ(missing.FreeSpaceText(), L"");
  // Picking nothing leaves the texts as they were.
  missing.Select(std::nullopt);
  EXPECT_EQ(missing.Selection(), std::nullopt);
  EXPECT_EQ(missing.PathText(), L"路径: K:\\Zarnoth\\");
}

TEST_F(CacheDriveDialogTest, TheDrivesPresentComeFromTheDriveRoot) {
  MakeDrive(L'F');
  std::vector<std::wstring> letters;
  for (const CacheDrive& drive : ReadCacheDrives()) {
    letters.push_back(std::wstring(1, drive.m_letter));
    EXPECT_EQ(drive.m_type, kFixed) << Utf8(letters.back());
  }
  EXPECT_EQ(letters, (std::vector<std::wstring>{L"C", L"D", L"F", L"Z"}));
}

// ---- choices and their outcomes

class FixedChooser : public ICacheDriveChooser {
 public:
  explicit FixedChooser(CacheDriveChoice choice) : m_choice(choice) {}
  CacheDriveChoice Choose(const CDialogSelectPath& dialog) override {
    m_shownItems = dialog.Items();
    return m_choice;
  }
  CacheDriveChoice m_choice;
  std::vector<std::wstring> m_shownItems;
};

struct ChoiceCase {
  const char* label;
  const wchar_t* installFolder;
  CacheDriveChoice choice;
  const char* questionAnswer;  // ZN_MESSAGEBOX_ANSWER, null for unset
  std::optional<std::wstring> moveTo;
  bool asked;
};

TEST_F(CacheDriveDialogTest, TheChoiceAndTheQuestionDecideTheMove) {
  const ChoiceCase cases[] = {
      {"Cancel", L"C:\\Zarnoth\\", {false, L'D'}, "ok", std::nullopt, false},
      {"OK on the install folder's drive", L"C:\\Zarnoth\\", {true, std::nullopt}, "ok", std::nullopt, false},
      {"OK after picking the same drive", L"C:\\Zarnoth\\", {true, L'C'}, "ok", std::nullopt, false},
      {"another drive, confirmed", L"C:\\Zarnoth\\", {true, L'D'}, "ok", L"D:\\Zarnoth\\", true},
      {"another drive, question cancelled", L"C:\\Zarnoth\\", {true, L'D'}, "cancel", std::nullopt, true},
      {"a letter not offered keeps the selection", L"C:\\Zarnoth\\", {true, L'Q'}, "ok", std::nullopt, false},
      {"OK with nothing selected", L"c:\\Zarnoth\\", {true, std::nullopt}, "ok", std::nullopt, false},
      {"the same folder written in other case", L"c:\\Zarnoth\\", {true, L'C'}, "ok", std::nullopt, false},
      {"the install folder's drive not fixed any more", L"Q:\\Zarnoth\\", {true, L'D'}, "ok", L"D:\\Zarnoth\\",
       true},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.label);
    SetVariable("ZN_MESSAGEBOX_ANSWER", c.questionAnswer);
    const size_t linesBefore = LogLines().size();
    FixedChooser chooser(c.choice);
    EXPECT_EQ(RunCacheDriveDialog(chooser, c.installFolder, L"Zarnoth"), c.moveTo);
    EXPECT_EQ(chooser.m_shownItems, (std::vector<std::wstring>{L"C", L"D", L"Z"}));
    bool asked = false;
    const std::vector<std::wstring> lines = LogLines();
    for (size_t i = linesBefore; i < lines.size(); ++i) {
      asked = asked || lines[i].rfind(L"MessageBox:更换路径 ", 0) == 0;
    }
    EXPECT_EQ(asked, c.asked);
    if (c.asked) {
      EXPECT_TRUE(LogContains(std::wstring(L"MessageBox:更换路径 \t原路径 ") + c.installFolder +
                              L"\n\n\t更换为 D:\\Zarnoth\\"));
    }
  }
  UnsetTestEnvironmentVariable("ZN_MESSAGEBOX_ANSWER");
}

TEST_F(CacheDriveDialogTest, TheHeadlessDialogAnswersFromTheEnvironment) {
  struct {
    const char* value;
    bool ok;
    std::optional<wchar_t> letter;
  } cases[] = {
      {nullptr, false, std::nullopt}, {"cancel", false, std::nullopt}, {"ok", true, std::nullopt},
      {"D", true, L'D'},              {"f", true, L'F'},               {"DD", false, std::nullopt},
      {"1", false, std::nullopt},     {"", false, std::nullopt},
  };
  CDialogSelectPath dialog(L"D:\\Zarnoth\\", L"Zarnoth");
  dialog.OnInitDialog({{L'C', kFixed}, {L'D', kFixed}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    SetVariable("ZN_CACHE_DRIVE_CHOICE", c.value);
    const CacheDriveChoice answer = CHeadlessCacheDriveChooser().Choose(dialog);
    EXPECT_EQ(answer.m_ok, c.ok);
    EXPECT_EQ(answer.m_letter, c.letter);
  }
  UnsetTestEnvironmentVariable("ZN_CACHE_DRIVE_CHOICE");
  // What the headless dialog shows is written to the log.
  EXPECT_TRUE(LogContains(L"CacheDriveDialog: 游戏缓存目录 [C D] selected D 路径: D:\\Zarnoth\\ 剩余空间:  "));
}

}  // namespace
