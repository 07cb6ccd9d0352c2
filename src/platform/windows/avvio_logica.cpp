#include "platform/windows/avvio_logica.h"

#include <stdexcept>

namespace vocara::windows::avvio {

namespace {

[[noreturn]] void fallisci(const char* cosa, std::int32_t errore) {
  throw std::runtime_error(std::string("Avvio automatico: ") + cosa + " (errore Windows " +
                           std::to_string(errore) + ")");
}

}  // namespace

std::u16string comando_avvio(std::u16string_view eseguibile) {
  std::u16string comando = u"\"";
  comando += eseguibile;
  comando += u"\" --tray";
  return comando;
}

bool leggi_avvio_automatico(const Tabella& t, std::u16string_view nome) noexcept {
  try {
    Maniglia chiave = 0;
    if (t.apri_lettura(chiave) != ERROR_SUCCESS_CODICE) return false;
    const std::int32_t esito = t.interroga(chiave, nome);
    t.chiudi(chiave);
    return esito == ERROR_SUCCESS_CODICE;
  } catch (...) {
    return false;
  }
}

void imposta_avvio_automatico(const Tabella& t, std::u16string_view nome, bool attiva,
                              std::u16string_view comando) {
  Maniglia chiave = 0;
  if (const std::int32_t e = t.apri_scrittura(chiave); e != ERROR_SUCCESS_CODICE) {
    fallisci("impossibile aprire la chiave Run del registro", e);
  }
  std::int32_t esito;
  try {
    esito = attiva ? t.scrivi(chiave, nome, comando) : t.cancella(chiave, nome);
  } catch (...) {
    t.chiudi(chiave);
    throw;
  }
  t.chiudi(chiave);
  if (esito == ERROR_SUCCESS_CODICE) return;
  if (!attiva && esito == ERROR_FILE_NOT_FOUND_CODICE) return;
  fallisci(attiva ? "impossibile scrivere il valore nel registro"
                  : "impossibile cancellare il valore dal registro",
           esito);
}

}  // namespace vocara::windows::avvio
