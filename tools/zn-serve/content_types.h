// The Content-Type announced for a served file, chosen by its extension.
#pragma once
#include <filesystem>
#include <string>

std::string ContentTypeFor(const std::filesystem::path& file);
