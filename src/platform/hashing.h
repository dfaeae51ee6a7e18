// SHA-256 computed piece by piece, as the bytes of a file arrive (the
// system's hashing service: BCryptCreateHash / BCryptHashData /
// BCryptFinishHash on Windows, libcrypto's EVP digests on posix).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace os {

inline constexpr size_t kSha256Bytes = 32;
using Sha256Digest = std::array<uint8_t, kSha256Bytes>;

// One running hash. Not shared between threads: the thread that feeds it
// also finishes it.
class Sha256Hash {
 public:
  // A fresh hash of no bytes. The service is always available; a backend
  // that cannot create its hash object ends the process (out of memory).
  Sha256Hash();
  ~Sha256Hash();
  Sha256Hash(const Sha256Hash&) = delete;
  Sha256Hash& operator=(const Sha256Hash&) = delete;

  // Adds `size` bytes to the hashed message.
  void Update(const void* data, size_t size);
  // The digest of every byte added since construction or the last Reset;
  // the hash then starts again from no bytes.
  Sha256Digest Final();
  // Forgets the bytes added so far.
  void Reset();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// Lower-case hexadecimal text of bytes ("ba7816bf...").
std::wstring ToLowerHex(const uint8_t* bytes, size_t size);
inline std::wstring ToLowerHex(const Sha256Digest& digest) { return ToLowerHex(digest.data(), digest.size()); }
// The lower-case hexadecimal SHA-256 of a whole message held in memory.
std::wstring Sha256Hex(std::string_view message);

}  // namespace os
