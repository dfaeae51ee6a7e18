/*
 * Holds the player-facing texts, each tagged with a language and a message id, and looks them up
 * by scanning the list. GetMessage picks the language from IsKoreanAgent, GetMessageIn goes
 * through the process-wide MessageTable singleton, and Find walks the entries in the order written
 * here. A missing table, id or language gives an empty text rather than the other language's text,
 * so callers get an empty string in those cases.
 */
#include "config/message_table.h"

#include "config/agent_table.h"

// Find returns the first match, so if an id and language pair were listed twice the earlier text
// would win. Ids 19, 20 and 21 have only Chinese entries, so a Korean agent asking for them gets
// an empty text. The texts with %s and %d are format strings that callers fill in. Each Korean
// text keeps its Chinese text's order of placeholders: id 16 takes two texts and then a number,
// and id 22 takes three texts.
MessageTable::MessageTable()
    : m_entries{
          {kLanguageChinese, 0, L"更新失败！请从官网重新下载微端。"},
          {kLanguageChinese, 1, L"正在更新,请更新完后再操作！"},
          {kLanguageChinese, 2, L"拼了老命在加载...（如果卡住了，您就重新启动我再试一下）"},
          {kLanguageChinese, 3, L"正在检测微端版本号"},
          {kLanguageChinese, 4, L"正在下载最新登录器"},
          {kLanguageChinese, 5, L"更新完毕"},
          {kLanguageChinese, 6, L"正在下载最新更新包"},
          {kLanguageChinese, 7, L"正在更新，请稍后"},
          {kLanguageChinese, 8, L"校验登录器版本号失败，将运行旧版本"},
          {kLanguageChinese, 9, L"游戏需要更新，请先关闭游戏，是否关闭？"},
          {kLanguageChinese, 10, L"登录器已经运行"},
          {kLanguageChinese, 11, L"游戏正在更新，请稍后再试"},
          {kLanguageChinese, 12, L"当前版本号："},
          {kLanguageChinese, 13, L"《%s》缓存目录.txt"},
          {kLanguageChinese, 14,
           L"这个目录是《%s》缓存文件目录哦^_^\r\n不要移动和删除这个目录的文件，不然会让游戏加载变慢哦。"},
          {kLanguageChinese, 15, L"文件下载失败"},
          {kLanguageChinese, 16, L"从%s\n下载到：%s\n错误码：%d"},
          {kLanguageChinese, 17, L"下载速度:"},
          {kLanguageChinese, 18, L"剩余时间"},
          {kLanguageChinese, 19, L"与大厅断开连接，请重新登录！"},
          {kLanguageChinese, 20, L"服务器状态验证失败！"},
          {kLanguageChinese, 21, L"服务器正在维护，请稍后再试！"},
          // The causes an update can now name instead of a plain download failure.
          {kLanguageChinese, 22, L"磁盘空间不足，无法更新：%s 盘需要 %s，只有 %s 可用。\n请清理磁盘后重试。"},
          {kLanguageChinese, 23, L"文件正在被其他程序使用，无法更新：\n%s\n请关闭该程序后重试。"},
          {kLanguageChinese, 24, L"下载的游戏更新包已损坏：\n%s\n请稍后重试。"},
          {kLanguageChinese, 25, L"移动游戏目录失败，游戏文件仍保留在原目录：%s"},
          {kLanguageKorean, 0, L"업데이트 실패! 미니클라를 삭제 후 재설치하여 주시기 바랍니다."},
          {kLanguageKorean, 1, L"업데이트를 진행중입니다."},
          {kLanguageKorean, 2, L"로딩중입니다. (장시간 진행이 없을 경우에는 재실행하여 주시기 바랍니다."},
          {kLanguageKorean, 3, L"버전을 확인하고 있습니다."},
          {kLanguageKorean, 4, L"최신 데이터를 다운로드하고 있습니다."},
          {kLanguageKorean, 5, L"업데이트가 완료되었습니다."},
          {kLanguageKorean, 6, L"패치 데이터를 다운로드하고 있습니다. 잠시만 기다려주세요."},
          {kLanguageKorean, 7, L"업데이트 진행중! 잠시만 기다려주세요."},
          {kLanguageKorean, 8, L"버전 확인을 실패하였습니다."},
          {kLanguageKorean, 9, L"업데이트가 필요합니다. 게임을 종료하시겠습니까?"},
          {kLanguageKorean, 10, L"미니클라이언트가 실행중입니다."},
          {kLanguageKorean, 11, L"업데이트를 진행중입니다."},
          {kLanguageKorean, 12, L"현재 버전:"},
          {kLanguageKorean, 13, L"《%s》캐시목록.txt"},
          {kLanguageKorean, 14,
           L"이 폴더는《%s》캐시파일이 저장되어있습니다^_^\r\n이동 혹은 삭제하면 게임 로딩시간이 길어질수 있습니다."},
          {kLanguageKorean, 15, L"다운로드 실패"},
          {kLanguageKorean, 16, L"%s\n에서：%s\n 다운받습니다.오류번호：%d"},
          {kLanguageKorean, 17, L"다운로드 속도:"},
          {kLanguageKorean, 18, L"남은시간"},
          {kLanguageKorean, 22, L"디스크 공간이 부족하여 업데이트할 수 없습니다: %s 드라이브에 %s 필요, 사용 가능 %s.\n공간을 확보한 후 다시 시도해 주십시오."},
          {kLanguageKorean, 23, L"다른 프로그램이 파일을 사용 중이어서 업데이트할 수 없습니다:\n%s\n그 프로그램을 종료한 후 다시 시도해 주십시오."},
          {kLanguageKorean, 24, L"다운로드한 게임 업데이트 파일이 손상되었습니다:\n%s\n잠시 후 다시 시도해 주십시오."},
          {kLanguageKorean, 25, L"게임 폴더를 이동하지 못했습니다. 게임 파일은 원래 폴더에 그대로 있습니다: %s"},
      } {}

// A plain linear scan with no index. Its cost grows with the list, and the list is built once, by
// the constructor.
std::wstring MessageTable::Find(int id, int language) const {
  for (const Entry& entry : m_entries) {
    if (entry.id == id && entry.language == language) return entry.text;
  }
  // There is no fallback: Find(20, kLanguageKorean) comes here and returns an empty text, even
  // though a Chinese entry 20 exists.
  return std::wstring();
}

std::wstring GetMessageIn(int id, int language) {
  // The null check turns an absent table into the same empty text that a missing entry gives.
  const MessageTable* table = MessageTable::getSingletonPtr();
  return table != nullptr ? table->Find(id, language) : std::wstring();
}

std::wstring GetMessage(int id) {
  // Only the Korean agent maps to language 9. Every other agent reads language 0.
  return GetMessageIn(id, IsKoreanAgent() ? kLanguageKorean : kLanguageChinese);
}
