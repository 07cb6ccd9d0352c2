#include "account/servizio.h"

#include "core/indirizzi.h"
#include "core/utf8.h"

namespace vocara::account {

namespace {

http::Intestazioni autorizzazione(const std::string& token) {
  if (token.empty()) return {};
  return {{"Authorization", "Bearer " + token}};
}

// The service's own explanation of a refusal, when its answer carries one.
std::string dettaglio(const http::Risposta& r, const char* predefinito) {
  const Json j = Json::parse(r.corpo, nullptr, false);
  if (j.is_object()) {
    const auto it = j.find("detail");
    if (it != j.end() && it->is_string() && !it->get<std::string>().empty())
      return it->get<std::string>();
  }
  return predefinito;
}

// A request to the service with a JSON body and the bearer header when a token is given.
http::Richiesta richiesta_json(http::Metodo metodo, std::string_view percorso, const Json& corpo,
                               const std::string& token, http::Tempi tempi) {
  http::Richiesta q;
  q.metodo = metodo;
  q.url = indirizzo_api(percorso);
  q.intestazioni = autorizzazione(token);
  q.corpo = http::corpo_json(corpo);
  q.tempi = tempi;
  q.max_corpo_byte = http::MAX_RISPOSTA_SERVIZIO_BYTE;
  return q;
}

std::string testo_obbligatorio(const Json& j, const char* chiave) {
  if (!j.is_object() || !j.contains(chiave) || !j[chiave].is_string()) {
    throw http::ErroreRisposta(std::string("risposta del servizio senza ") + chiave);
  }
  return j[chiave].get<std::string>();
}

}  // namespace

// 429 first, then 401 without reading `detail`.
void verifica_dettatura(const http::Risposta& r) {
  if (r.stato == 429) throw LimiteRaggiunto(dettaglio(r, "quota esaurita"));
  if (r.stato == 401) throw NonAutorizzato("login scaduto");
  http::verifica(r);
}

Json trascrizione_della_risposta(const http::Risposta& r) {
  Json risposta = r.json();
  risposta["testo"] = utf8::senza_spazi_ai_lati(testo_obbligatorio(risposta, "testo"));
  return risposta;
}

Ripulito ripulito_della_risposta(const http::Risposta& r) {
  const Json risposta = r.json();
  Ripulito esito;
  esito.testo = testo_obbligatorio(risposta, "testo");
  const auto scartato = risposta.find("scartato");
  esito.scartato = scartato != risposta.end() && scartato->is_boolean() && scartato->get<bool>();
  return esito;
}

std::string token_della_risposta(const Json& risposta) {
  return testo_obbligatorio(risposta, "token");
}

std::string indirizzo_api(std::string_view percorso) {
  return indirizzi::url_api() + std::string(percorso);
}

Json post_json(std::string_view percorso, const Json& corpo, const std::string& token) {
  const http::Risposta r =
      http::invia(richiesta_json(http::Metodo::post, percorso, corpo, token, TIMEOUT_ACCOUNT_S));
  if (r.stato == 401) throw NonAutorizzato(dettaglio(r, "login scaduto"));
  http::verifica(r);
  return r.json();
}

Json get_json(std::string_view percorso, const std::string& token, http::Parametri query) {
  http::Richiesta q;
  q.url = indirizzo_api(percorso);
  q.query = std::move(query);
  q.intestazioni = autorizzazione(token);
  q.tempi = TIMEOUT_ACCOUNT_S;
  q.max_corpo_byte = http::MAX_RISPOSTA_SERVIZIO_BYTE;
  const http::Risposta r = http::invia(q);
  if (r.stato == 401) throw NonAutorizzato("login scaduto");
  http::verifica(r);
  return r.json();
}

std::string registra(const std::string& email, const std::string& password, const std::string& nome,
                     const std::string& cognome) {
  Json corpo = Json::object();
  corpo["email"] = email;
  corpo["password"] = password;
  corpo["nome"] = nome;
  corpo["cognome"] = cognome;
  return token_della_risposta(post_json("/v1/register", corpo));
}

std::string accedi(const std::string& email, const std::string& password) {
  Json corpo = Json::object();
  corpo["email"] = email;
  corpo["password"] = password;
  return token_della_risposta(post_json("/v1/login", corpo));
}

Json trascrivi(const std::string& token, const std::filesystem::path& percorso_wav,
               const std::string& lingua, http::Tempi tempi,
               const http::AlPrimoByte& al_primo_byte) {
  http::Richiesta q;
  q.metodo = http::Metodo::post;
  q.url = indirizzo_api("/v1/stt");
  if (!lingua.empty()) q.query = {{"lingua", lingua}};
  q.intestazioni = autorizzazione(token);
  q.corpo = http::Modulo{http::ParteModulo::file("file", percorso_wav, "audio.wav", "audio/wav")};
  q.tempi = tempi;
  q.max_corpo_byte = http::MAX_RISPOSTA_SERVIZIO_BYTE;
  q.al_primo_byte = al_primo_byte;
  const http::Risposta r = http::invia(q);
  verifica_dettatura(r);
  return trascrizione_della_risposta(r);
}

Ripulito ripulisci(const std::string& token, const std::string& testo,
                   const std::vector<std::string>& vocabolario, const std::string& modalita,
                   const std::string& lingua_uscita, const std::string& stile,
                   const std::string& istruzione, const std::string& sorgente, http::Tempi tempi) {
  Json corpo = Json::object();
  corpo["testo"] = testo;
  corpo["modalita"] = modalita;
  corpo["lingua_uscita"] = lingua_uscita;
  corpo["stile"] = stile;
  corpo["istruzione"] = istruzione;
  corpo["sorgente"] = sorgente;
  corpo["vocabolario"] = Json::array();
  for (const auto& parola : vocabolario) corpo["vocabolario"].push_back(parola);

  const http::Risposta r =
      http::invia(richiesta_json(http::Metodo::post, "/v1/cleanup", corpo, token, tempi));
  verifica_dettatura(r);
  return ripulito_della_risposta(r);
}

Json dizionario_scarica(const std::string& token) {
  return get_json("/v1/dizionario", token);
}

Json dizionario_salva(const std::string& token, const std::vector<std::string>& parole) {
  Json corpo = Json::object();
  corpo["parole"] = parole;
  const http::Risposta r = http::invia(
      richiesta_json(http::Metodo::put, "/v1/dizionario", corpo, token, TIMEOUT_ACCOUNT_S));
  if (r.stato == 401) throw NonAutorizzato("login scaduto");
  http::verifica(r);
  return Json::parse(r.corpo, nullptr, false);
}

std::vector<std::string> parole_del_dizionario(const Json& risposta) {
  std::vector<std::string> parole;
  if (!risposta.is_object()) return parole;
  const auto it = risposta.find("parole");
  if (it == risposta.end() || !it->is_array()) return parole;
  for (const Json& p : *it) {
    if (p.is_string()) parole.push_back(p.get<std::string>());
  }
  return parole;
}

Json vetrina(const std::string& token, const std::string& lingua) {
  return get_json("/v1/vetrina", token, {{"lingua", lingua}});
}

}  // namespace vocara::account
