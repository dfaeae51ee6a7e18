/*
 * Builds the canonical text that a version file's signature covers, makes and checks Ed25519 keys,
 * and signs and verifies texts with libsodium. CheckVersionFileSignature reads the Signature
 * value. It rebuilds the canonical text from the [VERSION] keys through the same profile reader,
 * and reports Valid when any trusted key verifies the signature. Keys and signatures pass between
 * functions as base64 text. Each use decodes them with FromBase64, which refuses any text that is
 * not the single encoding of the exact byte count.
 */
#include "config/version_signature.h"

#include <sodium.h>

#include <algorithm>
#include <sstream>

#include "deploy_profile.h"
#include "platform/code_pages.h"
#include "platform/private_profile.h"

namespace {

constexpr const char* kDomainLine = "zarnoth-version-file-v1\n";
// What the launcher's ReadIniString reads: a 260-character buffer.
constexpr uint32_t kReaderBuffer = 260;

// sodium_init returns 1 when the library is already initialised and -1 on failure, so this check
// lets every function call it again safely.
bool StartLibrary() { return sodium_init() >= 0; }

std::string Base64(const unsigned char* bytes, size_t size) {
  std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
  // For a 32-byte public key, ENCODED_LEN is 45, and 44 characters remain after this.
  text.resize(text.size() - 1);  // the terminator
  return text;
}

// Exactly `size` bytes in canonical base64 (the one text that encodes them),
// or nothing.
std::optional<std::vector<unsigned char>> FromBase64(const std::string& text, size_t size) {
  std::vector<unsigned char> bytes(size);
  size_t decoded = 0;
  const char* end = nullptr;
  // The decode must consume the whole text, because `end` has to reach its end. It must fill all
  // `size` bytes. The re-encoding comparison then refuses any other spelling of the same bytes,
  // such as different padding bits.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &decoded, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      decoded != size || end != text.data() + text.size() || Base64(bytes.data(), size) != text) {
    return std::nullopt;
  }
  return bytes;
}

std::string AsciiLower(const std::wstring& key) {
  std::string lower;
  for (const wchar_t ch : key) {
    // Only A to Z are lowered, and other characters are narrowed by a plain cast. It is only ever
    // given the ASCII names from SignedVersionKeys.
    lower.push_back(static_cast<char>(ch >= L'A' && ch <= L'Z' ? ch - L'A' + L'a' : ch));
  }
  return lower;
}

}  // namespace

const wchar_t* SignatureCheckName(SignatureCheck check) {
  switch (check) {
    case SignatureCheck::NotRequired: return L"NotRequired";
    case SignatureCheck::Valid: return L"Valid";
    case SignatureCheck::Missing: return L"Missing";
    case SignatureCheck::Invalid: return L"Invalid";
  }
  // This is reached only for a value outside the enum.
  return L"Invalid";
}

const std::vector<std::wstring>& SignedVersionKeys(VersionFileRole role) {
  // Sorted by their lower-case spelling, the order of the canonical text.
  static const std::vector<std::wstring> launcher = {L"FileName", L"LaunchVersion", L"Sha256", L"Size"};
  static const std::vector<std::wstring> game = {L"FileName", L"GameVersion", L"Sha256", L"Size", L"Text"};
  return role == VersionFileRole::Launcher ? launcher : game;
}

std::string CanonicalVersionText(VersionFileRole role,
                                 const std::function<std::wstring(const std::wstring& key)>& valueOf) {
  std::string text = kDomainLine;
  text += role == VersionFileRole::Launcher ? "role=launcher\n" : "role=game\n";
  for (const std::wstring& key : SignedVersionKeys(role)) {
    // The key "LaunchVersion" with the value "1.2" becomes the line "launchversion=1.2\n" after
    // the two fixed lines.
    text += AsciiLower(key) + "=" + os::WideCharToMultiByte(os::kCodePageUtf8, valueOf(key)) + "\n";
  }
  return text;
}

std::string CanonicalVersionTextOfFile(const std::wstring& path, VersionFileRole role) {
  return CanonicalVersionText(role, [&](const std::wstring& key) {
    std::wstring value;
    // A missing key reads as "" and still gets its line, for example "size=\n". An absent value is
    // covered just like a present one.
    os::GetPrivateProfileStringW(L"VERSION", key, L"", value, kReaderBuffer, path);
    return value;
  });
}

std::optional<SigningKeyPair> NewSigningKeyPair() {
  if (!StartLibrary()) return std::nullopt;
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
  // The 64-byte secret key becomes 88 base64 characters. The raw bytes are wiped once they are
  // encoded.
  crypto_sign_keypair(publicKey, secretKey);
  SigningKeyPair pair{Base64(publicKey, sizeof publicKey), Base64(secretKey, sizeof secretKey)};
  sodium_memzero(secretKey, sizeof secretKey);
  return pair;
}

std::optional<std::string> PublicKeyOfSecretKey(const std::string& secretKey) {
  if (!StartLibrary()) return std::nullopt;
  auto secret = FromBase64(secretKey, crypto_sign_SECRETKEYBYTES);
  if (!secret) return std::nullopt;
  // The secret key is the seed followed by the public key: both halves must agree.
  unsigned char seed[crypto_sign_SEEDBYTES];
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char derived[crypto_sign_SECRETKEYBYTES];
  crypto_sign_ed25519_sk_to_seed(seed, secret->data());
  // Deriving the key pair again from the seed, and comparing all 64 bytes, refuses a secret whose
  // public half was changed. sodium_memcmp takes the same time wherever the bytes differ.
  crypto_sign_seed_keypair(publicKey, derived, seed);
  const bool matches = sodium_memcmp(derived, secret->data(), sizeof derived) == 0;
  sodium_memzero(seed, sizeof seed);
  sodium_memzero(derived, sizeof derived);
  // The decoded secret is wiped whether or not it matched.
  sodium_memzero(secret->data(), secret->size());
  if (!matches) return std::nullopt;
  return Base64(publicKey, sizeof publicKey);
}

bool IsPublicKeyText(const std::string& publicKey) {
  return StartLibrary() && FromBase64(publicKey, crypto_sign_PUBLICKEYBYTES).has_value();
}

std::optional<std::string> SignVersionText(const std::string& canonicalText, const std::string& secretKey) {
  // The key is validated first. The second decode below then decodes the same text and cannot
  // fail, which is why `secret` is used without a check.
  if (!PublicKeyOfSecretKey(secretKey)) return std::nullopt;
  auto secret = FromBase64(secretKey, crypto_sign_SECRETKEYBYTES);
  unsigned char signature[crypto_sign_BYTES];
  // The signature covers exactly these bytes, so any change to a value, to the key order or to the
  // line ends makes verification fail.
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(canonicalText.data()),
                       canonicalText.size(), secret->data());
  sodium_memzero(secret->data(), secret->size());
  return Base64(signature, sizeof signature);
}

bool VerifyVersionText(const std::string& canonicalText, const std::string& signature,
                       const std::string& publicKey) {
  if (!StartLibrary()) return false;
  const auto signatureBytes = FromBase64(signature, crypto_sign_BYTES);
  const auto publicKeyBytes = FromBase64(publicKey, crypto_sign_PUBLICKEYBYTES);
  // A malformed signature or key only gives false, and the check stops before verifying.
  return signatureBytes && publicKeyBytes &&
         crypto_sign_verify_detached(signatureBytes->data(),
                                     reinterpret_cast<const unsigned char*>(canonicalText.data()),
                                     canonicalText.size(), publicKeyBytes->data()) == 0;
}

std::vector<std::string> DeployedSigningKeys() {
  std::vector<std::string> keys;
  // The wide profile text is converted to UTF-8 and split at whitespace: "K1 K2" gives two keys,
  // and a blank profile gives none.
  std::istringstream words(os::WideCharToMultiByte(os::kCodePageUtf8, deploy::VERSION_SIGNING_KEYS));
  for (std::string key; words >> key;) keys.push_back(key);
  return keys;
}

SignatureCheck CheckVersionFileSignature(const std::wstring& path, VersionFileRole role,
                                         const std::vector<std::string>& publicKeys) {
  // With no keys, the file is not opened at all.
  if (publicKeys.empty()) return SignatureCheck::NotRequired;
  std::wstring signature;
  os::GetPrivateProfileStringW(L"VERSION", kVersionSignatureKey, L"", signature, kReaderBuffer, path);
  // A key that is absent and a key that is present but blank both count as Missing, not Invalid.
  if (signature.empty()) return SignatureCheck::Missing;
  const std::string canonicalText = CanonicalVersionTextOfFile(path, role);
  const std::string signatureText = os::WideCharToMultiByte(os::kCodePageUtf8, signature);
  // any_of stops at the first key that verifies. A malformed key just verifies nothing, so the
  // remaining keys are still tried.
  const bool verified = std::any_of(publicKeys.begin(), publicKeys.end(), [&](const std::string& key) {
    return VerifyVersionText(canonicalText, signatureText, key);
  });
  return verified ? SignatureCheck::Valid : SignatureCheck::Invalid;
}

SignatureCheck CheckVersionFileSignature(const std::wstring& path, VersionFileRole role) {
  // The profile's keys are read again on each call.
  return CheckVersionFileSignature(path, role, DeployedSigningKeys());
}
