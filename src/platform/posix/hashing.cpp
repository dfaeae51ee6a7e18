#include "platform/hashing.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace os {

// libcrypto picks the processor's SHA instructions where there are some.
struct Sha256Hash::State {
  EVP_MD_CTX* context = nullptr;
};

namespace {

void StartOrDie(EVP_MD_CTX* context) {
  if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) std::abort();
}

}  // namespace

Sha256Hash::Sha256Hash() : m_state(std::make_unique<State>()) {
  m_state->context = EVP_MD_CTX_new();
  StartOrDie(m_state->context);
}

Sha256Hash::~Sha256Hash() { EVP_MD_CTX_free(m_state->context); }

void Sha256Hash::Update(const void* data, size_t size) {
  if (size != 0) EVP_DigestUpdate(m_state->context, data, size);
}

Sha256Digest Sha256Hash::Final() {
  Sha256Digest digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(m_state->context, digest.data(), &length);
  StartOrDie(m_state->context);
  return digest;
}

void Sha256Hash::Reset() { StartOrDie(m_state->context); }

}  // namespace os
