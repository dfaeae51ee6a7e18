// For tests only: points the partner platform's web service at a local stand-in
// (an empty text restores the deployment's host). Never called by the launcher.
#pragma once
#include <string>

void SetPartnerPlatformHostForTest(const std::wstring& host);
