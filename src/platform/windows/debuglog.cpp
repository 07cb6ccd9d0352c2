// Windows has no debug log: the Linux one exists for the keyboard listener of the X session.
#include "platform/debuglog.h"

namespace vocara::platform::debuglog {

bool attivo() {
  return false;
}
void log(std::string_view, std::string_view) noexcept {}

}  // namespace vocara::platform::debuglog
