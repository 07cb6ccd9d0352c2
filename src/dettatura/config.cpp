#include "dettatura/config.h"

#include <system_error>

#include "core/file_atomico.h"

namespace vocara::config {

namespace fs = std::filesystem;

const Json& config_default() {
  static const Json predefinito = Json::parse(R"({
    "hotkey_dettatura": "shift+windows",
    "lingua_ui": "en",
    "lingua": "",
    "microfono": "",
    "vocabolario": [],
    "modalita": "pulizia",
    "stile": "",
    "lingua_uscita": "",
    "barra_flottante": true,
    "chiave_utente": true,
    "account": {"email": "", "token": ""},
    "stt_attivo": "groq",
    "llm_attivo": "groq",
    "stt": {
      "groq": {"api_key": "", "modello": "whisper-large-v3-turbo"},
      "openai": {"api_key": "", "modello": "whisper-1"},
      "deepgram": {"api_key": "", "modello": "nova-2"}
    },
    "llm": {
      "nessuno": {},
      "anthropic": {"api_key": "", "modello": "claude-haiku-4-5"},
      "openai": {"api_key": "", "modello": "gpt-4o-mini"},
      "groq": {"api_key": "", "modello": "llama-3.3-70b-versatile"},
      "deepseek": {"api_key": "", "modello": "deepseek-flash"},
      "qwen": {"api_key": "", "modello": "qwen-plus"}
    }
  })");
  return predefinito;
}

namespace {

[[noreturn]] void non_valido(const fs::path& percorso, const std::string& problema) {
  throw ErroreConfig("The configuration file " + percorso.string() + " cannot be used: " +
                     problema + ". Correct it or move it away, then start Vocara again.");
}

void richiedi(const Json& dati, const char* chiave, bool (Json::*tipo)() const noexcept,
              const char* nome_tipo, const fs::path& percorso) {
  const auto it = dati.find(chiave);
  if (it == dati.end()) non_valido(percorso, std::string("the key \"") + chiave + "\" is missing");
  if (!((*it).*tipo)()) {
    non_valido(percorso, std::string("the key \"") + chiave + "\" must be " + nome_tipo);
  }
}

void se_presente(const Json& dati, const char* chiave, bool (Json::*tipo)() const noexcept,
                 const char* nome_tipo, const fs::path& percorso) {
  if (dati.contains(chiave)) richiedi(dati, chiave, tipo, nome_tipo, percorso);
}

}  // namespace

Json ripara(Json dati, bool windows, const fs::path& percorso) {
  if (!dati.is_object()) non_valido(percorso, "it does not hold a JSON object");
  richiedi(dati, "hotkey_dettatura", &Json::is_string, "a text", percorso);
  richiedi(dati, "stt_attivo", &Json::is_string, "a text", percorso);
  richiedi(dati, "llm_attivo", &Json::is_string, "a text", percorso);
  richiedi(dati, "stt", &Json::is_object, "an object", percorso);
  se_presente(dati, "llm", &Json::is_object, "an object", percorso);
  se_presente(dati, "account", &Json::is_object, "an object", percorso);

  // Translation used to be a mode of its own, "traduci:<language>".
  const Json& modo = dati.contains("modalita") ? dati["modalita"] : Json("pulizia");
  if (modo.is_string()) {
    const std::string m = modo.get<std::string>();
    if (m.starts_with("traduci:")) {
      dati["lingua_uscita"] = m.substr(m.find(':') + 1);
      dati["modalita"] = "pulizia";
    } else if (windows && m == "coding") {
      dati["modalita"] = "pulizia";
    }
  }

  if (!dati.contains("lingua_uscita")) {
    dati["lingua_uscita"] = "";
  } else if (dati["lingua_uscita"].is_string() &&
             dati["lingua_uscita"].get<std::string>().starts_with("hinglish ")) {
    dati["lingua_uscita"] = "hinglish";
  }

  const Json& predefinito = config_default();
  for (const char* chiave : {"barra_flottante", "chiave_utente", "account"}) {
    if (!dati.contains(chiave)) dati[chiave] = predefinito[chiave];
  }

  Json& llm = dati["llm"];
  if (llm.is_null()) llm = Json::object();
  for (const auto& [nome, record] : predefinito["llm"].items()) {
    if (!llm.contains(nome)) llm[nome] = record;
  }

  dati.erase("scala_ui");
  return dati;
}

std::unique_ptr<Configurazione> carica_config(const fs::path& percorso,
                                              const OpzioniCarica& opzioni) {
  std::error_code ec;
  if (!fs::exists(percorso, ec) && !ec) {
    Json nuovo = config_default();
    nuovo["lingua_ui"] = opzioni.lingua_rilevata ? opzioni.lingua_rilevata() : std::string("en");
    auto config = std::make_unique<Configurazione>(percorso, std::move(nuovo));
    config->salva();
    return config;
  }

  const auto testo = file::leggi_testo(percorso);
  if (!testo) non_valido(percorso, "it cannot be read");
  return std::make_unique<Configurazione>(percorso,
                                          leggi_config(*testo, opzioni.windows, percorso));
}

Json leggi_config(std::string_view testo, bool windows, const fs::path& percorso) {
  Json dati;
  try {
    dati = Json::parse(testo);
  } catch (const Json::exception& e) {  // a syntax error, or a number out of range
    non_valido(percorso, std::string("it is not valid JSON (") + e.what() + ")");
  }
  return ripara(std::move(dati), windows, percorso);
}

void salva_config(const Configurazione& config) {
  config.salva();
}

std::string lingua_salvata(const fs::path& percorso, const OpzioniCarica& opzioni) {
  try {
    if (const auto testo = file::leggi_testo(percorso)) {
      const std::string lingua =
          campo_testo(leggi_config(*testo, opzioni.windows, percorso), "lingua_ui");
      // Not a text: the copy that runs reads it as its default too.
      return lingua.empty() ? std::string("en") : lingua;
    }
  } catch (const ErroreConfig&) {
    // Unusable: the copy that runs said so at its start; this one only needs a language.
  }
  return opzioni.lingua_rilevata ? opzioni.lingua_rilevata() : std::string("en");
}

}  // namespace vocara::config
