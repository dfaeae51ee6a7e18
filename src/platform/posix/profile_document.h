// A private-profile (INI) file held as lines of text. Untouched lines keep
// their original bytes so that a write changes only the line it is about; the
// file's encoding (ANSI, UTF-8 with BOM, UTF-16 with BOM) is kept, and every
// line ends with CR LF when the file is written back.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace os::posix {

class ProfileDocument {
 public:
  // Any bytes are accepted; an empty input is a new ANSI file.
  static ProfileDocument Parse(const std::string& bytes);

  // The value of `key` in the first section named `section` (later sections
  // of the same name are never searched): the text after '=', trimmed and cut
  // at a NUL, with its quotes still on. nullopt when the key is missing or its
  // line has no '='.
  std::optional<std::wstring> Find(const std::wstring& section, const std::wstring& key) const;

  // Sets the key (nullopt deletes it). An existing key keeps its spelling; a
  // new key goes after the last non-blank line of its section; a new section
  // goes at the end. Returns false when the document is unchanged.
  bool Set(const std::wstring& section, const std::wstring& key,
           const std::optional<std::wstring>& value);

  std::string Serialize() const;

 private:
  enum class Encoding { Ansi, Utf8WithBom, Utf16Le, Utf16Be };

  struct Line {
    std::wstring text;
    std::string originalBytes;  // without the line end
    bool edited = false;        // written from `text` instead of `originalBytes`
  };

  struct SectionSpan {
    size_t begin;  // first line after the header (0 for the lines before any header)
    size_t end;    // the next header, or the end of the file
  };

  std::optional<SectionSpan> FindSection(const std::wstring& name) const;
  std::string Encode(const std::wstring& text) const;
  static Line EditedLine(std::wstring text);

  Encoding m_encoding = Encoding::Ansi;
  std::vector<Line> m_lines;
};

}  // namespace os::posix
