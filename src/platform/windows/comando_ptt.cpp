// The control command on Windows: the running copy polls the keyboard itself, whatever program is
// in front, so no desktop shortcut has to reach it.
#include "platform/comando_ptt.h"

namespace vocara::platform {

EsitoPtt invia_comando_ptt(std::string_view) {
  return EsitoPtt::non_serve;
}

}  // namespace vocara::platform
