/*
 * Turns the raw arguments into PublishOptions in three stages. ParseOptions checks the syntax
 * against the table of known options. ParsePublishOptions fills in defaults, normalises the paths
 * and reads the signing key. CheckOptions then validates the filesystem and every name and
 * version. --new-key takes a separate path through NewKeyOptions and skips the rest, and every
 * failure comes back as one line of text in error rather than as an exception.
 */
#include "publish_options.h"

#include <algorithm>
#include <system_error>

#include "option_parser.h"
#include "signing_keys.h"
#include "version_file.h"

namespace fs = std::filesystem;

const char* const kPublishUsage =
    "usage: zn-publish --game DIR --launcher FILE --out DIR [--agent-key vexa]\n"
    "                  [--launcher-version 2054] [--game-version 1.0.0] [--text TEXT]\n"
    "                  [--archive-name zn.zip] [--launcher-name launch.exe]\n"
    "                  [--with-login-page [--site-root DIR]] [--signing-key FILE]\n"
    "       zn-publish --new-key PREFIX   (writes PREFIX.secret and PREFIX.public)\n";

namespace {

// An absolute, normalised path without a trailing separator.
fs::path Normalised(const std::string& text) {
  fs::path path = fs::absolute(text).lexically_normal();
  // "games/zn/" becomes ".../games/zn": lexically_normal keeps the trailing separator as an empty
  // filename, and dropping it leaves the folder itself. The root "/" is kept as is.
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) {
    path = path.parent_path();
  }
  return path;
}

// Names end up in addresses and file names on every platform: keep them to
// characters that need no escaping anywhere.
bool IsPlainName(const std::string& name) {
  // Only ASCII letters, digits, '.', '-' and '_' are allowed; "." and ".." are rejected, while
  // "..." passes.
  return !name.empty() && name != "." && name != ".." &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '-' || c == '_';
         });
}

bool SameNameIgnoringCase(std::string a, std::string b) {
  const auto lower = [](std::string& s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
      // Lowers ASCII letters only; the names compared here have already passed IsPlainName, so no
      // other letters occur.
      return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
  };
  lower(a);
  lower(b);
  return a == b;
}

// The launcher compares its build number's decimal text with this value
// exactly, so "02054" would never count as current.
bool IsBuildNumber(const std::string& text) {
  // At most nine digits keeps the value below 10^9, inside the signed 32-bit range. "0" is
  // accepted; "02054" and "" are not.
  return !text.empty() && text.size() <= 9 &&
         text.find_first_not_of("0123456789") == std::string::npos &&
         (text == "0" || text.front() != '0');
}

bool IsWithin(const fs::path& path, const fs::path& folder) {
  std::error_code ignored;
  // weakly_canonical resolves links in the part of the path that exists, so an output folder not
  // yet created is still compared by its real location.
  const fs::path realPath = fs::weakly_canonical(path, ignored);
  const fs::path realFolder = fs::weakly_canonical(folder, ignored);
  const auto [folderEnd, pathAt] =
      std::mismatch(realFolder.begin(), realFolder.end(), realPath.begin(), realPath.end());
  (void)pathAt;
  // The comparison is by component, so /g/out lies within /g while /gx does not; a path equal to
  // the folder also counts as within.
  return folderEnd == realFolder.end();
}

std::string CheckOptions(const PublishOptions& options) {
  std::error_code error;
  // The error_code overloads make a missing path read as false instead of throwing.
  if (!fs::is_directory(options.game, error)) return "not a folder: " + options.game.string();
  if (!fs::is_regular_file(options.launcher, error)) {
    return "not a file: " + options.launcher.string();
  }
  if (fs::exists(options.out, error) && !fs::is_directory(options.out, error)) {
    return "the output exists and is not a folder: " + options.out.string();
  }
  // This also rejects an output folder equal to the game folder.
  if (IsWithin(options.out, options.game)) {
    return "the output folder must not lie inside the game folder";
  }
  if (!IsPlainName(options.agentKey)) return "not a plain agent key: " + options.agentKey;
  if (!IsPlainName(options.archiveName)) return "not a plain file name: " + options.archiveName;
  if (!IsPlainName(options.launcherName)) return "not a plain file name: " + options.launcherName;
  // The archive and the launcher share folders with the version files.
  if (SameNameIgnoringCase(options.archiveName, "zn.ini") ||
      SameNameIgnoringCase(options.archiveName, "newlaunch")) {
    return "the archive name collides with the layout: " + options.archiveName;
  }
  if (SameNameIgnoringCase(options.launcherName, "launch.ini")) {
    return "the launcher name collides with the layout: " + options.launcherName;
  }
  if (!IsBuildNumber(options.launcherVersion)) {
    return "the launcher version must be a build number without leading zeros: " +
           options.launcherVersion;
  }
  if (options.gameVersion.empty()) return "the game version must not be empty";
  std::string why;
  if (!IsFaithfulIniValue(options.gameVersion, why)) return "the game version " + why;
  if (!IsFaithfulIniValue(options.text, why)) return "the text " + why;
  // The site root defaults to the output folder, which may not exist yet, so that case is let
  // through.
  if (options.withLoginPage && !fs::is_directory(options.siteRoot, error) &&
      options.siteRoot != options.out) {
    return "not a folder: " + options.siteRoot.string();
  }
  // An empty result means every check passed; the caller treats any text as the reason for
  // failure.
  return "";
}

// --new-key PREFIX stands alone; the pair's files must not exist yet.
std::optional<PublishOptions> NewKeyOptions(const ParsedOptions& parsed,
                                            const std::vector<OptionSpec>& known, std::string& error) {
  for (const OptionSpec& option : known) {
    if (option.name != "new-key" && parsed.Has(option.name)) {
      error = "--new-key takes no other option";
      return std::nullopt;
    }
  }
  const std::string prefix = parsed.Value("new-key");
  std::error_code ignored;
  // A trailing "/" names a folder and leaves no file name to build PREFIX.secret and PREFIX.public
  // from.
  if (prefix.empty() || prefix.back() == '/') {
    error = "--new-key needs a file name prefix: " + prefix;
    return std::nullopt;
  }
  PublishOptions options;
  options.newKeyPrefix = fs::absolute(prefix).lexically_normal();
  if (!fs::is_directory(options.newKeyPrefix.parent_path(), ignored)) {
    error = "not a folder: " + options.newKeyPrefix.parent_path().string();
    return std::nullopt;
  }
  for (const fs::path& file : {SecretKeyFile(options.newKeyPrefix), PublicKeyFile(options.newKeyPrefix)}) {
    // symlink_status makes a dangling link count as existing, so nothing is written through it.
    if (fs::exists(fs::symlink_status(file, ignored))) {
      error = "will not replace " + file.string();
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

std::optional<PublishOptions> ParsePublishOptions(const std::vector<std::string>& arguments,
                                                  std::string& error) {
  const std::vector<OptionSpec> known = {
      {"game"}, {"launcher"}, {"out"}, {"agent-key"}, {"launcher-version"}, {"game-version"},
      {"text"}, {"archive-name"}, {"launcher-name"}, {"with-login-page", false}, {"site-root"},
      {"signing-key"}, {"new-key"}};
  const auto parsed = ParseOptions(arguments, known, error);
  if (!parsed) return std::nullopt;
  if (parsed->Has("new-key")) return NewKeyOptions(*parsed, known, error);
  for (const char* required : {"game", "launcher", "out"}) {
    // An explicit empty value such as "--game=" fails the same way as a missing option.
    if (!parsed->Has(required) || parsed->Value(required).empty()) {
      error = std::string("--") + required + " is required";
      return std::nullopt;
    }
  }
  if (parsed->Has("site-root") && !parsed->Has("with-login-page")) {
    error = "--site-root only makes sense with --with-login-page";
    return std::nullopt;
  }

  PublishOptions options;
  options.game = Normalised(parsed->Value("game"));
  options.launcher = Normalised(parsed->Value("launcher"));
  options.out = Normalised(parsed->Value("out"));
  options.agentKey = parsed->Value("agent-key", options.agentKey);
  options.launcherVersion = parsed->Value("launcher-version", options.launcherVersion);
  options.gameVersion = parsed->Value("game-version", options.gameVersion);
  // This reads options.gameVersion after the line above has set it, so the text defaults to the
  // game version actually given, not only to "1.0.0".
  options.text = parsed->Value("text", options.gameVersion);
  options.archiveName = parsed->Value("archive-name", options.archiveName);
  options.launcherName = parsed->Value("launcher-name", options.launcherName);
  options.withLoginPage = parsed->Has("with-login-page");
  // An unset site root takes the already normalised output folder, which CheckOptions relies on
  // when it compares the two.
  options.siteRoot = parsed->Has("site-root") ? Normalised(parsed->Value("site-root")) : options.out;
  if (parsed->Has("signing-key")) {
    // The key file is read before CheckOptions, so a bad key file is reported even when other
    // options are also wrong.
    options.secretKey = ReadSecretKeyFile(parsed->Value("signing-key"));
    if (!options.secretKey) {
      error = "not a secret key file: " + parsed->Value("signing-key");
      return std::nullopt;
    }
  }

  error = CheckOptions(options);
  if (!error.empty()) return std::nullopt;
  return options;
}
