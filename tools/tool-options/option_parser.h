// "--name value", "--name=value" and "--flag" options of the command-line
// tools. Every argument must be a known option; none may be given twice, so a
// typo or a repeated option stops the tool instead of being ignored.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct OptionSpec {
  std::string name;  // without the leading "--"
  bool takesValue = true;
};

class ParsedOptions {
 public:
  bool Has(const std::string& name) const;
  // The option's value, or `fallback` when it was not given.
  std::string Value(const std::string& name, const std::string& fallback = "") const;

 private:
  friend std::optional<ParsedOptions> ParseOptions(const std::vector<std::string>&,
                                                   const std::vector<OptionSpec>&, std::string&);
  std::map<std::string, std::string> m_values;
  std::set<std::string> m_flags;
};

// Parses `arguments` (without the program name). On failure returns nothing
// and puts a one-line reason into `error`.
std::optional<ParsedOptions> ParseOptions(const std::vector<std::string>& arguments,
                                          const std::vector<OptionSpec>& knownOptions,
                                          std::string& error);
