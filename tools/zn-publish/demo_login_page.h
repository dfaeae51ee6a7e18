// The demo login page (tools/demo-site/login.html), built into the tool.
#pragma once
#include <string_view>

std::string_view DemoLoginPage();
