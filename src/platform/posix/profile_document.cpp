/*
 * Parses a private-profile (INI) file into lines, answers lookups and applies edits, then writes
 * the file back. Parse detects the encoding from the byte-order mark and keeps each line's decoded
 * text together with its original bytes. Find and Set do not store any parsed structure: they call
 * Interpret on each line every time and use FindSection to find a section's range of lines.
 * Serialize copies unedited lines back byte for byte and encodes only the lines that were edited.
 * Every line then gets CRLF, so a file that is only read, or has one key changed, keeps the rest
 * of its bytes.
 */
#include "platform/posix/profile_document.h"

#include <cstdint>
#include <utility>

#include "platform/code_pages.h"
#include "platform/posix/case_fold.h"
#include "platform/posix/text_coding.h"

namespace os::posix {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeBom[] = "\xFF\xFE";
constexpr char kUtf16BeBom[] = "\xFE\xFF";

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

std::wstring Trim(const std::wstring& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::wstring TrimLeading(const std::wstring& text) {
  size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  return text.substr(begin);
}

// The callers of the Windows functions pass C strings: a NUL ends the text.
std::wstring CutAtNul(const std::wstring& text) { return text.substr(0, text.find(L'\0')); }

// A name as the lookup compares it.
std::wstring NormalizeName(const std::wstring& name) { return Trim(CutAtNul(name)); }

// What one line of the file is.
struct LineMeaning {
  enum class Kind { Blank, Header, Entry } kind = Kind::Blank;
  std::wstring name;                  // section or key name
  std::optional<std::wstring> value;  // entries: the text after '=', trimmed
  std::wstring untrimmedValue;        // entries: the same with trailing blanks kept
};

// A line whose trimmed text starts with '[' and contains ']' is a header, and any text after the
// ']' is ignored. For example, "  [Sec ] x" gives the header name "Sec". An entry without '=' gets
// its whole trimmed line as the name and no value.
LineMeaning Interpret(const std::wstring& line) {
  LineMeaning meaning;
  const std::wstring trimmed = Trim(line);
  if (trimmed.empty()) return meaning;
  if (trimmed.front() == L'[') {
    const size_t close = trimmed.find(L']');
    if (close != std::wstring::npos) {
      meaning.kind = LineMeaning::Kind::Header;
      meaning.name = NormalizeName(trimmed.substr(1, close - 1));
      return meaning;
    }
    // Without the closing bracket the line is an ordinary entry.
  }
  meaning.kind = LineMeaning::Kind::Entry;
  const size_t equals = trimmed.find(L'=');
  meaning.name = NormalizeName(trimmed.substr(0, equals));
  if (equals != std::wstring::npos) {
    meaning.value = CutAtNul(Trim(trimmed.substr(equals + 1)));
    // The '=' found in the untrimmed line is the same one, because the skipped leading blanks
    // contain none. Trailing blanks are kept so Set can compare this text with a new value, which
    // also keeps them.
    meaning.untrimmedValue = CutAtNul(TrimLeading(line.substr(line.find(L'=') + 1)));
  }
  return meaning;
}

// Line boundaries: CR LF, LF and a lone CR each end a line; the end of the
// data ends the last one. Returns [begin, end) ranges without the line ends.
template <typename Units>
std::vector<std::pair<size_t, size_t>> SplitLines(const Units& units) {
  std::vector<std::pair<size_t, size_t>> lines;
  size_t begin = 0;
  size_t i = 0;
  // For "a\r\nb\rc\n" this gives (0,1), (3,4) and (5,6). A final line end adds no empty line,
  // empty data gives no lines, and "\n\n" gives an empty range.
  while (i < units.size()) {
    if (units[i] == '\r' || units[i] == '\n') {
      lines.emplace_back(begin, i);
      if (units[i] == '\r' && i + 1 < units.size() && units[i + 1] == '\n') ++i;
      begin = ++i;
    } else {
      ++i;
    }
  }
  if (begin < units.size()) lines.emplace_back(begin, units.size());
  return lines;
}

bool StartsWith(const std::string& bytes, const char* prefix) {
  return bytes.rfind(prefix, 0) == 0;
}

}  // namespace

ProfileDocument ProfileDocument::Parse(const std::string& bytes) {
  ProfileDocument document;
  if (StartsWith(bytes, kUtf16LeBom) || StartsWith(bytes, kUtf16BeBom)) {
    const bool bigEndian = StartsWith(bytes, kUtf16BeBom);
    document.m_encoding = bigEndian ? Encoding::Utf16Be : Encoding::Utf16Le;
    constexpr size_t kBomSize = 2;
    // An odd last byte is not a character and is dropped.
    std::u16string units((bytes.size() - kBomSize) / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
      const auto first = static_cast<uint8_t>(bytes[kBomSize + 2 * i]);
      const auto second = static_cast<uint8_t>(bytes[kBomSize + 2 * i + 1]);
      // In little-endian order the second byte of each pair is the high one.
      units[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    for (const auto& [begin, end] : SplitLines(units)) {
      // The original bytes are the line's units without its line end, 2 bytes per unit, counted
      // after the mark.
      document.m_lines.push_back({DecodeUtf16(units, begin, end),
                                 bytes.substr(kBomSize + 2 * begin, 2 * (end - begin)), false});
    }
    return document;
  }
  const bool utf8Bom = StartsWith(bytes, kUtf8Bom);
  document.m_encoding = utf8Bom ? Encoding::Utf8WithBom : Encoding::Ansi;
  // The line ranges index into `body`, so the original bytes exclude the 3-byte mark.
  const std::string body = utf8Bom ? bytes.substr(3) : bytes;
  const uint32_t codePage = utf8Bom ? kCodePageUtf8 : kCodePageAnsi;
  for (const auto& [begin, end] : SplitLines(body)) {
    std::string original = body.substr(begin, end - begin);
    document.m_lines.push_back({MultiByteToWideChar(codePage, original), std::move(original), false});
  }
  return document;
}

// The range runs from the line after the first matching header up to the next header, or to the
// end of the file. Later headers with the same name are never reached, because the loop returns at
// the next header.
std::optional<ProfileDocument::SectionSpan> ProfileDocument::FindSection(
    const std::wstring& name) const {
  // The lines before the first header form a section without a name.
  std::optional<size_t> begin;
  if (name.empty()) begin = 0;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    const LineMeaning meaning = Interpret(m_lines[i].text);
    if (meaning.kind != LineMeaning::Kind::Header) continue;
    if (begin) return SectionSpan{*begin, i};
    if (EqualIgnoringCase(meaning.name, name)) begin = i + 1;
  }
  if (begin) return SectionSpan{*begin, m_lines.size()};
  return std::nullopt;
}

std::optional<std::wstring> ProfileDocument::Find(const std::wstring& section,
                                                  const std::wstring& key) const {
  // An entry without '=' yields no value here, so GetPrivateProfileStringW falls back to the
  // default.
  const std::optional<SectionSpan> span = FindSection(NormalizeName(section));
  if (!span) return std::nullopt;
  const std::wstring keyName = NormalizeName(key);
  for (size_t i = span->begin; i < span->end; ++i) {
    const LineMeaning meaning = Interpret(m_lines[i].text);
    // The first line with the name decides, even one without '='.
    if (meaning.kind == LineMeaning::Kind::Entry && EqualIgnoringCase(meaning.name, keyName)) {
      return meaning.value;
    }
  }
  return std::nullopt;
}

// Returns true only if the lines changed. A missing section is added at the end of the file with
// the entry. A missing key goes after the section's last non-blank line. For example, "[A]",
// "x=1", "", "[B]" gives the range {1,3} and an insert at 2, which keeps the blank line before
// "[B]". Only the first matching line is replaced or removed.
bool ProfileDocument::Set(const std::wstring& section, const std::wstring& key,
                          const std::optional<std::wstring>& value) {
  const std::wstring sectionName = NormalizeName(section);
  const std::wstring keyName = NormalizeName(key);
  // Leading blanks of a written value are dropped; trailing ones are kept.
  std::optional<std::wstring> newValue;
  if (value) newValue = TrimLeading(CutAtNul(*value));

  const std::optional<SectionSpan> span = FindSection(sectionName);
  if (!span) {
    if (!newValue) return false;
    m_lines.push_back(EditedLine(L"[" + sectionName + L"]"));
    m_lines.push_back(EditedLine(keyName + L"=" + *newValue));
    return true;
  }
  std::optional<size_t> lastContent;
  for (size_t i = span->begin; i < span->end; ++i) {
    const LineMeaning meaning = Interpret(m_lines[i].text);
    if (meaning.kind == LineMeaning::Kind::Blank) continue;
    lastContent = i;
    if (meaning.kind != LineMeaning::Kind::Entry || !EqualIgnoringCase(meaning.name, keyName)) {
      continue;
    }
    if (!newValue) {
      m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
    // An entry without '=' has no value, so it is rewritten with one.
    if (meaning.value && meaning.untrimmedValue == *newValue) return false;
    // The key keeps its existing spelling, trimmed, and later duplicate lines stay as they are.
    m_lines[i] = EditedLine(meaning.name + L"=" + *newValue);
    return true;
  }
  // Removing a key that is not there changes nothing.
  if (!newValue) return false;
  // A section with only blank lines gets the entry directly after its header.
  const size_t position = lastContent ? *lastContent + 1 : span->begin;
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(position),
                EditedLine(keyName + L"=" + *newValue));
  return true;
}

std::string ProfileDocument::Serialize() const {
  std::string bytes;
  switch (m_encoding) {
    case Encoding::Ansi: break;
    case Encoding::Utf8WithBom: bytes += kUtf8Bom; break;
    case Encoding::Utf16Le: bytes += kUtf16LeBom; break;
    case Encoding::Utf16Be: bytes += kUtf16BeBom; break;
  }
  // Original line ends, whether LF, CR or CRLF, are not kept, so every line is written with CRLF,
  // the last one included.
  const std::string lineEnd = Encode(L"\r\n");
  for (const Line& line : m_lines) {
    bytes += line.edited ? Encode(line.text) : line.originalBytes;
    bytes += lineEnd;
  }
  return bytes;
}

std::string ProfileDocument::Encode(const std::wstring& text) const {
  switch (m_encoding) {
    case Encoding::Utf16Le: return EncodeUtf16(text, false);
    case Encoding::Utf16Be: return EncodeUtf16(text, true);
    case Encoding::Utf8WithBom: return WideCharToMultiByte(kCodePageUtf8, text);
    case Encoding::Ansi: break;
  }
  return WideCharToMultiByte(kCodePageAnsi, text);
}

// No original bytes are kept, so Serialize encodes this line's text in the document's encoding.
ProfileDocument::Line ProfileDocument::EditedLine(std::wstring text) {
  return Line{std::move(text), {}, true};
}

}  // namespace os::posix
