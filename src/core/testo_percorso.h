#pragma once
// A path from UTF-8 text (a QString's, a setting's) and the UTF-8 text of a path. On Windows a path
// built from a std::string reads each of its bytes as one character (under Wine, the two Chinese
// characters of a user name became six Latin-1 ones), so a folder under a user name outside ASCII
// became a folder that does not exist; the char8_t forms convert as UTF-8 on every system.

#include <filesystem>
#include <string>
#include <string_view>

namespace vocara::portabile {

std::filesystem::path percorso_da_utf8(std::string_view testo);
std::string utf8_da_percorso(const std::filesystem::path& percorso);

}  // namespace vocara::portabile
