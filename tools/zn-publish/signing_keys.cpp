/*
 * Creates and reads the publisher's key files. WriteNewSigningKeyPair gets a pair from
 * NewSigningKeyPair and writes the secret file first, then the public file. If the public file
 * fails, it removes the secret file, so a failed call leaves neither file behind.
 * ReadSecretKeyFile trims blanks and line ends from the file's text. It accepts the result only
 * when PublicKeyOfSecretKey succeeds on it.
 */
#include "signing_keys.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "config/version_signature.h"
#include "publish_error.h"

namespace fs = std::filesystem;

namespace {

// Creates `file` (never over an existing one) holding `line` and a line end.
void WriteNewFile(const fs::path& file, const std::string& line, mode_t mode) {
  // O_EXCL makes the open fail when anything already has this name, so an existing key is never
  // overwritten. `mode` takes effect only on creation and is reduced by the umask.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) throw PublishError("cannot create " + file.string() + ": " + std::strerror(errno));
  const std::string text = line + "\n";
  // A short write counts as failure; it is not retried.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    std::error_code ignored;
    // Removed so a partly written file is not left behind, where it would look like a key.
    fs::remove(file, ignored);
    throw PublishError("cannot write " + file.string());
  }
}

fs::path WithSuffix(const fs::path& prefix, const char* suffix) {
  fs::path file = prefix;
  file += suffix;
  return file;
}

}  // namespace

fs::path PublicKeyFile(const fs::path& prefix) { return WithSuffix(prefix, ".public"); }
fs::path SecretKeyFile(const fs::path& prefix) { return WithSuffix(prefix, ".secret"); }

std::string WriteNewSigningKeyPair(const fs::path& prefix) {
  const auto pair = NewSigningKeyPair();
  if (!pair) throw PublishError("cannot start libsodium");
  // The secret file is written first, with owner-only permissions.
  WriteNewFile(SecretKeyFile(prefix), pair->secretKey, 0600);
  try {
    WriteNewFile(PublicKeyFile(prefix), pair->publicKey, 0644);
  } catch (const PublishError&) {
    std::error_code ignored;
    // Without this removal, a retry with the same prefix would fail on the leftover secret file,
    // because of O_EXCL.
    fs::remove(SecretKeyFile(prefix), ignored);
    throw;
  }
  return pair->publicKey;
}

std::optional<std::string> ReadSecretKeyFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (!in || !(text << in.rdbuf())) return std::nullopt;
  std::string key = text.str();
  const size_t first = key.find_first_not_of(" \t\r\n");
  const size_t last = key.find_last_not_of(" \t\r\n");
  // Example: "  abc\r\n" gives first=2 and last=4, so the key is "abc".
  key = first == std::string::npos ? "" : key.substr(first, last - first + 1);
  // Deriving the public key checks the text, so a damaged file yields nothing rather than a key
  // that only fails later.
  if (!PublicKeyOfSecretKey(key)) return std::nullopt;
  return key;
}
