#include "dettatura/comando_ptt.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "dettatura/percorsi.h"
#include "platform/comando_ptt.h"
#include "traduzioni/traduzioni.h"

namespace vocara::dettatura {

bool e_comando_ptt(int argc, char** argv) {
  return argc >= 2 && std::string_view(argv[1]) == "--ptt";
}

int esegui_comando_ptt(int argc, char** argv) {
  // The configuration is left alone: a shortcut held by the user must never create or rewrite it.
  traduzioni::imposta_lingua(percorsi::lingua_rilevata());
  auto errore = [](std::string_view chiave, int codice) {
    std::fprintf(stderr, "%s\n", traduzioni::t(chiave).c_str());
    return codice;
  };
  if (argc != 3) return errore("ptt_uso", 2);
  switch (platform::invia_comando_ptt(argv[2])) {
    case platform::EsitoPtt::eseguito: return 0;
    case platform::EsitoPtt::sconosciuto: return errore("ptt_uso", 2);
    case platform::EsitoPtt::nessuna_copia: return errore("ptt_nessuna_copia", 1);
    case platform::EsitoPtt::socket_non_sicuro: return errore("ptt_non_sicuro", 3);
    case platform::EsitoPtt::nessuna_risposta: return errore("ptt_nessuna_risposta", 4);
    case platform::EsitoPtt::non_serve: return errore("ptt_non_serve", 2);
  }
  return 4;
}

}  // namespace vocara::dettatura
