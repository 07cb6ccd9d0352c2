#include "account/assistenza.h"

#include "core/utf8.h"
#include "platform/sistema.h"

namespace vocara::account {

std::string_view piattaforma_ticket() {
  return platform::nome_sistema();
}

std::string oggetto_ticket(const std::string& messaggio) {
  const std::u32string punti = utf8::decodifica(utf8::senza_spazi_ai_lati(messaggio));
  std::u32string riga;
  for (char32_t p : punti) {
    // Any kind of line break ends the first line.
    if (p == U'\n' || p == U'\r' || p == U'\v' || p == U'\f' || p == 0x1C || p == 0x1D ||
        p == 0x1E || p == 0x85 || p == 0x2028 || p == 0x2029) {
      break;
    }
    riga += p;
  }
  return utf8::codifica(std::u32string_view(riga).substr(0, 60));
}

Json apri_ticket(const std::string& email, const std::string& messaggio,
                 const std::string& categoria, const std::string& versione,
                 const std::string& token, const std::optional<Json>& dettatura) {
  Json corpo = Json::object();
  corpo["email"] = email;
  corpo["messaggio"] = messaggio;
  corpo["oggetto"] = oggetto_ticket(messaggio);
  corpo["categoria"] = categoria;
  corpo["piattaforma"] = piattaforma_ticket();
  corpo["versione"] = versione;
  if (dettatura) corpo["dettatura"] = *dettatura;
  return post_json("/v1/assistenza", corpo, token);
}

Json richieste_assistenza(const std::string& token) {
  return get_json("/v1/assistenza/mie", token);
}

Json rispondi_assistenza(const std::string& token, long long numero, const std::string& testo) {
  Json corpo = Json::object();
  corpo["testo"] = testo;
  return post_json("/v1/assistenza/" + std::to_string(numero) + "/rispondi", corpo, token);
}

}  // namespace vocara::account
