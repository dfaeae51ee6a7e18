// Signed version files. The publisher signs each version file it makes with an
// Ed25519 key; the signature travels in the file as one more key of
// [VERSION], "Signature=", that launchers without this check ignore. The
// deployment profile names the public keys this build trusts
// (deploy::VERSION_SIGNING_KEYS, blank-separated): with none, signatures are
// not required; with one or more, a version file counts only when one of them
// verifies its signature.
//
// What a signature covers (the canonical text, UTF-8 bytes, "\n" line ends):
//
//   zarnoth-version-file-v1
//   role=launcher                     (launch.ini)  or  role=game  (zn.ini)
//   <key>=<value>                     one line per covered key of the role
//
// The covered keys are the ones the launcher acts on, written in ASCII lower
// case and sorted:
//   launcher: filename, launchversion, sha256, size
//   game:     filename, gameversion, sha256, size, text
// Each value is exactly what the launcher's profile reader gives for that key
// of [VERSION] (trimmed, one pair of quotes taken off, cut to 259 characters,
// empty when the key is missing), encoded as UTF-8. Other keys, and Signature
// itself, are not covered: a key the launcher reads in future needs a new
// first line ("...-v2") and a signature key of its own.
//
// The role line keeps a signed launch.ini from being served as a zn.ini.
// Keys and signatures are written as standard base64 with padding: a public
// key is 44 characters, a secret key (libsodium's 64 bytes: seed and public
// key) 88, a signature 88.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class VersionFileRole { Launcher, Game };

enum class SignatureCheck {
  NotRequired,  // the build trusts no key: the file is not examined
  Valid,        // one of the trusted keys verifies the signature
  Missing,      // keys are trusted but the file has no Signature value
  Invalid,      // the value is malformed or no trusted key verifies it
};

inline constexpr const wchar_t* kVersionSignatureKey = L"Signature";

// "NotRequired", "Valid", "Missing" or "Invalid", for log lines.
const wchar_t* SignatureCheckName(SignatureCheck check);

// The covered keys of a role as the publisher writes them (mixed case), in
// the order of the canonical text.
const std::vector<std::wstring>& SignedVersionKeys(VersionFileRole role);

// The canonical text of a role; `valueOf` gives the value of a covered key
// (as named by SignedVersionKeys) the way the profile reader would.
std::string CanonicalVersionText(VersionFileRole role,
                                 const std::function<std::wstring(const std::wstring& key)>& valueOf);
// The canonical text of a version file, its values read with the profile reader.
std::string CanonicalVersionTextOfFile(const std::wstring& path, VersionFileRole role);

struct SigningKeyPair {
  std::string publicKey;  // base64
  std::string secretKey;  // base64
};
// A fresh key pair; nothing when the library cannot start.
std::optional<SigningKeyPair> NewSigningKeyPair();
// The public key text of a secret key text; nothing when the text is not a
// well-formed secret key (its public half must match its seed).
std::optional<std::string> PublicKeyOfSecretKey(const std::string& secretKey);
// True when the text is a well-formed public key.
bool IsPublicKeyText(const std::string& publicKey);

// The Signature value of a canonical text; nothing for a malformed secret key.
std::optional<std::string> SignVersionText(const std::string& canonicalText, const std::string& secretKey);
// True when `signature` is a well-formed signature of the canonical text by `publicKey`.
bool VerifyVersionText(const std::string& canonicalText, const std::string& signature,
                       const std::string& publicKey);

// The public keys of the deployment profile (may be empty).
std::vector<std::string> DeployedSigningKeys();

// Checks the version file at `path` (a Windows path) against `publicKeys`:
// NotRequired when there are none, otherwise Valid, Missing or Invalid. A
// malformed key in the list verifies nothing.
SignatureCheck CheckVersionFileSignature(const std::wstring& path, VersionFileRole role,
                                         const std::vector<std::string>& publicKeys);
// The same against the deployment profile's keys. The caller accepts the file
// on NotRequired or Valid and refuses it otherwise, like a failed download.
SignatureCheck CheckVersionFileSignature(const std::wstring& path, VersionFileRole role);
