// The dictation key on Windows: the running copy polls the keyboard itself, whatever program is in
// front, so there is nothing to add to any desktop setting.
#include "platform/scorciatoie_desktop.h"

namespace vocara::platform {

GuidaScorciatoia guida_di_questa_sessione(std::string_view) {
  return {};
}

}  // namespace vocara::platform
