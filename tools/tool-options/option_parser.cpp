/*
 * Splits a list of arguments into flags and name/value pairs against a table of known options, and
 * stops at the first bad argument. ParseOptions is a friend and fills the private maps of
 * ParsedOptions directly. Has consults both maps, so the one check rejects a repeated flag and a
 * repeated value alike.
 */
#include "option_parser.h"

#include <algorithm>

bool ParsedOptions::Has(const std::string& name) const {
  return m_values.count(name) != 0 || m_flags.count(name) != 0;
}

std::string ParsedOptions::Value(const std::string& name, const std::string& fallback) const {
  const auto found = m_values.find(name);
  return found == m_values.end() ? fallback : found->second;
}

std::optional<ParsedOptions> ParseOptions(const std::vector<std::string>& arguments,
                                          const std::vector<OptionSpec>& knownOptions,
                                          std::string& error) {
  ParsedOptions parsed;
  for (size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    // Rejects positional words, single-dash options and the bare "--" alike: "-x", "out" and "--"
    // all fail here.
    if (argument.rfind("--", 0) != 0 || argument.size() == 2) {
      error = "unexpected argument \"" + argument + "\"";
      return std::nullopt;
    }
    const size_t equals = argument.find('=');
    // For "--out=/tmp" the "=" is at 5, so the name is the 5 - 2 = 3 characters "out"; without "="
    // the whole rest is the name.
    const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos
                                                                             : equals - 2);
    const auto known = std::find_if(knownOptions.begin(), knownOptions.end(),
                                   [&](const OptionSpec& s) { return s.name == name; });
    if (known == knownOptions.end()) {
      error = "unknown option --" + name;
      return std::nullopt;
    }
    if (parsed.Has(name)) {
      error = "option --" + name + " is given more than once";
      return std::nullopt;
    }
    if (!known->takesValue) {
      if (equals != std::string::npos) {
        error = "option --" + name + " takes no value";
        return std::nullopt;
      }
      parsed.m_flags.insert(name);
      continue;
    }
    if (equals != std::string::npos) {
      parsed.m_values[name] = argument.substr(equals + 1);
    } else if (at + 1 < arguments.size()) {
      // The next argument is taken as the value even when it begins with "--", and the loop then
      // skips past it.
      parsed.m_values[name] = arguments[++at];
    } else {
      error = "option --" + name + " needs a value";
      return std::nullopt;
    }
  }
  return parsed;
}
