#include "processing/elenco_modelli.h"

#include <algorithm>
#include <array>

#include "core/file_atomico.h"
#include "core/indirizzi.h"
#include "processing/cleanup.h"
#include "processing/modelli.h"

namespace vocara::modelli {

namespace {

using Json = nlohmann::ordered_json;
using indirizzi::Servizio;

enum class Autenticazione { bearer, anthropic, token };

struct Elenco {
  std::string_view provider;
  Servizio servizio;
  std::string_view percorso;
  Autenticazione autenticazione;
};

// OpenAI's API reference (List models, `Authorization: Bearer`), Groq's under its OpenAI-
// compatible path, DeepSeek's API documentation (Lists Models, GET /models), Anthropic's
// (List Models: `x-api-key` and `anthropic-version`, `limit` up to 1000), Deepgram's
// (List All Available Models: `Authorization: Token <key>`).
constexpr std::array<Elenco, 5> ELENCHI{{
    {"openai", Servizio::openai, "/v1/models", Autenticazione::bearer},
    {"groq", Servizio::groq, "/openai/v1/models", Autenticazione::bearer},
    {"deepseek", Servizio::deepseek, "/models", Autenticazione::bearer},
    {"anthropic", Servizio::anthropic, "/v1/models", Autenticazione::anthropic},
    {"deepgram", Servizio::deepgram, "/v1/models", Autenticazione::token},
}};

const Elenco* elenco_di(std::string_view provider) {
  for (const Elenco& e : ELENCHI) {
    if (e.provider == provider) return &e;
  }
  return nullptr;
}

bool contiene(std::string_view testo, std::string_view parte) {
  return testo.find(parte) != std::string_view::npos;
}

bool contiene_uno(std::string_view testo, std::initializer_list<std::string_view> parti) {
  return std::any_of(parti.begin(), parti.end(),
                     [&](std::string_view p) { return contiene(testo, p); });
}

bool inizia_con_uno(std::string_view testo, std::initializer_list<std::string_view> inizi) {
  return std::any_of(inizi.begin(), inizi.end(),
                     [&](std::string_view p) { return testo.starts_with(p); });
}

const Json& lista(const Json& risposta, const char* chiave, std::string_view provider) {
  const auto it = risposta.is_object() ? risposta.find(chiave) : risposta.end();
  if (it == risposta.end() || !it->is_array()) {
    throw http::ErroreRisposta("Elenco dei modelli di " + nome_provider(provider) +
                               " inatteso: manca la lista " + chiave);
  }
  return *it;
}

std::string testo(const Json& j, const char* chiave) {
  const auto it = j.is_object() ? j.find(chiave) : j.end();
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// False only when the field is there and false: a field the answer lacks says nothing.
bool non_falso(const Json& j, const char* chiave) {
  const auto it = j.is_object() ? j.find(chiave) : j.end();
  return it == j.end() || !it->is_boolean() || it->get<bool>();
}

void aggiungi(std::vector<std::string>& nomi, std::string nome) {
  if (!nome.empty() && std::find(nomi.begin(), nomi.end(), nome) == nomi.end())
    nomi.push_back(std::move(nome));
}

}  // namespace

bool ha_elenco(std::string_view provider) {
  return elenco_di(provider) != nullptr;
}

http::Richiesta richiesta_elenco(std::string_view provider, const std::string& chiave,
                                 const std::string& dopo) {
  const Elenco* e = elenco_di(provider);
  if (!e) {
    throw http::Errore("Nessun elenco dei modelli per " + nome_provider(provider));
  }
  http::Richiesta q;
  q.metodo = http::Metodo::get;
  q.url = indirizzi::base(e->servizio) + std::string(e->percorso);
  switch (e->autenticazione) {
    case Autenticazione::bearer: q.intestazioni = {{"Authorization", "Bearer " + chiave}}; break;
    case Autenticazione::anthropic:
      q.intestazioni = {{"x-api-key", chiave},
                        {"anthropic-version", std::string(cleanup::VERSIONE_ANTHROPIC)}};
      q.query = {{"limit", "1000"}};
      if (!dopo.empty()) q.query.emplace_back("after_id", dopo);
      break;
    case Autenticazione::token: q.intestazioni = {{"Authorization", "Token " + chiave}}; break;
  }
  q.tempi = {5.0, 15.0};
  q.max_corpo_byte = http::MAX_RISPOSTA_SERVIZIO_BYTE;
  return q;
}

PaginaElenco leggi_elenco(std::string_view provider, const nlohmann::ordered_json& risposta) {
  PaginaElenco pagina;
  if (provider == "deepgram") {
    // One entry per version and language set of a model: a name is offered when any of its
    // entries serves pre-recorded audio.
    // Deepgram's Model Options name a family's general model by the family alone ("nova-3" for
    // "nova-3-general"), the form the built-in list and most saved settings use: both are listed.
    constexpr std::string_view GENERALE = "-general";
    for (const Json& m : lista(risposta, "stt", provider)) {
      if (!non_falso(m, "batch")) continue;
      const std::string nome = testo(m, "canonical_name");
      if (nome.ends_with(GENERALE))
        aggiungi(pagina.nomi, nome.substr(0, nome.size() - GENERALE.size()));
      aggiungi(pagina.nomi, nome);
    }
    return pagina;
  }
  for (const Json& m : lista(risposta, "data", provider)) {
    // Groq marks the models it no longer serves.
    if (provider == "groq" && !non_falso(m, "active")) continue;
    aggiungi(pagina.nomi, testo(m, "id"));
  }
  if (provider == "anthropic" && risposta.value("has_more", false))
    pagina.seguito = testo(risposta, "last_id");
  return pagina;
}

bool adatto(std::string_view sezione, std::string_view provider, std::string_view modello) {
  if (sezione == "stt") {
    if (provider == "deepgram") return true;  // its `stt` list holds nothing else
    if (provider == "groq") return contiene(modello, "whisper");
    // OpenAI's speech-to-text guide: whisper-1 and the gpt-4o transcribe models. The diarizing
    // one answers in speaker segments and takes no prompt, which the dictionary needs.
    if (provider == "openai")
      return (contiene(modello, "whisper") || contiene(modello, "transcribe")) &&
             !contiene(modello, "diarize");
    return false;
  }
  if (sezione != "llm") return false;
  if (provider == "deepseek" || provider == "anthropic") return true;  // chat models only
  if (provider == "groq") {
    // Speech, speech synthesis and the safety classifiers share Groq's list with the chat models.
    return !contiene_uno(modello, {"whisper", "tts", "orpheus", "playai", "guard"});
  }
  if (provider == "openai") {
    // The chat families, without the models of other endpoints that share their names: audio,
    // realtime, speech, images, search, the completions-only instruct model, embeddings, and the
    // -pro models that OpenAI serves only through its Responses API.
    return inizia_con_uno(modello, {"gpt-", "chatgpt-", "o1", "o3", "o4"}) &&
           !contiene_uno(modello, {"audio", "realtime", "transcribe", "tts", "image", "search",
                                   "instruct", "embedding", "diarize", "codex", "-pro"});
  }
  return false;
}

std::vector<std::string> chiedi_elenco(std::string_view provider, const std::string& chiave) {
  std::vector<std::string> nomi;
  std::string dopo;
  for (int i = 0; i < MAX_PAGINE_ELENCO; ++i) {
    const http::Risposta r = http::esegui(richiesta_elenco(provider, chiave, dopo));
    PaginaElenco pagina = leggi_elenco(provider, r.json());
    for (std::string& n : pagina.nomi) aggiungi(nomi, std::move(n));
    if (pagina.seguito.empty() || pagina.seguito == dopo) break;
    dopo = std::move(pagina.seguito);
  }
  return nomi;
}

std::vector<std::string> offerti_da_elenco(std::string_view sezione, std::string_view provider,
                                           const std::vector<std::string>& elencati) {
  std::vector<std::string> scelti;
  for (const std::string& n : offerti(sezione, provider)) {
    if (std::find(elencati.begin(), elencati.end(), n) != elencati.end()) scelti.push_back(n);
  }
  std::vector<std::string> altri;
  for (const std::string& n : elencati) {
    if (adatto(sezione, provider, n) && std::find(scelti.begin(), scelti.end(), n) == scelti.end())
      altri.push_back(n);
  }
  std::sort(altri.begin(), altri.end());
  altri.erase(std::unique(altri.begin(), altri.end()), altri.end());
  scelti.insert(scelti.end(), altri.begin(), altri.end());
  return scelti;
}

CacheElenchi::CacheElenchi(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  const std::optional<std::string> contenuto = file::leggi_testo(file_);
  if (!contenuto) return;
  const Json j = Json::parse(*contenuto, nullptr, false);
  if (!j.is_object()) return;  // unreadable: as if absent
  for (const auto& [provider, voce] : j.items()) {
    if (!voce.is_object() || !voce.contains("nomi") || !voce["nomi"].is_array()) continue;
    Voce v;
    v.quando = voce.value("quando", 0.0);
    for (const Json& n : voce["nomi"]) {
      if (n.is_string()) v.nomi.push_back(n.get<std::string>());
    }
    voci_[provider] = std::move(v);
  }
}

std::optional<std::vector<std::string>> CacheElenchi::elenco(std::string_view provider,
                                                             double adesso_s) const {
  std::scoped_lock l(blocco_);
  const auto it = voci_.find(provider);
  if (it == voci_.end()) return std::nullopt;
  const double eta = adesso_s - it->second.quando;
  if (eta < 0 || eta > ORE_VALIDITA_ELENCO * 3600) return std::nullopt;
  return it->second.nomi;
}

void CacheElenchi::memorizza(std::string_view provider, std::vector<std::string> nomi,
                             double adesso_s) {
  Json j = Json::object();
  {
    std::scoped_lock l(blocco_);
    voci_[std::string(provider)] = {adesso_s, std::move(nomi)};
    if (file_.empty()) return;
    for (const auto& [p, v] : voci_) j[p] = {{"quando", v.quando}, {"nomi", v.nomi}};
  }
  try {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    file::scrivi_atomico(file_, j.dump(2));
  } catch (...) {
    // The cache folder cannot be written: the lists are asked for again at the next start.
  }
}

}  // namespace vocara::modelli
