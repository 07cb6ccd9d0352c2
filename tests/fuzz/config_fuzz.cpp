// config.json: any file either loads, repaired, or is refused with a message naming it. A record
// that loads answers every read the program makes at start, and saving it then loading it again
// gives the same record.

#include "bersaglio.h"
#include "dettatura/config.h"

using namespace vocara;
using config::Json;

namespace {

void leggi_come_all_avvio(const config::Configurazione& c) {
  for (const char* tabella : {"stt", "llm"}) {
    const Json t = c.valore(tabella);
    fuzz::promessa(t.is_object(), "the provider tables are records");
    for (const auto& [nome, record] : t.items()) {
      fuzz::promessa(c.record(tabella, nome) == record, "each provider's record is found by name");
      config::campo_testo(record, "api_key");
      config::campo_testo(record, "modello");
    }
  }
  c.testo("hotkey_dettatura");
  c.testo("lingua_ui", "en");
  c.testo_in("/account/token");
  c.testo_in("/account/email");
  c.flag("barra_flottante", true);
  c.lista_testi("vocabolario");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::filesystem::path percorso = fuzz::cartella_vuota() / "config.json";
  const std::string_view testo = fuzz::come_testo(dati, n);
  test::scrivi_file(percorso, testo);
  const config::OpzioniCarica opzioni{.windows = n > 0 && dati[0] % 2 == 0};
  std::unique_ptr<config::Configurazione> c;
  try {
    c = config::carica_config(percorso, opzioni);
  } catch (const config::ErroreConfig& e) {
    fuzz::promessa(std::string_view(e.what()).find(percorso.string()) != std::string_view::npos,
                   "the refusal names the file");
    return 0;
  }
  leggi_come_all_avvio(*c);
  c->salva();
  const auto di_nuovo = config::carica_config(percorso, opzioni);
  fuzz::promessa(di_nuovo->copia().dump() == c->copia().dump(),
                 "a saved record loads again as it was");
  return 0;
}
