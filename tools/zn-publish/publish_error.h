// A failure that stops publishing; its text is shown to the user as is.
#pragma once
#include <stdexcept>

class PublishError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
