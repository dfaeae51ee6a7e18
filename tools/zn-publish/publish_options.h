// What zn-publish is asked to do, checked completely before anything is
// written: every later failure is an I/O failure.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct PublishOptions {
  std::filesystem::path game;      // folder whose files become the archive
  std::filesystem::path launcher;  // the launcher executable to offer
  std::filesystem::path out;       // the update server folder to fill
  std::string agentKey = "vexa";
  std::string launcherVersion = "2054";
  std::string gameVersion = "1.0.0";
  std::string text;  // shown to the player; the game version unless given
  std::string archiveName = "zn.zip";
  std::string launcherName = "launch.exe";
  // The demo login page goes to <siteRoot>/login/<agentKey>.html.
  bool withLoginPage = false;
  std::filesystem::path siteRoot;  // the out folder unless given
  // With --signing-key: the secret key text; each version file is signed.
  std::optional<std::string> secretKey;
  // With --new-key: make a key pair with this prefix, publish nothing.
  std::filesystem::path newKeyPrefix;
};

// Parses and checks the arguments (without the program name). On failure
// returns nothing and puts a one-line reason into `error`.
std::optional<PublishOptions> ParsePublishOptions(const std::vector<std::string>& arguments,
                                                  std::string& error);

extern const char* const kPublishUsage;
