// The publisher's Ed25519 key files, as `zn-publish --new-key PREFIX` writes
// them: PREFIX.public and PREFIX.secret, each one line of standard base64
// (see config/version_signature.h). The public line goes into the deployment
// profile's VERSION_SIGNING_KEYS; the secret file stays with the publisher.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

// Writes a fresh pair; the secret file is readable by its owner only. Never
// replaces an existing file. Throws PublishError on failure; returns the
// public key text.
std::string WriteNewSigningKeyPair(const std::filesystem::path& prefix);

// The secret key text of a key file (surrounding blanks and line ends
// ignored); nothing when the file cannot be read or holds no secret key.
std::optional<std::string> ReadSecretKeyFile(const std::filesystem::path& file);

// PREFIX.public and PREFIX.secret.
std::filesystem::path PublicKeyFile(const std::filesystem::path& prefix);
std::filesystem::path SecretKeyFile(const std::filesystem::path& prefix);
