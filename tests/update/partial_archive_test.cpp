// Which partial game archive stays for the next attempt: only the bytes of
// the archive the version file offers now.
#include "update/partial_archive.h"

#include <gtest/gtest.h>

// Each row changes one input from `kept` or from the key it was saved under, so a failing row
// points at the single check that decides. Only the first two rows may continue the download.
TEST(PartialArchiveTest, OnlyTheArchiveOfTheOfferedVersionAndHashStays) {
  const std::wstring key = GameArchiveResumeKey(L"1.0.1", L"2048", L"AB12");
  // The fourth field is the validator: the last row blanks only it and expects the partial bytes
  // to be dropped.
  const ResumeRecord kept{L"zn.zip", L"http://h/mini/zn.zip", key, "\"v1\""};
  const struct {
    const char* name;
    bool recordRead;
    ResumeRecord record;
    std::wstring archiveName;
    std::wstring key;
    bool stays;
  } cases[] = {
      {"the same archive", true, kept, L"zn.zip", key, true},
      {"the hash in other letter case", true, kept, L"zn.zip", GameArchiveResumeKey(L"1.0.1", L"2048", L"ab12"), true},
      {"no record", false, kept, L"zn.zip", key, false},
      {"a newer version", true, kept, L"zn.zip", GameArchiveResumeKey(L"1.0.2", L"2048", L"AB12"), false},
      {"another size", true, kept, L"zn.zip", GameArchiveResumeKey(L"1.0.1", L"2049", L"AB12"), false},
      {"another hash", true, kept, L"zn.zip", GameArchiveResumeKey(L"1.0.1", L"2048", L"AB13"), false},
      {"a hash no longer given", true, kept, L"zn.zip", GameArchiveResumeKey(L"1.0.1", L"2048", L""), false},
      {"another archive name", true, kept, L"zn2.zip", key, false},
      {"no validator", true, {kept.file, kept.url, kept.key, ""}, L"zn.zip", key, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The hash-case row expects hashes that differ only in letter case to give a key the check
    // accepts. An empty hash, as in the row for a hash no longer given, is refused.
    EXPECT_EQ(MayContinuePartialArchive(c.recordRead, c.record, c.archiveName, c.key), c.stays);
  }
}
