/*
 * Signs a version file's text in three steps. The launcher's own reader turns the text into
 * canonical text through a scratch file, the test secret key signs that, and the signature line is
 * spliced in under the [VERSION] header.
 */
#include "support/signed_version_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/code_pages.h"
#include "support/temp_drive_root.h"
#ifndef _WIN32
#include "platform/posix/native_paths.h"
#endif

namespace fs = std::filesystem;

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  const size_t last = text.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

bool IsVersionHeader(const std::string& line) {
  std::string name = Trimmed(line);
  // Upper-cased and trimmed, so the header matches in any case and with surrounding spaces.
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return name == "[VERSION]";
}

// The canonical text of `iniText` as the launcher would read it from a file.
std::string CanonicalTextOf(const std::string& iniText, VersionFileRole role) {
  const fs::path file = UniqueTempPath("zn-signed-version", ".ini");
  WriteFileBytes(file, iniText);
#ifdef _WIN32
  const std::wstring windowsPath = file.wstring();  // the machine's own path is the Windows path
#else
  // The reader takes Windows paths, so the scratch file's posix path is mapped back to one.
  const std::wstring windowsPath = os::posix::FromNativePath(file.string());
#endif
  const std::string text = CanonicalVersionTextOfFile(windowsPath, role);
  fs::remove(file);
  return text;
}

}  // namespace

fs::path TestSigningKeyFile() { return ZN_TEST_SIGNING_KEY; }

std::string TestSecretKey() { return Trimmed(ReadFileBytes(TestSigningKeyFile())); }

std::string TestPublicKey() { return PublicKeyOfSecretKey(TestSecretKey()).value_or(""); }

std::string SignedVersionFile(const std::string& iniText, VersionFileRole role) {
  // The signature covers the text as given, without the line added below.
  const auto signature = SignVersionText(CanonicalTextOf(iniText, role), TestSecretKey());
  if (!signature) {
    ADD_FAILURE() << "no secret key in " << TestSigningKeyFile();
    // Without a key the test fails and gets back its text unsigned.
    return iniText;
  }
  const std::string key = os::WideCharToMultiByte(os::kCodePageUtf8, kVersionSignatureKey);
  for (size_t at = 0; at < iniText.size();) {
    const size_t lineEnd = iniText.find('\n', at);
    const size_t next = lineEnd == std::string::npos ? iniText.size() : lineEnd + 1;
    const std::string line = iniText.substr(at, next - at);
    if (IsVersionHeader(line)) {
      const std::string ending = line.ends_with("\r\n") ? "\r\n" : "\n";
      // A header on the last line with no newline gets one first: "[VERSION]" at the end becomes
      // "[VERSION]\n", followed by the key line and "\n".
      return iniText.substr(0, next) + (lineEnd == std::string::npos ? ending : "") + key + "=" +
             *signature + ending + iniText.substr(next);
    }
    at = next;
  }
  // A missing header is appended on a line of its own. A CRLF comes before it only when the text
  // does not already end with a newline.
  const std::string separator = iniText.empty() || iniText.ends_with("\n") ? "" : "\r\n";
  return iniText + separator + "[VERSION]\r\n" + key + "=" + *signature + "\r\n";
}
