// What the companion dialog needs from the window it lies over: the login
// flow it hands intercepted logins to and the update state it reads. The main
// window implements it, so the page code never reaches into the update engine.
#pragma once
#include <string>
#include <vector>

class ICompanionHost {
 public:
  virtual ~ICompanionHost() = default;
  // A login address has been captured already (only the first one counts).
  virtual bool HasCapturedLogin() const = 0;
  // The QQ editions' login address pointed at the content server.
  virtual std::wstring AdjustLoginUrl(const std::wstring& url) = 0;
  // A login address intercepted from the page.
  virtual void OnLoginAddress(const std::wstring& url) = 0;
  // All updates are done.
  virtual bool UpdatesFinished() const = 0;
  // The machine's network addresses, sorted and undashed (one edition's page
  // address carries them).
  virtual std::vector<std::string> MacAddressList() const = 0;
};
