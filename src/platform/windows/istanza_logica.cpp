#include "platform/windows/istanza_logica.h"

namespace vocara::windows::istanza {

bool istanza_gia_attiva(const Tabella& t) {
  const auto [mutex, errore] = t.crea_mutex(NOME_MUTEX);
  if (mutex != 0) return errore == ERROR_ALREADY_EXISTS_CODICE;
  return errore == ERROR_ACCESS_DENIED_CODICE;
}

}  // namespace vocara::windows::istanza
