// From the release of the keys to the text pasted, through the real controller: a recorder that
// hands over a three-second take, the provider's transcription and clean-up answered at once by a
// fake server on 127.0.0.1, the local corrections, the paste, the history written after it. Each
// step's mean time is a counter: stop and WAV, request (the take read and sent, up to the first
// byte of the provider's answer), answer (the rest of the transcription: the answer read and its
// text taken), corrections, processing (the clean-up's request and answer), paste, history. The
// paste is the program's own X11 paste when a display is there (xvfb-run), else a paste that
// returns at once.
//
// The time of each iteration is key up to text; the history is written after.
// Goal: key up to text in the target window at most 150 ms at the 95th percentile, with the
// network out of the way; scripts/e2e/misura_dettature.sh measures that on a desktop.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "audio_rec/wav.h"
#include "comune/cartella_temporanea.h"
#include "comune/registratore_finto.h"
#include "dettatura/app_dettatura.h"
#include "fakes/server_finto.h"
#include "platform/inject.h"

namespace {

using namespace vocara;
using Json = nlohmann::ordered_json;

constexpr int SECONDI_PRESA = 3;

// A three-second take of a steady tone, as the recorder writes it.
std::filesystem::path scrivi_presa(const std::filesystem::path& cartella) {
  std::vector<std::int16_t> campioni(SECONDI_PRESA * 16000);
  for (std::size_t i = 0; i < campioni.size(); ++i)
    campioni[i] = static_cast<std::int16_t>((i % 40) * 500);
  audio::scrivi_wav(cartella / "presa.wav", campioni, 16000);
  return cartella / "presa.wav";
}

void dettatura(benchmark::State& stato, bool incolla_su_x11) {
  if (incolla_su_x11 && !std::getenv("DISPLAY")) {
    stato.SkipWithError("no display: run under xvfb-run");
    return;
  }
  test::CartellaTemporanea cartella;
  test::ServerFinto provider;
  test::VariabileAmbiente groq("VOCARA_URL_GROQ", provider.url().c_str());
  provider.prepara(
      "POST", "/openai/v1/audio/transcriptions",
      test::RispostaFinta::json(200, {{"text", "questa è una prova"},
                                      {"segments", Json::array({{{"no_speech_prob", 0.01}}})}}));
  provider.prepara(
      "POST", "/openai/v1/chat/completions",
      test::RispostaFinta::json(
          200, {{"choices", Json::array({{{"message", {{"content", "Questa è una prova."}}}}})}}));
  config::Configurazione config(cartella / "config.json", Json::parse(R"({
      "hotkey_dettatura": "shift+windows", "lingua_ui": "en", "lingua": "", "microfono": "",
      "vocabolario": [], "modalita": "pulizia", "stile": "", "lingua_uscita": "",
      "barra_flottante": true, "chiave_utente": true, "account": {"email": "", "token": ""},
      "stt_attivo": "groq", "llm_attivo": "groq",
      "stt": {"groq": {"api_key": "gsk-stt", "modello": "whisper-large-v3-turbo"}},
      "llm": {"nessuno": {}, "groq": {"api_key": "gsk-llm", "modello": "llama-3.3-70b-versatile"}}
    })"));

  std::mutex blocco;
  std::condition_variable finita;
  std::map<std::string, double> somme;
  double fino_al_testo_ms = 0;
  bool arrivata = false;

  dettatura::Servizi s;
  auto registratore = std::make_unique<test::RegistratoreFinto>();
  registratore->prossimo = scrivi_presa(cartella.percorso());
  registratore->cartella_prese = cartella / "dettati";
  std::filesystem::create_directories(registratore->cartella_prese);
  auto* microfono = registratore.get();
  s.registratore = std::move(registratore);
  s.cartella_dettati = cartella / "dettati";
  s.percorso_storia = cartella / "storia.json";
  s.percorso_log_errori = cartella / "errori.log";
  s.scrivi_testo = [incolla_su_x11](const std::string& testo) {
    return incolla_su_x11 ? platform::scrivi_testo(testo) : platform::EsitoScrittura::incollato;
  };
  s.annulla = [] { return true; };
  s.copia_appunti = [](const std::string&) { return true; };
  s.beep_avvio = s.beep_stop = s.beep_errore = [] {};
  s.tempi_dettatura = [&](const std::vector<dettatura::Tappa>& tappe) {
    {
      std::scoped_lock l(blocco);
      fino_al_testo_ms = 0;
      bool incollato = false;
      for (const auto& t : tappe) {
        somme[t.nome] += t.ms;
        if (!incollato) fino_al_testo_ms += t.ms;
        incollato = incollato || std::string_view(t.nome) == "incolla";
      }
      arrivata = true;
    }
    finita.notify_all();
  };
  dettatura::AppDettatura app(config, std::move(s));

  for (auto _ : stato) {
    app.inizio_pressione();
    {
      std::scoped_lock l(blocco);
      arrivata = false;
    }
    app.fine_pressione();
    std::unique_lock l(blocco);
    if (!finita.wait_for(l, std::chrono::seconds(10), [&] { return arrivata; })) {
      stato.SkipWithError("the dictation never reached the paste");
      break;
    }
    stato.SetIterationTime(fino_al_testo_ms / 1000);
    l.unlock();
    // The history is written after the paste: it is part of the job, not of the wait for the text.
    app.attendi_lavori(std::chrono::seconds(10));
  }
  if (microfono->prese() == 0) return;
  for (const auto& [nome, somma] : somme) {
    stato.counters[nome + " ms"] = somma / static_cast<double>(stato.iterations());
  }
}

void BM_rilascio_fino_al_testo(benchmark::State& stato) {
  dettatura(stato, false);
}
BENCHMARK(BM_rilascio_fino_al_testo)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

void BM_rilascio_fino_al_testo_incollato_su_x11(benchmark::State& stato) {
  dettatura(stato, true);
}
BENCHMARK(BM_rilascio_fino_al_testo_incollato_su_x11)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
