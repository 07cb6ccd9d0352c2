#pragma once
// Windows speaks UTF-16; the rest of the program speaks UTF-8. These conversions are plain code so
// that the decisions built on them are tested on Linux too.

#include <cstddef>
#include <string>
#include <string_view>

namespace vocara::windows {

// Invalid UTF-16 (a lone surrogate) becomes U+FFFD.
std::string da_utf16(std::u16string_view testo);
// Invalid UTF-8 becomes U+FFFD.
std::u16string a_utf16(std::string_view testo);

// The first `massimo` code points of a UTF-8 text (the whole text when it is shorter).
std::string primi_caratteri(std::string_view testo, std::size_t massimo);

// ASCII lower case, enough for key names, file names and window classes compared by the program.
std::string minuscolo_ascii(std::string_view testo);
std::u16string minuscolo_ascii(std::u16string_view testo);

}  // namespace vocara::windows
