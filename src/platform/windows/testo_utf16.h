#pragma once
// Windows speaks UTF-16; the rest of the program speaks UTF-8. The conversions are the core's
// (plain code, so that the decisions built on them are tested on Linux too); ASCII lower case is
// enough for the key names, file names and window classes the program compares.

#include <string>
#include <string_view>

#include "core/utf8.h"

namespace vocara::windows {

using utf8::a_utf16;
using utf8::da_utf16;
using utf8::primi_caratteri;

std::string minuscolo_ascii(std::string_view testo);
std::u16string minuscolo_ascii(std::u16string_view testo);

}  // namespace vocara::windows
