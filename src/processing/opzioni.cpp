#include "processing/opzioni.h"

#include <algorithm>
#include <chrono>

#include "core/http.h"
#include "core/indirizzi.h"

namespace vocara::opzioni {

const std::vector<Voce>& modalita_riserva() {
  static const std::vector<Voce> v{{"nessuna", "Nessuna", false},
                                   {"pulizia", "Automatica", false},
                                   {"riscrivi", "Riscrittura", true},
                                   {"riassumi", "Riassunto", true},
                                   {"coding", "Codice", false}};
  return v;
}

const std::vector<Voce>& stili_riserva() {
  static const std::vector<Voce> v{
      {"formale", "Formale"}, {"informale", "Informale"}, {"breve", "Breve"}};
  return v;
}

namespace {

const std::string MODALITA_NASCOSTE_WINDOWS[] = {"coding"};

std::string testo(const Json& j, const char* chiave) {
  const auto it = j.find(chiave);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Entries of a list from the service, those without a name left out.
std::optional<Json> voci_valide(const Json& risposta, const char* chiave) {
  const auto it = risposta.find(chiave);
  if (it == risposta.end() || !it->is_array()) return std::nullopt;
  Json valide = Json::array();
  for (const Json& voce : *it) {
    if (!voce.is_object()) return std::nullopt;
    if (!testo(voce, "nome").empty()) valide.push_back(voce);
  }
  return valide;
}

// The cached record when it can be shown: lists in the current interface language, whatever age.
std::optional<Json> cache_usabile(const config::Configurazione& config, const std::string& lingua) {
  const Json cache = config.valore("opzioni");
  if (!cache.is_object() || testo(cache, "lingua") != lingua) return std::nullopt;
  const auto m = cache.find("modalita");
  if (m == cache.end() || !m->is_array() || m->empty()) return std::nullopt;
  return cache;
}

std::vector<Voce> da_json(const Json& lista) {
  std::vector<Voce> voci;
  if (!lista.is_array()) return voci;
  for (const Json& j : lista) {
    if (!j.is_object()) continue;
    Voce v;
    v.nome = testo(j, "nome");
    if (v.nome.empty()) continue;
    v.etichetta = testo(j, "etichetta");
    if (v.etichetta.empty()) v.etichetta = v.nome;  // every entry needs a label to be offered
    const auto s = j.find("stile");
    v.stile = s != j.end() && s->is_boolean() && s->get<bool>();
    voci.push_back(std::move(v));
  }
  return voci;
}

std::vector<Voce> tradotte(const std::vector<Voce>& riserva, const std::string& prefisso,
                           const Testi& testi) {
  std::vector<Voce> voci = riserva;
  if (!testi) return voci;
  for (Voce& v : voci) {
    const std::string tradotta = testi(prefisso + v.nome);
    if (!tradotta.empty()) v.etichetta = tradotta;
  }
  return voci;
}

double adesso_s() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::optional<Json> cache_da_risposta(const Json& risposta, const std::string& lingua,
                                      double quando) {
  if (!risposta.is_object()) return std::nullopt;
  auto modi = voci_valide(risposta, "modalita");
  auto stili = voci_valide(risposta, "stili");
  if (!modi || !stili || modi->empty() || stili->empty()) return std::nullopt;
  Json cache = Json::object();
  cache["quando"] = quando;
  cache["lingua"] = lingua;
  cache["modalita"] = std::move(*modi);
  cache["stili"] = std::move(*stili);
  return cache;
}

bool aggiorna(config::Configurazione& config, const std::string& lingua) {
  try {
    http::Richiesta q;
    q.url = indirizzi::url_api() + "/v1/config";
    q.query = {{"lingua", lingua}};
    q.tempi = {5.0, 15.0};
    q.max_corpo_byte = http::MAX_RISPOSTA_SERVIZIO_BYTE;
    auto cache = cache_da_risposta(http::esegui(q).json(), lingua, adesso_s());
    if (!cache) return false;
    config.imposta("opzioni", std::move(*cache));
    return true;
  } catch (...) {
    return false;  // silent: the program goes on with the cache or the built-in lists
  }
}

bool scaduta(const config::Configurazione& config, const std::string& lingua, double adesso) {
  const Json cache = config.valore("opzioni");
  if (!cache.is_object() || testo(cache, "lingua") != lingua) return true;
  const auto m = cache.find("modalita");
  if (m == cache.end() || !m->is_array() || m->empty()) return true;
  const auto q = cache.find("quando");
  const double quando = q != cache.end() && q->is_number() ? q->get<double>() : 0.0;
  return adesso - quando > ORE_VALIDITA_CACHE * 3600.0;
}

bool scaduta(const config::Configurazione& config, const std::string& lingua) {
  return scaduta(config, lingua, adesso_s());
}

std::vector<Voce> modalita(const config::Configurazione& config, const Contesto& c) {
  const auto cache = cache_usabile(config, c.lingua);
  std::vector<Voce> voci =
      cache ? da_json((*cache)["modalita"]) : tradotte(modalita_riserva(), "mod_", c.testi);
  if (c.windows) {
    std::erase_if(voci, [](const Voce& v) {
      return std::find(std::begin(MODALITA_NASCOSTE_WINDOWS), std::end(MODALITA_NASCOSTE_WINDOWS),
                       v.nome) != std::end(MODALITA_NASCOSTE_WINDOWS);
    });
  }
  return voci;
}

std::vector<Voce> stili(const config::Configurazione& config, const Contesto& c) {
  const auto cache = cache_usabile(config, c.lingua);
  if (cache) return da_json(cache->value("stili", Json::array()));
  return tradotte(stili_riserva(), "stile_", c.testi);
}

bool con_stile(const config::Configurazione& config, const Contesto& c, const std::string& modo) {
  for (const Voce& v : modalita(config, c)) {
    if (v.nome == modo) return v.stile;
  }
  return false;
}

}  // namespace vocara::opzioni
