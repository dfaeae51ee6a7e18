// SHA-256 through the system's CNG (bcrypt.dll). The algorithm provider is
// opened once for the process; each hash object is made from it.
#include "platform/hashing.h"

#include <cstdlib>

#include "platform/win32/win32_headers.h"
#include <bcrypt.h>

namespace os {

struct Sha256Hash::State {
  BCRYPT_HASH_HANDLE hash = nullptr;
};

namespace {

BCRYPT_ALG_HANDLE Provider() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) std::abort();
    return opened;
  }();
  return provider;
}

BCRYPT_HASH_HANDLE NewHashOrDie() {
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (!BCRYPT_SUCCESS(::BCryptCreateHash(Provider(), &hash, nullptr, 0, nullptr, 0, 0))) std::abort();
  return hash;
}

}  // namespace

Sha256Hash::Sha256Hash() : m_state(std::make_unique<State>()) { m_state->hash = NewHashOrDie(); }

Sha256Hash::~Sha256Hash() { ::BCryptDestroyHash(m_state->hash); }

void Sha256Hash::Update(const void* data, size_t size) {
  // BCryptHashData takes a non-const pointer but only reads through it.
  auto* bytes = static_cast<PUCHAR>(const_cast<void*>(data));
  while (size != 0) {
    const ULONG piece = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
    ::BCryptHashData(m_state->hash, bytes, piece, 0);
    bytes += piece;
    size -= piece;
  }
}

Sha256Digest Sha256Hash::Final() {
  Sha256Digest digest{};
  ::BCryptFinishHash(m_state->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  Reset();
  return digest;
}

// A finished or abandoned hash object cannot take more bytes: a new one starts.
void Sha256Hash::Reset() {
  ::BCryptDestroyHash(m_state->hash);
  m_state->hash = NewHashOrDie();
}

}  // namespace os
