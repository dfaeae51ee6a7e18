// Turning the body of a text request into display text.
#pragma once
#include <string>

// Replaces each "%" followed by two hexadecimal digits with the byte they
// name. Any other "%" (too close to the end, or followed by something else)
// is kept as it is; "+" is not a space here.
std::string PercentDecode(const std::string& text);

// The body read as UTF-8, brought into the ANSI code page, percent-decoded
// and read back as ANSI text.
std::wstring DecodeTextBody(const std::string& body);
