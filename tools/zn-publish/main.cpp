// zn-publish --game DIR --launcher FILE --out DIR [options]
// zn-publish --new-key PREFIX
//
// Builds the files an update server offers the launcher; see publish_layout.h
// for the layout and publish_options.cpp for every option.
#include <iostream>
#include <string>
#include <vector>

#include "publish_error.h"
#include "publish_layout.h"
#include "publish_options.h"
#include "signing_keys.h"

int main(int argc, char** argv) {
  std::string error;
  const auto options = ParsePublishOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "zn-publish: " << error << "\n" << kPublishUsage;
    return 2;
  }
  try {
    if (!options->newKeyPrefix.empty()) {
      const std::string publicKey = WriteNewSigningKeyPair(options->newKeyPrefix);
      std::cout << SecretKeyFile(options->newKeyPrefix).string() << ": secret key, keep it private\n"
                << PublicKeyFile(options->newKeyPrefix).string() << ": " << publicKey << "\n";
      return 0;
    }
    PublishLayout(*options, std::cout);
  } catch (const PublishError& failure) {
    std::cerr << "zn-publish: " << failure.what() << "\n";
    return 1;
  } catch (const std::exception& failure) {
    std::cerr << "zn-publish: unexpected failure: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
