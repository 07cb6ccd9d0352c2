#include "core/testo_percorso.h"

namespace vocara::portabile {

std::filesystem::path percorso_da_utf8(std::string_view testo) {
  return std::filesystem::path(std::u8string(testo.begin(), testo.end()));
}

std::string utf8_da_percorso(const std::filesystem::path& percorso) {
  const std::u8string testo = percorso.u8string();
  return std::string(testo.begin(), testo.end());
}

}  // namespace vocara::portabile
