// The player-facing texts, by message id, in Chinese (language 0) and Korean
// (language 9). Korean editions get Korean; every other edition Chinese.
#pragma once
#include <string>
#include <vector>

#include "common/singleton.h"

inline constexpr int kLanguageChinese = 0;
inline constexpr int kLanguageKorean = 9;

class MessageTable : public Singleton<MessageTable> {
 public:
  struct Entry {
    int language;
    int id;
    std::wstring text;
  };

  MessageTable();
  // The text of the first entry with this id and language; empty if none.
  std::wstring Find(int id, int language) const;

 private:
  std::vector<Entry> m_entries;
};

// The text in the agent's language; empty when there is no entry (or no table).
std::wstring GetMessage(int id);
std::wstring GetMessageIn(int id, int language);
