/*
 * Tests GetMessage, which picks its language from the current agent, and GetMessageIn, which takes
 * a language explicitly. Both give an empty text when the language lacks the id.
 */
#include <gtest/gtest.h>

#include "config/message_table.h"
#include "support/launcher_test.h"

namespace {
class MessageTableTest : public LauncherTest {};
}  // namespace

TEST_F(MessageTableTest, EditionsGetTheirLanguage) {
  const struct {
    int agent;
    int id;
    const wchar_t* text;
  } cases[] = {
      {2, 10, L"登录器已经运行"},
      {8, 20, L"服务器状态验证失败！"},
      {201, 10, L"미니클라이언트가 실행중입니다."},
      {9, 11, L"업데이트를 진행중입니다."},
      {201, 20, L""},
      {2, 99, L""},
      {201, 99, L""},
      {2, 24, L"下载的游戏更新包已损坏：\n%s\n请稍后重试。"},
      {201, 24, L"다운로드한 게임 업데이트 파일이 손상되었습니다:\n%s\n잠시 후 다시 시도해 주십시오."},
      {2, -1, L""},
      {2, 14, L"这个目录是《%s》缓存文件目录哦^_^\r\n不要移动和删除这个目录的文件，不然会让游戏加载变慢哦。"},
      {12, 16, L"%s\n에서：%s\n 다운받습니다.오류번호：%d"},
  };
  // Korean agents such as 9, 12 and 201 get Korean text. An id the language lacks, like 20 for
  // Korean, or an unknown id gives an empty text.
  for (const auto& c : cases) {
    UseAgent(c.agent);
    EXPECT_EQ(GetMessage(c.id), c.text) << c.agent << "/" << c.id;
  }
}

TEST_F(MessageTableTest, ExplicitLanguageHasNoFallback) {
  EXPECT_EQ(GetMessageIn(5, kLanguageChinese), L"更新完毕");
  EXPECT_EQ(GetMessageIn(5, kLanguageKorean), L"업데이트가 완료되었습니다.");
  EXPECT_EQ(GetMessageIn(5, 1), L"");
  EXPECT_EQ(GetMessageIn(19, kLanguageKorean), L"");
  for (int id = 0; id <= 25; ++id) EXPECT_NE(GetMessageIn(id, kLanguageChinese), L"") << id;
  for (int id = 0; id <= 18; ++id) EXPECT_NE(GetMessageIn(id, kLanguageKorean), L"") << id;
  // Korean has ids 0 to 18 and 22 to 25, leaving 19 to 21 empty, while Chinese has every id from 0
  // to 25.
  for (int id = 22; id <= 25; ++id) EXPECT_NE(GetMessageIn(id, kLanguageKorean), L"") << id;
}

TEST_F(MessageTableTest, WithoutTheTableEveryTextIsEmpty) {
  // Dropping the fixture's message table makes every lookup empty.
  m_messages.reset();
  EXPECT_EQ(GetMessage(10), L"");
}
