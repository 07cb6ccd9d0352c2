#include "platform/windows/lingua_logica.h"

#include "platform/windows/testo_utf16.h"

namespace vocara::windows::lingua {

std::string nome_locale_sistema(const Tabella& t) noexcept {
  try {
    // MAKELCID(lingua, SORT_DEFAULT): the default sort order is 0, so the LCID is the language.
    const std::uint32_t lcid = t.lingua_interfaccia();
    if (const auto nome = t.nome_locale(lcid); nome && !nome->empty()) return da_utf16(*nome);
  } catch (...) {
  }
  return "en";
}

}  // namespace vocara::windows::lingua
