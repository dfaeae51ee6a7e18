// The partner platform's web service that QQ editions ask for the recommended
// server and tell about the player's last visit: scheme://host[:port], no "/".
#pragma once
#include <string>

std::wstring PartnerPlatformHost();
