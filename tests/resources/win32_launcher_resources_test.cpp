// The resources of the built launch.exe, read from the file as Windows loads
// them (the program mapped as a resource module): every picture of type
// "PNG" by id, the icon group, the dialog templates and what they hold, the
// version and the manifest.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/module_resources.h"
#include "support/png_file.h"

#include "platform/win32/win32_headers.h"

namespace {

// The numeric resource types of the Windows SDK: RT_GROUP_ICON, RT_DIALOG, RT_VERSION and
// RT_MANIFEST.
constexpr std::uint16_t kIconGroupType = 14;
constexpr std::uint16_t kDialogType = 5;
constexpr std::uint16_t kVersionType = 16;
constexpr std::uint16_t kManifestType = 24;

// The web browser control's class id, which names the control in a template.
constexpr wchar_t kWebBrowserClass[] = L"{8856F961-340A-11D0-A96B-00C04FD705A2}";

// Predefined control classes of a template item, by atom.
constexpr std::uint16_t kButtonAtom = 0x0080;
constexpr std::uint16_t kStaticAtom = 0x0082;
constexpr std::uint16_t kComboBoxAtom = 0x0085;

class LauncherResourcesTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite; a failed load is recorded only as a null module and reported by
  // SetUp in every test.
  static void SetUpTestSuite() {
    const std::filesystem::path launcher = std::filesystem::path(ZN_BIN_DIR) / "launch.exe";
    // Together, the two flags map the file for reading its resources without running any of its
    // code.
    s_module = ::LoadLibraryExW(launcher.wstring().c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  }
  static void TearDownTestSuite() {
    if (s_module != nullptr) ::FreeLibrary(s_module);
    s_module = nullptr;
  }
  // Stops each test at once when the module is missing, so no resource lookup is made on a null
  // handle.
  void SetUp() override { ASSERT_NE(s_module, nullptr) << "launch.exe cannot be loaded, error " << ::GetLastError(); }

  static std::span<const std::uint8_t> Resource(int id, const wchar_t* type) {
    return os::FindModuleResource(s_module, id, type);
  }

  // Shared by all tests of the suite, from SetUpTestSuite to TearDownTestSuite.
  static HMODULE s_module;
};

HMODULE LauncherResourcesTest::s_module = nullptr;

// A reader of the extended dialog template (DLGTEMPLATEEX and its items).
class TemplateReader {
 public:
  // The span is not copied, so the bytes must outlive the reader.
  explicit TemplateReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

  // Reads two bytes in host order at the offset, or 0 past the end. The offset advances either
  // way, which is how an overrun later shows in Ok.
  std::uint16_t Word() {
    std::uint16_t value = 0;
    if (m_offset + 2 <= m_bytes.size()) std::memcpy(&value, m_bytes.data() + m_offset, 2);
    m_offset += 2;
    return value;
  }
  std::uint32_t Dword() {
    // The low word is read in its own statement because the order of two calls inside one
    // expression would be unspecified.
    const std::uint32_t low = Word();
    return low | (static_cast<std::uint32_t>(Word()) << 16);
  }
  // Coordinates and sizes in a template are signed 16-bit values.
  std::int16_t Short() { return static_cast<std::int16_t>(Word()); }
  std::wstring Text() {
    std::wstring text;
    // Stops at the terminating zero unit; past the end Word yields 0, which also ends the loop.
    for (std::uint16_t unit = Word(); unit != 0 && m_offset <= m_bytes.size(); unit = Word()) {
      text.push_back(static_cast<wchar_t>(unit));
    }
    return text;
  }
  // A name or an ordinal (0xFFFF then the number), as "#number" for an ordinal.
  std::wstring NameOrOrdinal() {
    // Peek does not move the offset, so Text can read a name from the same place. For example, the
    // units FFFF 0080 give "#128".
    if (Peek() == 0xFFFF) {
      Word();
      return L"#" + std::to_wstring(Word());
    }
    return Text();
  }
  // Rounds up to a multiple of four: offset 5 becomes 8, and offset 8 stays 8.
  void AlignDword() { m_offset = (m_offset + 3) & ~std::size_t{3}; }
  void Skip(std::size_t bytes) { m_offset += bytes; }
  // False once any read or skip has stepped past the last byte.
  bool Ok() const { return m_offset <= m_bytes.size(); }

 private:
  std::uint16_t Peek() const {
    std::uint16_t value = 0;
    if (m_offset + 2 <= m_bytes.size()) std::memcpy(&value, m_bytes.data() + m_offset, 2);
    return value;
  }

  std::span<const std::uint8_t> m_bytes;
  std::size_t m_offset = 0;
};

// One control of the template; m_class and m_title hold either text or "#number".
struct TemplateItem {
  std::uint32_t m_style = 0;
  int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  std::uint32_t m_id = 0;
  std::wstring m_class;
  std::wstring m_title;
};

struct DialogTemplate {
  std::uint32_t m_style = 0;
  std::uint32_t m_exStyle = 0;
  int m_width = 0, m_height = 0;
  std::wstring m_caption;
  int m_fontPoints = 0;
  std::wstring m_font;
  std::vector<TemplateItem> m_items;
};

std::optional<DialogTemplate> ParseTemplate(std::span<const std::uint8_t> bytes) {
  TemplateReader reader(bytes);
  // Version 1 followed by signature 0xFFFF marks the extended form, and a classic DLGTEMPLATE
  // fails here. The second word is not read when the first is wrong.
  if (reader.Word() != 1 || reader.Word() != 0xFFFF) return std::nullopt;  // DLGTEMPLATEEX only
  DialogTemplate dialog;
  reader.Dword();  // help id
  dialog.m_exStyle = reader.Dword();
  dialog.m_style = reader.Dword();
  // The number of items that follow the header.
  const std::uint16_t count = reader.Word();
  // The dialog's x and y, which the tests do not compare.
  reader.Short();
  reader.Short();
  dialog.m_width = reader.Short();
  dialog.m_height = reader.Short();
  reader.NameOrOrdinal();  // menu
  reader.NameOrOrdinal();  // class
  dialog.m_caption = reader.Text();
  // The font fields are present only when the style carries DS_SETFONT.
  if (dialog.m_style & DS_SETFONT) {
    dialog.m_fontPoints = reader.Word();
    reader.Word();  // weight
    // The italic flag and the character set are one byte each, read together as one word.
    reader.Word();  // italic and charset
    dialog.m_font = reader.Text();
  }
  // Stops early once the bytes run out, so a count larger than the data cannot read on.
  for (std::uint16_t i = 0; i < count && reader.Ok(); ++i) {
    // Every item starts on a four-byte boundary counted from the start of the template.
    reader.AlignDword();
    TemplateItem item;
    reader.Dword();  // help id
    reader.Dword();  // extended style
    item.m_style = reader.Dword();
    item.m_x = reader.Short();
    item.m_y = reader.Short();
    item.m_width = reader.Short();
    item.m_height = reader.Short();
    item.m_id = reader.Dword();
    item.m_class = reader.NameOrOrdinal();
    item.m_title = reader.NameOrOrdinal();
    // The first word is the size of the creation data, which is then skipped; a size of zero skips
    // nothing.
    reader.Skip(reader.Word());  // creation data
    dialog.m_items.push_back(item);
  }
  // Any overrun, in the header or in an item, rejects the whole template.
  if (!reader.Ok()) return std::nullopt;
  return dialog;
}

// The template's caption, size in dialog units and font.
void ExpectFrame(const DialogTemplate& dialog, const wchar_t* caption, int width, int height, const wchar_t* font,
                 int points) {
  EXPECT_EQ(dialog.m_caption, caption);
  EXPECT_EQ(dialog.m_width, width);
  EXPECT_EQ(dialog.m_height, height);
  EXPECT_EQ(dialog.m_font, font);
  EXPECT_EQ(dialog.m_fontPoints, points);
}

// Renders an atom the way NameOrOrdinal renders an ordinal: 0x0080 becomes "#128".
std::wstring Atom(std::uint16_t atom) { return L"#" + std::to_wstring(atom); }

// Returns the first item with the id, or null. When items share an id, as labels with 0xFFFFFFFF
// may, only the first is found.
const TemplateItem* Item(const DialogTemplate& dialog, std::uint32_t id) {
  for (const TemplateItem& item : dialog.m_items) {
    if (item.m_id == id) return &item;
  }
  return nullptr;
}

}  // namespace

TEST_F(LauncherResourcesTest, CarriesEveryPictureAsAPngResourceById) {
  const int ids[] = {160, 161, 162, 163, 164, 165, 186, 198, 199, 200, 207, 217, 218, 219, 220, 221, 222, 223};
  for (const int id : ids) {
    SCOPED_TRACE("PNG " + std::to_string(id));
    const std::span<const std::uint8_t> bytes = Resource(id, L"PNG");
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(testpng::DecodePngFile(bytes, "PNG " + std::to_string(id)).has_value());
  }
  const std::optional<testpng::DecodedPng> background =
      testpng::DecodePngFile(Resource(217, L"PNG"), "the main background");
  ASSERT_TRUE(background.has_value());
  EXPECT_EQ(background->m_width, 1221);
  EXPECT_EQ(background->m_height, 674);
  // Type names compare without letter case; an unknown id is no resource.
  EXPECT_FALSE(Resource(217, L"png").empty());
  EXPECT_TRUE(Resource(301, L"PNG").empty());
  EXPECT_EQ(::GetLastError(), 1814u);
}

TEST_F(LauncherResourcesTest, IconGroup128HoldsOne48PixelImage) {
  const std::span<const std::uint8_t> group = Resource(128, os::IntResourceType(kIconGroupType));
  // A six-byte header and at least one fourteen-byte entry.
  ASSERT_GE(group.size(), 6u + 14u);
  std::uint16_t count = 0;
  // The entry count sits after the reserved and type words, at offset 4.
  std::memcpy(&count, group.data() + 4, 2);
  EXPECT_EQ(count, 1);
  // The first entry's width and height bytes.
  EXPECT_EQ(group[6], 48);  // width
  EXPECT_EQ(group[7], 48);  // height
  // Shows that the group also resolves to an icon through the system's loader.
  HICON icon = ::LoadIconW(s_module, MAKEINTRESOURCEW(128));
  EXPECT_NE(icon, nullptr);
}

TEST_F(LauncherResourcesTest, CacheDriveDialogTemplate198) {
  const std::optional<DialogTemplate> dialog = ParseTemplate(Resource(198, os::IntResourceType(kDialogType)));
  ASSERT_TRUE(dialog.has_value());
  ExpectFrame(*dialog, L"游戏缓存目录", 176, 104, L"MS Shell Dlg", 8);
  EXPECT_TRUE(dialog->m_style & WS_POPUP);

  struct Expected {
    std::uint32_t m_id;
    std::uint16_t m_class;
    const wchar_t* m_title;
    int m_x, m_y, m_width, m_height;
  };
  const Expected items[] = {
      {IDOK, kButtonAtom, L"确定", 42, 73, 33, 14},
      {IDCANCEL, kButtonAtom, L"取消", 94, 74, 33, 14},
      {1026, kComboBoxAtom, L"", 96, 16, 24, 60},
      {0xFFFFFFFF, kStaticAtom, L"盘        符:", 54, 18, 42, 11},
      {1027, kStaticAtom, L"", 54, 36, 88, 11},
      {1028, kStaticAtom, L"", 54, 55, 88, 11},
  };
  // Together with the lookups below, the count rules out any extra item.
  ASSERT_EQ(dialog->m_items.size(), std::size(items));
  for (const Expected& want : items) {
    SCOPED_TRACE("item " + std::to_string(want.m_id));
    const TemplateItem* item = Item(*dialog, want.m_id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_class, Atom(want.m_class));
    EXPECT_EQ(item->m_title, want.m_title);
    EXPECT_EQ(item->m_x, want.m_x);
    EXPECT_EQ(item->m_y, want.m_y);
    EXPECT_EQ(item->m_width, want.m_width);
    EXPECT_EQ(item->m_height, want.m_height);
  }
  // The loop above already asserted that both items exist before these dereferences.
  EXPECT_TRUE(Item(*dialog, IDOK)->m_style & BS_DEFPUSHBUTTON);
  const std::uint32_t list = Item(*dialog, 1026)->m_style;
  // The low two bits hold the combo box kind. Masking tells CBS_DROPDOWN apart from
  // CBS_DROPDOWNLIST, whose value also contains its bit.
  EXPECT_EQ(list & 3u, static_cast<std::uint32_t>(CBS_DROPDOWN));
  EXPECT_TRUE(list & CBS_SORT);
  EXPECT_TRUE(list & WS_VSCROLL);
}

TEST_F(LauncherResourcesTest, WindowTemplates102To104) {
  const std::optional<DialogTemplate> main = ParseTemplate(Resource(102, os::IntResourceType(kDialogType)));
  ASSERT_TRUE(main.has_value());
  // All four frame bits are required; other style bits may be set or not.
  const std::uint32_t frame = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  EXPECT_EQ(main->m_style & frame, frame);
  EXPECT_TRUE(main->m_exStyle & WS_EX_APPWINDOW);
  // Only presence is checked for these controls, not their class or position.
  for (const std::uint32_t id : {1011u, 1013u, 1016u, 1017u, 1026u, 1027u, 1028u}) {
    EXPECT_NE(Item(*main, id), nullptr) << "control " << id << " of the main window";
  }

  const std::optional<DialogTemplate> companion = ParseTemplate(Resource(103, os::IntResourceType(kDialogType)));
  ASSERT_TRUE(companion.has_value());
  EXPECT_TRUE(companion->m_style & WS_POPUP);
  EXPECT_FALSE(companion->m_style & WS_CAPTION & ~WS_BORDER);
  ExpectFrame(*companion, L"", 306, 200, L"MS Sans Serif", 9);
  ASSERT_NE(Item(*companion, 1014), nullptr);
  // The browser is named by its class text, which NameOrOrdinal returns as a string.
  EXPECT_EQ(Item(*companion, 1014)->m_class, kWebBrowserClass);
  for (const std::uint32_t id : {1019u, 1021u, 1024u, 1025u, 1027u}) {
    ASSERT_NE(Item(*companion, id), nullptr) << "label " << id;
    EXPECT_EQ(Item(*companion, id)->m_class, Atom(kStaticAtom));
  }

  const std::optional<DialogTemplate> servers = ParseTemplate(Resource(104, os::IntResourceType(kDialogType)));
  ASSERT_TRUE(servers.has_value());
  ExpectFrame(*servers, L"Morvane-服务器选择", 515, 329, L"MS Shell Dlg", 8);
  const std::uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  EXPECT_EQ(servers->m_style & style, style);
  const TemplateItem* browser = Item(*servers, 1029);
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->m_class, kWebBrowserClass);
  EXPECT_EQ(browser->m_x, 7);
  EXPECT_EQ(browser->m_y, 7);
  EXPECT_EQ(browser->m_width, 501);
  EXPECT_EQ(browser->m_height, 315);
}

TEST_F(LauncherResourcesTest, VersionNamesTheBuildNumberAndTheManifestRunsAsInvoker) {
  const std::span<const std::uint8_t> version = Resource(1, os::IntResourceType(kVersionType));
  ASSERT_FALSE(version.empty());
  // VerQueryValueW wants a writable copy of the block.
  std::vector<std::uint8_t> block(version.begin(), version.end());
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root query yields the VS_FIXEDFILEINFO inside the copied block.
  ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // Passes only when the low word of dwFileVersionLS is zero and its high word is the build
  // number: a file version ending in 1234.0 gives a high word of 1234. Any other low word compares
  // 0 against the build number.
  EXPECT_EQ(LOWORD(fixed->dwFileVersionLS) == 0 ? HIWORD(fixed->dwFileVersionLS) : 0u,
            static_cast<unsigned>(ZN_TEST_BUILD_NUMBER));
  wchar_t* name = nullptr;
  // The string table keyed by language 0804 and code page 04b0.
  ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\StringFileInfo\\080404b0\\OriginalFilename",
                               reinterpret_cast<void**>(&name), &length));
  EXPECT_STREQ(name, L"launch.exe");

  // Manifest id 1. An absent manifest gives an empty span, and every search below then fails.
  const std::span<const std::uint8_t> manifest = Resource(1, os::IntResourceType(kManifestType));
  const std::string text(manifest.begin(), manifest.end());
  EXPECT_NE(text.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(text.find("version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(text.find("<dpiAware"), std::string::npos);
}
