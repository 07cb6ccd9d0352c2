#pragma once
// A dictation controller wired to fakes: a recorder that hands over a prepared WAV, paste and
// beeps that record what they were asked, a connectivity check on a test clock, fake provider and
// account servers. Everything the user would get can be read back and waited for.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

#include "audio_rec/wav.h"
#include "comune/cartella_temporanea.h"
#include "comune/registratore_finto.h"
#include "dettatura/app_dettatura.h"
#include "fakes/server_finto.h"
#include "traduzioni/traduzioni.h"

namespace vocara::dettatura::test {

using vocara::test::CartellaTemporanea;
using vocara::test::RegistratoreFinto;
using vocara::test::RispostaFinta;
using vocara::test::ServerFinto;
using Json = nlohmann::ordered_json;

// What reached the user, in order.
struct Registro {
  mutable std::mutex m;
  std::condition_variable cambiato;
  std::vector<std::string> beep;  // "avvio", "stop", "errore"
  std::vector<std::string> incollati;
  std::vector<std::string> appunti;  // clipboard only
  std::vector<std::string> toast;
  std::vector<std::string> log;
  std::vector<std::string> avvisi;
  std::vector<std::function<void()>> click_avvisi;
  int annullamenti = 0;

  template <class F>
  auto con(F f) const {
    std::scoped_lock l(m);
    return f();
  }
  void aggiungi(std::vector<std::string> Registro::*lista, const std::string& s) {
    {
      std::scoped_lock l(m);
      (this->*lista).push_back(s);
    }
    cambiato.notify_all();
  }
};

inline std::string t(const char* chiave) {
  return traduzioni::t(chiave);
}

class BancoDettatura : public ::testing::Test {
 public:  // the cases of a table reach into the bench
  CartellaTemporanea cartella;
  // The answers the fake servers give now; a test replaces them between dictations. Declared
  // before the servers, so that the servers stop before these go away.
  std::mutex blocco_risposte;
  std::map<std::string, vocara::test::Gestore> risposte;
  ServerFinto provider;  // Groq: transcription and chat
  ServerFinto servizio;  // the account service
  vocara::test::VariabileAmbiente groq{"VOCARA_URL_GROQ", provider.url().c_str()};
  vocara::test::VariabileAmbiente api{"VOCARA_URL_API", servizio.url().c_str()};
  double ora = 1'000'000.0;
  std::atomic<bool> online{true};
  rete::Connettivita connettivita{[this] { return online.load(); }, [this] { return ora; }};
  Registro registro;
  RegistratoreFinto* registratore = nullptr;
  std::unique_ptr<config::Configurazione> config;
  std::unique_ptr<AppDettatura> app;
  std::function<platform::EsitoScrittura(const std::string&)> incolla = [](const std::string&) {
    return platform::EsitoScrittura::incollato;
  };
  std::function<std::string()> selezione;
  std::optional<http::Tempi> tempi_rete;  // the controller's network time-outs, when shortened

  void SetUp() override {
    traduzioni::imposta_lingua("en");
    Json dati = Json::parse(R"({
      "hotkey_dettatura": "shift+windows", "lingua_ui": "en", "lingua": "", "microfono": "",
      "vocabolario": [], "modalita": "pulizia", "stile": "", "lingua_uscita": "",
      "barra_flottante": true, "chiave_utente": true, "account": {"email": "", "token": ""},
      "stt_attivo": "groq", "llm_attivo": "groq",
      "stt": {"groq": {"api_key": "gsk-stt", "modello": "whisper-large-v3-turbo"},
              "openai": {"api_key": "", "modello": "whisper-1"}},
      "llm": {"nessuno": {}, "anthropic": {"api_key": "", "modello": "claude-haiku-4-5"},
              "groq": {"api_key": "gsk-llm", "modello": "llama-3.3-70b-versatile"}}
    })");
    config = std::make_unique<config::Configurazione>(cartella / "config.json", dati);
  }

  void TearDown() override {
    if (app) {
      EXPECT_TRUE(app->attendi_lavori(std::chrono::seconds(30)));
    }
    app.reset();
  }

  // Builds the controller; tests change the configuration first when they need to.
  void avvia(std::chrono::milliseconds intervallo_dizionario = std::chrono::hours(1)) {
    Servizi s;
    auto r = std::make_unique<RegistratoreFinto>();
    registratore = r.get();
    std::filesystem::create_directories(dettati());
    r->cartella_prese = dettati();
    s.registratore = std::move(r);
    s.scrivi_testo = [this](const std::string& x) {
      registro.aggiungi(&Registro::incollati, x);
      return incolla(x);
    };
    s.annulla = [this] {
      std::scoped_lock l(registro.m);
      ++registro.annullamenti;
      return true;
    };
    s.copia_appunti = [this](const std::string& x) {
      registro.aggiungi(&Registro::appunti, x);
      return true;
    };
    s.beep_avvio = [this] { registro.aggiungi(&Registro::beep, "avvio"); };
    s.beep_stop = [this] { registro.aggiungi(&Registro::beep, "stop"); };
    s.beep_errore = [this] { registro.aggiungi(&Registro::beep, "errore"); };
    s.leggi_selezione = selezione;
    s.connettivita = &connettivita;
    s.cartella_dettati = dettati();
    s.percorso_storia = cartella / "storia.json";
    s.percorso_log_errori = cartella / "errori.log";
    s.intervallo_dizionario = intervallo_dizionario;
    s.tempi_rete = tempi_rete;
    app = std::make_unique<AppDettatura>(*config, std::move(s));
    app->collega({[this](const std::string& x) { registro.aggiungi(&Registro::log, x); },
                  [this](const std::string& x) { registro.aggiungi(&Registro::toast, x); },
                  [this](const std::string& x, std::optional<double>, std::function<void()> click) {
                    {
                      std::scoped_lock l(registro.m);
                      registro.click_avvisi.push_back(std::move(click));
                    }
                    registro.aggiungi(&Registro::avvisi, x);
                  }});
  }

  // The takes folder.
  std::filesystem::path dettati() const { return cartella / "dettati"; }
  // The takes on disk, in name order (oldest first).
  std::vector<std::filesystem::path> prese_su_disco() const {
    std::vector<std::filesystem::path> prese;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dettati(), ec))
      prese.push_back(e.path());
    std::sort(prese.begin(), prese.end());
    return prese;
  }

  // A one-second take of a steady tone, as the recorder would write it.
  // `periodo` tells takes apart by their content.
  std::filesystem::path wav(const std::string& nome = "dettatura_rec.wav", int periodo = 40) {
    std::vector<std::int16_t> campioni(16000, 0);
    for (std::size_t i = 0; i < campioni.size(); ++i)
      campioni[i] = static_cast<std::int16_t>((i % static_cast<std::size_t>(periodo)) * 500);
    audio::scrivi_wav(cartella / nome, campioni, 16000);
    return cartella / nome;
  }

  // Press and release with a take; waits for the job to end.
  void detta(bool con_audio = true) {
    registratore->prossimo = con_audio ? std::optional(wav()) : std::nullopt;
    app->inizio_pressione();
    app->fine_pressione();
    ASSERT_TRUE(app->attendi_lavori(std::chrono::seconds(30)));
  }

  void risponde(ServerFinto& server, const std::string& metodo, const std::string& percorso,
                vocara::test::Gestore g) {
    const std::string chiave = server.url() + " " + metodo + " " + percorso;
    std::scoped_lock l(blocco_risposte);
    if (!risposte.count(chiave)) {
      server.prepara(metodo, percorso, [this, chiave](const vocara::test::RichiestaRicevuta& r) {
        vocara::test::Gestore g;
        {
          std::scoped_lock l(blocco_risposte);
          g = risposte.at(chiave);
        }
        return g(r);
      });
    }
    risposte.insert_or_assign(chiave, std::move(g));
  }
  void risponde(ServerFinto& server, const std::string& metodo, const std::string& percorso,
                RispostaFinta r) {
    risponde(server, metodo, percorso, [r](const vocara::test::RichiestaRicevuta&) { return r; });
  }

  void trascrizione(RispostaFinta r) {
    risponde(provider, "POST", "/openai/v1/audio/transcriptions", std::move(r));
  }
  void trascrive(const std::string& testo) {
    trascrizione(RispostaFinta::json(
        200, {{"text", testo}, {"segments", Json::array({{{"no_speech_prob", 0.01}}})}}));
  }
  void chat(RispostaFinta r) {
    risponde(provider, "POST", "/openai/v1/chat/completions", std::move(r));
  }
  void risponde_ai(const std::string& testo) {
    chat(RispostaFinta::json(200,
                             {{"choices", Json::array({{{"message", {{"content", testo}}}}})}}));
  }

  std::vector<std::string> beep() const {
    return registro.con([&] { return registro.beep; });
  }
  std::vector<std::string> toast() const {
    return registro.con([&] { return registro.toast; });
  }
  std::vector<std::string> incollati() const {
    return registro.con([&] { return registro.incollati; });
  }
  std::vector<std::string> log() const {
    return registro.con([&] { return registro.log; });
  }
  bool nel_log(const std::string& inizio) const {
    for (const auto& riga : log()) {
      if (riga.starts_with(inizio)) return true;
    }
    return false;
  }
  std::string log_errori() const { return vocara::test::leggi_file(cartella / "errori.log"); }
};

}  // namespace vocara::dettatura::test
