#include "file_digest.h"

#include <sodium.h>

#include <fstream>

#include "publish_error.h"

// libsodium's SHA-256: the tool links it for signatures anyway, and a file is
// hashed once per publish, far faster than the archive is deflated.
FileDigest DigestOfFile(const std::filesystem::path& file) {
  if (sodium_init() < 0) throw PublishError("cannot start libsodium");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw PublishError("cannot read " + file.string());
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  FileDigest digest;
  std::string buffer(1 << 16, '\0');
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<size_t>(in.gcount());
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()), got);
    digest.size += got;
  }
  if (in.bad()) throw PublishError("cannot read " + file.string());
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, hash);
  digest.sha256.resize(2 * sizeof hash + 1);
  sodium_bin2hex(digest.sha256.data(), digest.sha256.size(), hash, sizeof hash);
  digest.sha256.pop_back();  // the terminator
  return digest;
}
