#pragma once
// The few C library services whose names and tables differ between Linux and Windows, behind one
// name each; everything else in the core is standard C++.

#include <ctime>

namespace vocara::portabile {

// The local time of `istante`, safe to call from any thread.
std::tm ora_locale(std::time_t istante);

// Unicode case of one code point from the system's own tables, independent of the user's locale;
// a code point the tables do not map comes back unchanged. Without such tables only ASCII changes.
char32_t maiuscola(char32_t p);
char32_t minuscola(char32_t p);
bool e_minuscola(char32_t p);

}  // namespace vocara::portabile
