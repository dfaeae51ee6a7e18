// Version files signed with the repository's test-only key pair
// (deploy/test-keys/), the key the local deployment profile trusts: a test
// that writes a version file by hand wraps its text in SignedVersionFile so
// the launcher accepts it, as it accepts what "zn-publish --signing-key
// TestSigningKeyFile()" publishes.
#pragma once
#include <filesystem>
#include <string>

#include "config/version_signature.h"

// deploy/test-keys/zarnoth-test-only.secret.
std::filesystem::path TestSigningKeyFile();
// Its secret key text, and the public key that goes with it.
std::string TestSecretKey();
std::string TestPublicKey();

// `iniText` (ASCII or UTF-8 bytes) with a Signature line right after its
// [VERSION] line (or with "[VERSION]" and the line added at the end when it
// has none), signed over the values the launcher's reader finds in `iniText`
// for `role`. The line end of the [VERSION] line is kept.
std::string SignedVersionFile(const std::string& iniText, VersionFileRole role);
