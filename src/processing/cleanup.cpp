#include "processing/cleanup.h"

#include <algorithm>

#include "core/configurazione.h"
#include "core/indirizzi.h"
#include "core/utf8.h"
#include "processing/modelli.h"

namespace vocara::cleanup {

namespace {

using Json = nlohmann::ordered_json;
using indirizzi::Servizio;

struct ChatCompletions {
  std::string_view provider;
  Servizio servizio;
  std::string_view percorso;
};
constexpr std::array<ChatCompletions, 4> CHAT{{
    {"openai", Servizio::openai, "/v1/chat/completions"},
    {"groq", Servizio::groq, "/openai/v1/chat/completions"},
    {"deepseek", Servizio::deepseek, "/chat/completions"},
    {"qwen", Servizio::qwen, "/compatible-mode/v1/chat/completions"},
}};

http::Risposta messages_api(const std::string& chiave, const std::string& modello,
                            const std::string& sistema, const std::string& utente,
                            http::Tempi tempi) {
  Json corpo;
  corpo["model"] = modello;
  corpo["max_tokens"] = MAX_TOKEN_RISPOSTA;
  corpo["system"] = sistema;
  corpo["messages"] = Json::array({{{"role", "user"}, {"content", utente}}});
  // No retry: the user decides whether to try again.
  return http::esegui({
      .metodo = http::Metodo::post,
      .url = indirizzi::base(Servizio::anthropic) + "/v1/messages",
      .intestazioni = {{"x-api-key", chiave},
                       {"anthropic-version", std::string(VERSIONE_ANTHROPIC)},
                       {"content-type", "application/json"}},
      .corpo = http::corpo_json(corpo),
      .tempi = tempi,
      .max_corpo_byte = http::MAX_RISPOSTA_SERVIZIO_BYTE,
  });
}

std::string testo_messages_api(const http::Risposta& r) {
  const Json risposta = r.json();
  const Json& blocchi = http::estrai(risposta, {"content"}, r.origine());
  if (!blocchi.is_array()) {
    throw http::ErroreRisposta("Risposta inattesa da " + r.origine() +
                               ": content non e' una lista");
  }
  std::string testo;
  for (const Json& b : blocchi) {
    // Compared, not read as a text: a block whose type is not a text is simply not a text block.
    const auto tipo = b.is_object() ? b.find("type") : b.end();
    if (tipo != b.end() && *tipo == "text") {
      const auto t = b.find("text");
      if (t != b.end() && t->is_string()) testo += t->get<std::string>();
    }
  }
  return testo;
}

http::Risposta chat_completions(const ChatCompletions& p, const std::string& chiave,
                                const std::string& modello, const std::string& sistema,
                                const std::string& utente, http::Tempi tempi) {
  Json corpo;
  corpo["model"] = modello;
  corpo[std::string(modelli::campo_token(p.provider))] = MAX_TOKEN_RISPOSTA;
  corpo["messages"] = Json::array(
      {{{"role", "system"}, {"content", sistema}}, {{"role", "user"}, {"content", utente}}});
  return http::esegui({
      .metodo = http::Metodo::post,
      .url = indirizzi::base(p.servizio) + std::string(p.percorso),
      .intestazioni = {{"Authorization", "Bearer " + chiave}},
      .corpo = http::corpo_json(corpo),
      .tempi = tempi,
      .max_corpo_byte = http::MAX_RISPOSTA_SERVIZIO_BYTE,
  });
}

// Python-style single-pass replacement: what a removal joins together is not removed again.
std::string senza(std::string testo, std::string_view cosa) {
  std::string uscita;
  std::size_t da = 0;
  for (auto pos = testo.find(cosa); pos != std::string::npos; pos = testo.find(cosa, da)) {
    uscita.append(testo, da, pos - da);
    da = pos + cosa.size();
  }
  uscita.append(testo, da);
  return uscita;
}

bool contiene_radice(const std::string& minuscolo) {
  return std::any_of(RADICI_COMANDO.begin(), RADICI_COMANDO.end(),
                     [&](std::string_view r) { return minuscolo.find(r) != std::string::npos; });
}

bool vuoto(std::string_view testo) {
  return utf8::senza_spazi_ai_lati(testo).empty();
}

}  // namespace

std::string ripulisci(std::string_view testo, std::string_view provider, const Json& cfg_provider,
                      const std::vector<std::string>& vocabolario, std::string_view modalita,
                      std::string_view lingua_uscita, std::string_view stile, http::Tempi tempi) {
  if (provider == "nessuno") return std::string(testo);

  // A key never holds blanks: ones pasted around it would break the header.
  const std::string chiave =
      utf8::senza_spazi_ai_lati(config::campo_testo(cfg_provider, "api_key"));
  if (chiave.empty()) {
    throw ErroreElaborazione("API key mancante per LLM '" + std::string(provider) +
                             "' in config.json");
  }
  const std::string modello = config::campo_testo(cfg_provider, "modello");
  const std::string sistema = testo_sistema(modalita, lingua_uscita, stile, vocabolario);
  const std::string utente = messaggio_utente(testo);

  const auto invia = [&]() -> http::Risposta {
    if (provider == "anthropic") return messages_api(chiave, modello, sistema, utente, tempi);
    for (const ChatCompletions& p : CHAT) {
      if (p.provider == provider)
        return chat_completions(p, chiave, modello, sistema, utente, tempi);
    }
    throw ErroreElaborazione("Provider LLM sconosciuto: " + std::string(provider));
  };
  try {
    return testo_della_risposta(provider, invia());
  } catch (const http::ErroreStato& e) {
    if (!modelli::modello_rifiutato(e.stato(), e.corpo())) throw;
    throw modelli::ModelloNonDisponibile(e.stato(), std::string(provider), modello,
                                         modelli::piu_vicino("llm", provider, modello));
  }
}

std::string testo_della_risposta(std::string_view provider, const http::Risposta& r) {
  if (provider == "anthropic") return senza_delimitatori(testo_messages_api(r));
  return senza_delimitatori(
      http::estrai_testo(r.json(), {"choices", 0, "message", "content"}, r.origine()));
}

std::string senza_delimitatori(std::string_view risposta) {
  return utf8::senza_spazi_ai_lati(senza(senza(std::string(risposta), "<dettato>"), "</dettato>"));
}

bool comando_eseguito(std::string_view originale, std::string_view risultato) {
  return contiene_radice(utf8::in_minuscolo(originale)) &&
         !contiene_radice(utf8::in_minuscolo(risultato));
}

bool risposta_non_valida(std::string_view originale, std::string_view risultato,
                         std::string_view modalita, std::string_view lingua_uscita) {
  if (vuoto(risultato)) return true;

  const bool testo_integrale =
      std::find(MODALITA_TESTO_INTEGRALE.begin(), MODALITA_TESTO_INTEGRALE.end(), modalita) !=
      MODALITA_TESTO_INTEGRALE.end();
  // Same reading of "no output language" as the composition: blanks alone name none.
  if (testo_integrale && vuoto(lingua_uscita) && comando_eseguito(originale, risultato)) {
    return true;
  }

  for (const LimiteLunghezza& l : LIMITI_LUNGHEZZA) {
    if (l.modalita != modalita || vuoto(originale)) continue;
    const std::size_t limite = std::max(l.minimo, utf8::lunghezza(originale) * l.fattore);
    if (utf8::lunghezza(risultato) > limite) return true;
  }
  return false;
}

}  // namespace vocara::cleanup
