#pragma once
// Debug log, on when VOCARA_DEBUG is set to a non-empty value (read once at program start), written
// owner-only to VOCARA_DEBUG_FILE or to vocara_debug.log in the user's data folder. It never names
// a key pressed outside the configured combination. On Windows there is none.

#include <string_view>

namespace vocara::platform::debuglog {

bool attivo();
// One line "HH:MM:SS.mmm [categoria] messaggio". Any failure is ignored.
void log(std::string_view categoria, std::string_view messaggio) noexcept;

}  // namespace vocara::platform::debuglog
