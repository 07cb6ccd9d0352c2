#include "banco_dettatura.h"
#include "comune/flac_letto.h"

#include <future>

namespace vocara::dettatura::test {
namespace {

using namespace std::chrono_literals;
using Dettatura = BancoDettatura;

TEST_F(Dettatura, OwnKeyRouteTranscribesCorrectsProcessesStoresAndPastes) {
  config->imposta("lingua", "it");
  avvia();
  trascrive("ciao ciao a capo come stai");
  risponde_ai("Ciao,\ncome stai?");
  detta();

  EXPECT_EQ(incollati(), (std::vector<std::string>{"Ciao,\ncome stai?"}));
  EXPECT_EQ(beep(), (std::vector<std::string>{"avvio", "stop"}));
  EXPECT_EQ(app->stato_indicatore(), Stato::nascosto);
  const auto voci = app->storia();
  ASSERT_EQ(voci.size(), 1u);
  EXPECT_EQ(voci[0].testo, "Ciao,\ncome stai?");
  EXPECT_EQ(voci[0].grezzo, "ciao ciao a capo come stai");
  EXPECT_EQ(voci[0].lingua, "it");
  EXPECT_EQ(voci[0].elaborazione, "pulizia");
  EXPECT_EQ(voci[0].stt, "groq");
  EXPECT_EQ(voci[0].llm, "groq");
  EXPECT_EQ(voci[0].durata_s, "1.0");
  // The language model received the locally corrected transcript.
  const auto chat_ricevuta = provider.richieste().back().json();
  EXPECT_NE(chat_ricevuta.dump().find("Ciao\\nCome stai"), std::string::npos);
  EXPECT_TRUE(nel_log("[REC] Sto registrando... parla, poi molla i tasti."));
  EXPECT_TRUE(nel_log("[STT groq "));
  EXPECT_TRUE(nel_log("[LLM groq "));
}

// An interface that rests while nothing happens learns of every change of the state, and of
// every text pasted, from the hook: a dictation is seen recording, working, then done with its
// text in the field.
TEST_F(Dettatura, EveryChangeOfStateAndEveryPasteIsToldToTheHook) {
  avvia();
  trascrive("ciao");
  risponde_ai("Ciao.");
  std::mutex blocco;
  std::vector<std::pair<Stato, std::uint64_t>> visti;
  Hook hook;
  hook.stato_cambiato = [&] {
    std::scoped_lock l(blocco);
    visti.emplace_back(app->stato_indicatore(), app->testi_incollati());
  };
  app->collega(std::move(hook));
  detta();

  std::scoped_lock l(blocco);
  ASSERT_FALSE(visti.empty());
  EXPECT_EQ(visti.front(), std::make_pair(Stato::rec, std::uint64_t{0}));
  EXPECT_NE(std::find_if(visti.begin(), visti.end(),
                         [](const auto& v) { return v.first == Stato::lavoro; }),
            visti.end());
  EXPECT_EQ(visti.back(), std::make_pair(Stato::nascosto, std::uint64_t{1}));
}

struct Rifiuto {
  const char* nome;
  std::function<void(BancoDettatura&)> prepara;
  const char* toast;
  const char* log;
};

class RifiutoPressione : public BancoDettatura, public ::testing::WithParamInterface<Rifiuto> {};

TEST_P(RifiutoPressione, RefusedPressChangesNothingButBeepsAndSaysWhy) {
  avvia();
  GetParam().prepara(*this);
  app->inizio_pressione();
  EXPECT_FALSE(registratore->is_attivo());
  EXPECT_EQ(app->stato_indicatore(), Stato::nascosto);
  EXPECT_EQ(beep(), (std::vector<std::string>{"errore"}));
  EXPECT_EQ(toast(), (std::vector<std::string>{t(GetParam().toast)}));
  if (GetParam().log) {
    EXPECT_TRUE(nel_log(GetParam().log));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, RifiutoPressione,
    ::testing::Values(Rifiuto{"offline", [](BancoDettatura& b) { b.online = false; },
                              "toast_offline",
                              "[RETE] Nessuna connessione: dettatura non disponibile."},
                      Rifiuto{"no_speech_key",
                              [](BancoDettatura& b) {
                                b.config->imposta_in("/stt/groq/api_key", "");
                                b.app->ricarica_provider();
                              },
                              "toast_serve_chiave", nullptr},
                      // Chosen in Settings before its key was typed: active, but not set up.
                      Rifiuto{"chosen_provider_without_key",
                              [](BancoDettatura& b) { b.app->imposta_stt("openai"); },
                              "toast_serve_chiave", nullptr},
                      Rifiuto{"microphone",
                              [](BancoDettatura& b) { b.registratore->microfono_guasto = true; },
                              "err_audio", "[MICROFONO] Nessun microfono: Invalid device"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Dettatura, MicrophoneFailureIsWrittenToTheErrorLog) {
  avvia();
  registratore->microfono_guasto = true;
  app->inizio_pressione();
  EXPECT_NE(log_errori().find("\taudio\tMICROFONO\truntime_error: Nessun microfono"),
            std::string::npos);
}

// A start of the microphone held inside the recorder until the test lets it go, as a sound server
// that accepts the connection and never answers holds it.
struct AvvioTrattenuto {
  std::mutex m;
  std::condition_variable cv;
  bool libero = false;
  int avvii = 0;
  void installa(vocara::test::RegistratoreFinto& r) {
    r.durante_avvio = [this] {
      std::unique_lock l(m);
      ++avvii;
      cv.wait_for(l, 60s, [&] { return libero; });
    };
  }
  void libera() {
    {
      std::scoped_lock l(m);
      libero = true;
    }
    cv.notify_all();
  }
};

// Runs a press on a thread of its own: true when it returned within `limite` (a press that waited
// on the held start would not return before the test lets the start go).
bool premi_e_torna(AppDettatura& app, std::chrono::milliseconds limite) {
  auto pressione = std::async(std::launch::async, [&app] { app.inizio_pressione(); });
  return pressione.wait_for(limite) == std::future_status::ready;
}

bool attendi_che(Registro& r, const std::function<bool()>& condizione) {
  std::unique_lock l(r.m);
  return r.cambiato.wait_for(l, 20s, condizione);
}

// Once, a sound server that accepted connections and never answered held the first press for
// minutes on the trigger's own thread: further presses and the control command went unheard, and
// the end was a wrong "no microphone".
TEST_F(Dettatura, ASoundServerThatDoesNotAnswerNeverHoldsAPress) {
  avvia();
  AvvioTrattenuto avvio;
  avvio.installa(*registratore);
  ASSERT_TRUE(premi_e_torna(*app, 10s)) << "the press waited for the sound server";
  EXPECT_EQ(app->stato_indicatore(), Stato::nascosto);
  ASSERT_TRUE(attendi_che(registro, [&] { return !registro.toast.empty(); }));
  EXPECT_EQ(toast(), (std::vector<std::string>{t("err_audio_muto")}));
  EXPECT_NE(log_errori().find("\taudio\tMICROFONO\tthe sound server does not answer"),
            std::string::npos);
  // Another trigger's press returns at once too, starts nothing behind the held one and does not
  // repeat the message.
  ASSERT_TRUE(premi_e_torna(*app, 10s));
  app->fine_pressione();
  EXPECT_EQ(toast().size(), 1u);
  EXPECT_EQ(
      [&] {
        std::scoped_lock l(avvio.m);
        return avvio.avvii;
      }(),
      1);
  // The server answers at last: the start that comes too late records nothing and says nothing.
  avvio.libera();
  ASSERT_TRUE(attendi_che(registro, [&] {
    return std::any_of(registro.log.begin(), registro.log.end(), [](auto& r) {
      return r.starts_with("[REC] Il microfono e' partito solo dopo");
    });
  }));
  EXPECT_FALSE(registratore->is_attivo());
  EXPECT_EQ(toast().size(), 1u);
  // And the next press records.
  trascrive("ciao");
  risponde_ai("Ciao.");
  detta();
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Ciao."}));
  // No error beep for the silent server: it would have gone through it.
  EXPECT_EQ(beep(), (std::vector<std::string>{"avvio", "stop"}));
}

TEST_F(Dettatura, ASlowStartStillRecordsWhileTheKeysAreHeldAndALateFailureIsNotMisnamed) {
  avvia();
  {
    SCOPED_TRACE("slow, keys still held");
    AvvioTrattenuto avvio;
    avvio.installa(*registratore);
    ASSERT_TRUE(premi_e_torna(*app, 10s));
    avvio.libera();
    ASSERT_TRUE(attendi_che(registro, [&] { return !registro.beep.empty(); }));
    EXPECT_EQ(app->stato_indicatore(), Stato::rec);
    EXPECT_TRUE(registratore->is_attivo());
    trascrive("ciao");
    risponde_ai("Ciao.");
    registratore->prossimo = wav();
    app->fine_pressione();
    ASSERT_TRUE(app->attendi_lavori(30s));
    EXPECT_EQ(incollati(), (std::vector<std::string>{"Ciao."}));
  }
  {
    SCOPED_TRACE("fails after the user was told the server does not answer");
    AvvioTrattenuto avvio;
    avvio.installa(*registratore);
    registratore->microfono_guasto = true;
    ASSERT_TRUE(premi_e_torna(*app, 10s));
    ASSERT_TRUE(attendi_che(registro, [&] { return registro.toast.size() == 1; }));
    avvio.libera();
    ASSERT_TRUE(app->attendi_lavori(30s));
    // Logged for support, but the user keeps the one message that is true.
    EXPECT_EQ(toast(), (std::vector<std::string>{t("err_audio_muto")}));
    EXPECT_TRUE(nel_log("[MICROFONO] Dopo "));
    EXPECT_NE(log_errori().find("\taudio\tMICROFONO\truntime_error: Nessun microfono"),
              std::string::npos);
  }
}

TEST_F(Dettatura, TakeWithoutSpeechAndEmptyTranscriptEndQuietly) {
  avvia();
  detta(false);
  EXPECT_EQ(beep(), (std::vector<std::string>{"avvio", "stop"}));
  EXPECT_TRUE(nel_log("[REC] Nessun audio registrato."));
  EXPECT_EQ(provider.numero_richieste(), 0u);

  trascrive("");
  detta();
  EXPECT_TRUE(nel_log("[STT] Trascrizione vuota."));
  EXPECT_TRUE(incollati().empty());
  EXPECT_TRUE(app->storia().empty());
  EXPECT_EQ(beep().size(), 4u);  // no error beep
  EXPECT_EQ(app->stato_indicatore(), Stato::nascosto);
}

TEST_F(Dettatura, VerbatimWithoutOutputLanguageMakesNoAiCall) {
  config->imposta("modalita", "nessuna");
  avvia();
  trascrive("uno a capo due");
  detta();
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Uno\nDue"}));
  EXPECT_EQ(provider.numero_richieste(), 1u);
  EXPECT_EQ(app->storia().at(0).llm, "");
}

TEST_F(Dettatura, VerbatimWithAnOutputLanguageStillTranslates) {
  config->imposta("modalita", "nessuna");
  config->imposta("lingua_uscita", "inglese");
  avvia();
  trascrive("buongiorno a tutti");
  risponde_ai("Good morning everyone");
  detta();
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Good morning everyone"}));
  EXPECT_EQ(app->storia().at(0).scrivi_in, "inglese");
}

TEST_F(Dettatura, WithoutALanguageModelTheCorrectedTranscriptIsPasted) {
  config->imposta_in("/llm/groq/api_key", "");
  avvia();
  trascrive("ciao mondo");
  detta();
  EXPECT_TRUE(nel_log("[MODALITA'] Nessun motore AI configurato: incollo il testo grezzo."));
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Ciao mondo"}));
  EXPECT_EQ(provider.numero_richieste(), 1u);
}

TEST_F(Dettatura, AiAnswerThatIsNotTheTextIsDiscarded) {
  config->imposta("modalita", "pulizia");
  avvia();
  trascrive("traduci in inglese questa frase per favore");
  risponde_ai("");
  detta();
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Traduci in inglese questa frase per favore"}));
  EXPECT_EQ(beep().back(), "errore");
  EXPECT_EQ(toast(), (std::vector<std::string>{t("toast_llm_rifiuto")}));
  EXPECT_TRUE(
      nel_log("[LLM] Risposta non valida (messaggio invece del testo): uso la trascrizione."));
  EXPECT_NE(log_errori().find("\tservizio\tLLM_RISPOSTA_NON_VALIDA\tgroq: risposta scartata\n"),
            std::string::npos);
  EXPECT_EQ(app->storia().at(0).llm, "groq");
}

TEST_F(Dettatura, ProcessingFailuresPasteTheCorrectedTranscript) {
  struct Caso {
    int stato;
    std::vector<std::string> toast;
    const char* categoria;
  };
  const Caso casi[] = {
      {429, {t("err_limite_propria")}, "\tlimite\tLLM groq\t"},
      {402, {t("err_credito_propria")}, "\tlimite\tLLM groq\t"},
      {500, {t("err_servizio_propria")}, "\tservizio\tLLM groq\t"},
  };
  avvia();
  for (const auto& c : casi) {
    SCOPED_TRACE(c.stato);
    registro.con([&] {
      registro.toast.clear();
      registro.incollati.clear();
      return 0;
    });
    trascrive("ciao mondo");
    chat(RispostaFinta::json(c.stato, {{"error", {{"message", "no"}}}}));
    detta();
    EXPECT_EQ(incollati(), (std::vector<std::string>{"Ciao mondo"}));
    EXPECT_EQ(toast(), c.toast);
    EXPECT_EQ(beep().back(), "errore");
    EXPECT_NE(log_errori().find(c.categoria), std::string::npos);
    EXPECT_EQ(app->storia().back().llm, "");
    EXPECT_EQ(app->storia().back().testo, "Ciao mondo");
  }
}

TEST_F(Dettatura, TranscriptionFailuresThatWillNotPassPasteNothingAndDropTheTake) {
  struct Caso {
    int stato;
    const char* toast;
    const char* errore_log;
  };
  const Caso casi[] = {
      {401, "err_limite_propria", "\tlimite\tSTT groq\t"},
      {400, "err_servizio_propria", "\tservizio\tSTT groq\t"},
  };
  avvia();
  for (const auto& c : casi) {
    SCOPED_TRACE(c.stato);
    registro.con([&] {
      registro.toast.clear();
      return 0;
    });
    trascrizione(RispostaFinta::json(c.stato, {{"error", "x"}}));
    detta();
    EXPECT_TRUE(incollati().empty());
    EXPECT_TRUE(app->storia().empty());
    EXPECT_EQ(toast(), (std::vector<std::string>{t(c.toast)}));
    EXPECT_NE(log_errori().find(c.errore_log), std::string::npos);
    EXPECT_EQ(app->stato_indicatore(), Stato::nascosto);
    EXPECT_FALSE(app->wav_in_attesa());
    EXPECT_TRUE(prese_su_disco().empty());
  }
}

// A saved model the provider no longer knows: answered as its documents say (Groq's retired model,
// OpenAI's unknown one), each gets a message naming the model and the nearest offered one, the
// transcript still reaches the user or the take is kept, and config.json is left as it was.
TEST_F(Dettatura, AModelTheProviderRefusesIsNamedAndNothingChangesBehindTheUser) {
  const Json ritirato{{"error",
                       {{"message",
                         "The model `llama-3.1-70b-versatile` has been decommissioned and is no "
                         "longer supported."},
                        {"type", "invalid_request_error"},
                        {"code", "model_decommissioned"}}}};
  const Json sconosciuto{{"error",
                          {{"message",
                            "The model `whisper-large-v4` does not exist or you do not have access "
                            "to it."},
                           {"type", "invalid_request_error"},
                           {"param", nullptr},
                           {"code", "model_not_found"}}}};
  config->imposta("modalita", "pulizia");
  config->imposta_in("/llm/groq/modello", "llama-3.1-70b-versatile");
  config->salva();
  const std::string salvata = vocara::test::leggi_file(cartella / "config.json");
  avvia();

  trascrive("ciao mondo");
  chat(RispostaFinta::json(400, ritirato));
  detta();
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Ciao mondo"}));
  std::string atteso = t("err_modello_sconosciuto");
  atteso = traduzioni::riempi(atteso, "provider", "Groq");
  atteso = traduzioni::riempi(atteso, "modello", "llama-3.1-70b-versatile");
  atteso = traduzioni::riempi(atteso, "vicino", "llama-3.3-70b-versatile");
  EXPECT_EQ(toast(), (std::vector<std::string>{atteso}));
  EXPECT_NE(log_errori().find("\tservizio\tLLM groq\t"), std::string::npos);

  registro.con([&] {
    registro.toast.clear();
    registro.incollati.clear();
    return 0;
  });
  config->imposta_in("/stt/groq/modello", "whisper-large-v4");
  config->salva();
  const std::string salvata_stt = vocara::test::leggi_file(cartella / "config.json");
  trascrizione(RispostaFinta::json(404, sconosciuto));
  detta();
  EXPECT_TRUE(incollati().empty());
  atteso = t("err_modello_sconosciuto");
  atteso = traduzioni::riempi(atteso, "provider", "Groq");
  atteso = traduzioni::riempi(atteso, "modello", "whisper-large-v4");
  atteso = traduzioni::riempi(atteso, "vicino", "whisper-large-v3");
  EXPECT_EQ(toast(), (std::vector<std::string>{t("toast_dettato_in_attesa_servizio"), atteso}));
  // Kept: once another model is chosen, the same take goes again.
  EXPECT_EQ(app->dettati_in_attesa().size(), 1u);
  EXPECT_EQ(app->stato_indicatore(), Stato::riprova);

  EXPECT_EQ(config->testo_in("/llm/groq/modello"), "llama-3.1-70b-versatile");
  EXPECT_EQ(config->testo_in("/stt/groq/modello"), "whisper-large-v4");
  EXPECT_EQ(vocara::test::leggi_file(cartella / "config.json"), salvata_stt);
  EXPECT_NE(salvata, salvata_stt);
  app->scarta_riprova();
}

// Once, a 20 MB transcript was pasted whole, took the activity log most of a minute and landed in
// the history.
TEST_F(Dettatura, AnswersTooLargeForADictationAreRefusedWithAMessage) {
  const std::string oltre_il_testo(MAX_CARATTERI_TESTO + 1, 'a');           // a small body
  const std::string oltre_il_corpo(http::MAX_RISPOSTA_SERVIZIO_BYTE, 'a');  // the body is larger
  const auto chat_di = [](const std::string& testo) {
    return RispostaFinta::json(200,
                               {{"choices", Json::array({{{"message", {{"content", testo}}}}})}});
  };
  struct Caso {
    const char* nome;
    bool servizio;
    std::string trascritto, elaborato;
    std::vector<std::string> incollati;
    const char* contesto;
  };
  const Caso casi[] = {
      {"transcript beyond the text limit", false, oltre_il_testo, "Ciao.", {}, "\tSTT groq\t"},
      {"transcript beyond the body limit", false, oltre_il_corpo, "Ciao.", {}, "\tSTT groq\t"},
      {"service transcript", true, oltre_il_testo, "Ciao.", {}, "\tSTT vocara\t"},
      {"processed text", false, "ciao mondo", oltre_il_testo, {"Ciao mondo"}, "\tLLM groq\t"},
      {"processed body", false, "ciao mondo", oltre_il_corpo, {"Ciao mondo"}, "\tLLM groq\t"},
      {"service processed text",
       true,
       "ciao mondo",
       oltre_il_testo,
       {"Ciao mondo"},
       "\tLLM vocara\t"},
  };
  avvia();
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    registro.con([&] {
      registro.toast.clear();
      registro.incollati.clear();
      registro.log.clear();
      return 0;
    });
    app->svuota_storia();
    std::filesystem::remove(cartella / "errori.log");
    config->imposta_in("/account/token", c.servizio ? "tok" : "");
    if (c.servizio) {
      risponde(servizio, "POST", "/v1/stt", RispostaFinta::json(200, {{"testo", c.trascritto}}));
      risponde(servizio, "POST", "/v1/cleanup",
               RispostaFinta::json(200, {{"testo", c.elaborato}, {"scartato", false}}));
    } else {
      trascrive(c.trascritto);
      chat(chat_di(c.elaborato));
    }
    detta();
    EXPECT_EQ(incollati(), c.incollati);
    EXPECT_EQ(toast(), (std::vector<std::string>{t("toast_risposta_troppo_grande")}));
    EXPECT_EQ(beep().back(), "errore");
    EXPECT_NE(log_errori().find(std::string("\tservizio") + c.contesto), std::string::npos);
    EXPECT_LT(log_errori().size(), 2000u);
    for (const auto& riga : log()) EXPECT_LT(riga.size(), 2000u) << riga.substr(0, 100);
    EXPECT_LT(vocara::test::leggi_file(cartella / "storia.json").size(), 2000u);
    EXPECT_EQ(app->storia().size(), c.incollati.size());
    EXPECT_FALSE(app->wav_in_attesa());
    EXPECT_TRUE(prese_su_disco().empty());
  }
}

// Once, a 429 or a 5xx from the speech-to-text service lost the dictation: only a lost connection
// kept it.
TEST_F(Dettatura, TransientServiceAnswersKeepTheTakeForARetry) {
  struct Caso {
    const char* nome;
    bool servizio;  // the account route
    int stato;
    std::vector<const char*> toast;
  };
  const Caso casi[] = {
      {"own key 429", false, 429, {"toast_dettato_in_attesa_servizio", "err_limite_propria"}},
      {"own key 402", false, 402, {"toast_dettato_in_attesa_servizio", "err_credito_propria"}},
      {"own key 500", false, 500, {"toast_dettato_in_attesa_servizio", "err_servizio_propria"}},
      {"own key 503", false, 503, {"toast_dettato_in_attesa_servizio", "err_servizio_propria"}},
      {"service 429", true, 429, {"toast_dettato_in_attesa_servizio"}},
      {"service 502", true, 502, {"toast_dettato_in_attesa_servizio", "err_servizio"}},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    config->imposta_in("/account/token", c.servizio ? "tok" : "");
    avvia();
    if (c.servizio) {
      risponde(servizio, "POST", "/v1/stt", RispostaFinta::json(c.stato, {{"detail", "x"}}));
    } else {
      trascrizione(RispostaFinta::json(c.stato, {{"error", "x"}}));
    }
    registro.con([&] {
      registro.toast.clear();
      return 0;
    });
    detta();
    std::vector<std::string> attesi;
    for (const char* k : c.toast) attesi.push_back(t(k));
    EXPECT_EQ(toast(), attesi);
    EXPECT_EQ(app->stato_indicatore(), Stato::riprova);
    const auto tenuti = app->dettati_in_attesa();
    ASSERT_EQ(tenuti.size(), 1u);
    EXPECT_EQ(vocara::test::leggi_file(tenuti[0]),
              vocara::test::leggi_file(cartella / "dettatura_rec.wav"));
    // A busy service is no sign of a lost network: the next press is not refused.
    app->inizio_pressione();
    EXPECT_TRUE(registratore->is_attivo());
    app->annulla_registrazione();
    app->scarta_riprova();
    EXPECT_TRUE(prese_su_disco().empty());
    app.reset();
  }
}

// While the user speaks, the connection the release will use is opened: to the provider of the
// own key, or to the account service, and to nothing else.
TEST_F(Dettatura, ThePressOpensTheConnectionOfTheRouteInUse) {
  for (const bool account : {false, true}) {
    SCOPED_TRACE(account ? "account service" : "own key");
    config->imposta_in("/account/token", account ? "tok" : "");
    avvia();
    ServerFinto& usato = account ? servizio : provider;
    ServerFinto& altro = account ? provider : servizio;
    const std::size_t prima = usato.connessioni_preparate();
    const std::size_t altro_prima = altro.connessioni_preparate();
    app->inizio_pressione();
    EXPECT_TRUE(usato.attendi_preparazioni(prima + 1));
    EXPECT_EQ(altro.connessioni_preparate(), altro_prima);
    app->annulla_registrazione();
    app.reset();
  }
}

TEST_F(Dettatura, ServiceRouteSendsTheDictationToTheAccount) {
  config->imposta_in("/account/token", "tok");
  config->imposta_in("/stt/groq/api_key", "");
  avvia();
  risponde(servizio, "POST", "/v1/stt", RispostaFinta::json(200, {{"testo", " buongiorno "}}));
  risponde(servizio, "POST", "/v1/cleanup", RispostaFinta::json(200, {{"testo", "Buongiorno."}}));
  detta();
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Buongiorno."}));
  EXPECT_EQ(app->storia().at(0).stt, "vocara");
  EXPECT_EQ(app->storia().at(0).llm, "vocara");
  EXPECT_EQ(provider.numero_richieste(), 0u);
  for (const auto& r : servizio.richieste()) {
    if (r.percorso == "/v1/cleanup") {
      EXPECT_EQ(r.json()["testo"], "Buongiorno");  // corrected locally first
    }
  }
}

TEST_F(Dettatura, LongTakesGoUpToTheProvidersAsFlacShortOnesAndTheServicesAsTheirWav) {
  const struct {
    double secondi;
    bool servizio;
    const char* nome_file;
  } casi[] = {{1.0, false, "audio.wav"},
              {9.9, false, "audio.wav"},
              {12.0, false, "audio.flac"},
              {12.0, true, "audio.wav"}};
  for (const auto& c : casi) {
    SCOPED_TRACE(std::to_string(c.secondi) + (c.servizio ? " s, account service" : " s, own key"));
    ServerFinto& destinatario = c.servizio ? servizio : provider;
    config->imposta_in("/account/token", c.servizio ? "tok" : "");
    if (!app) avvia();
    trascrive("ciao");
    risponde_ai("Ciao.");
    risponde(servizio, "POST", "/v1/stt", RispostaFinta::json(200, {{"testo", "ciao"}}));
    risponde(servizio, "POST", "/v1/cleanup", RispostaFinta::json(200, {{"testo", "Ciao."}}));
    std::vector<std::int16_t> campioni(static_cast<std::size_t>(c.secondi * 16000));
    for (std::size_t i = 0; i < campioni.size(); ++i)
      campioni[i] = static_cast<std::int16_t>((i * 7919) % 4001) - 2000;
    audio::scrivi_wav(cartella / "lunga.wav", campioni, 16000);
    const std::size_t prima = destinatario.numero_richieste();
    registratore->prossimo = cartella / "lunga.wav";
    app->inizio_pressione();
    app->fine_pressione();
    ASSERT_TRUE(app->attendi_lavori(std::chrono::seconds(30)));

    ASSERT_GT(destinatario.numero_richieste(), prima);
    const auto upload = destinatario.richieste().at(prima);
    ASSERT_FALSE(upload.parti.empty());
    const auto& file = upload.parti.back();
    EXPECT_EQ(file.nome_file, c.nome_file);
    if (file.nome_file == "audio.flac") {
      EXPECT_EQ(file.tipo, "audio/flac");
      const auto letto = vocara::test::leggi_flac(file.contenuto);
      ASSERT_TRUE(letto);
      EXPECT_EQ(letto->frequenza_hz, 16000u);
      EXPECT_TRUE(letto->campioni == campioni) << "the FLAC upload is not the take";
    } else {
      EXPECT_EQ(file.contenuto, vocara::test::leggi_file(cartella / "lunga.wav"));
    }
    EXPECT_EQ(incollati().back(), "Ciao.");
  }
}

TEST_F(Dettatura, ServiceRouteQuotaAndExpiredSignIn) {
  config->imposta_in("/account/token", "tok");
  avvia();
  // Allowance used up while transcribing: error beep, nothing stored or pasted, the take kept
  // for when the allowance is back.
  risponde(servizio, "POST", "/v1/stt", RispostaFinta::json(429, Json::object()));
  detta();
  EXPECT_EQ(beep(), (std::vector<std::string>{"avvio", "stop", "errore"}));
  EXPECT_EQ(toast(), (std::vector<std::string>{t("toast_dettato_in_attesa_servizio")}));
  EXPECT_TRUE(app->storia().empty());
  EXPECT_EQ(app->stato_indicatore(), Stato::riprova);
  app->scarta_riprova();
  registro.con([&] {
    registro.toast.clear();
    return 0;
  });

  // Sign-in expired: the toast says so, and the token stays.
  risponde(servizio, "POST", "/v1/stt", RispostaFinta::json(401, {{"detail", "x"}}));
  detta();
  EXPECT_EQ(toast(), (std::vector<std::string>{t("toast_login_scaduto")}));
  EXPECT_TRUE(nel_log("[ACCOUNT] Login scaduto: accedi di nuovo dalla finestra Account."));
  EXPECT_EQ(config->testo_in("/account/token"), "tok");

  // Allowance used up while processing: the corrected transcript is pasted and stored.
  risponde(servizio, "POST", "/v1/stt", RispostaFinta::json(200, {{"testo", "ciao mondo"}}));
  risponde(servizio, "POST", "/v1/cleanup", RispostaFinta::json(429, {{"detail", "finito"}}));
  detta();
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Ciao mondo"}));
  EXPECT_EQ(app->storia().at(0).llm, "");
  EXPECT_EQ(beep().back(), "errore");
}

TEST_F(Dettatura, NetworkFailureKeepsTheDictationForARetry) {
  avvia();
  trascrizione(RispostaFinta::chiudi());
  detta();
  ASSERT_TRUE(app->wav_in_attesa());
  const auto tenuto = *app->wav_in_attesa();
  EXPECT_EQ(tenuto.parent_path(), dettati());
  const std::string audio = vocara::test::leggi_file(cartella / "dettatura_rec.wav");
  EXPECT_EQ(vocara::test::leggi_file(tenuto), audio);
  EXPECT_EQ(app->stato_indicatore(), Stato::riprova);
  EXPECT_EQ(toast(), (std::vector<std::string>{t("toast_dettato_in_attesa"), t("err_rete")}));
  EXPECT_TRUE(nel_log("[RIPROVA] Rete assente: dettato tenuto da parte, pronto da rimandare."));
  EXPECT_NE(log_errori().find("\trete\tSTT groq\t"), std::string::npos);
  EXPECT_TRUE(incollati().empty());

  // For the next minute a press is refused as offline, without asking the system.
  ora += 30;
  app->inizio_pressione();
  EXPECT_FALSE(registratore->is_attivo());
  EXPECT_EQ(toast().back(), t("toast_offline"));
  EXPECT_EQ(app->stato_indicatore(), Stato::riprova);

  // A retry while still offline keeps it.
  app->riprova_dettatura();
  EXPECT_EQ(app->wav_in_attesa(), tenuto);
  EXPECT_EQ(beep().back(), "errore");
  EXPECT_EQ(app->stato_indicatore(), Stato::riprova);

  // Back online, the retry sends the same audio.
  ora += 31;
  trascrive("ciao di nuovo");
  risponde_ai("Ciao di nuovo.");
  app->riprova_dettatura();
  ASSERT_TRUE(app->attendi_lavori(10s));
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Ciao di nuovo."}));
  EXPECT_FALSE(app->wav_in_attesa());
  EXPECT_EQ(app->stato_indicatore(), Stato::nascosto);
  const auto inviata = provider.richieste();
  EXPECT_EQ(inviata.at(inviata.size() - 2).parti.back().contenuto, audio);
  // Its dictation done, the take is gone.
  EXPECT_TRUE(prese_su_disco().empty());
}

// Once, every take was recorded into the same file: a take whose upload failed after the next
// take was made was kept as that newer take, already pasted, and was itself lost.
TEST_F(Dettatura, AFailedTakeIsKeptAsItselfWhenANewerOneWasMadeMeanwhile) {
  avvia();
  const std::string audio_a = vocara::test::leggi_file(wav("a.wav", 40));
  const std::string audio_b = vocara::test::leggi_file(wav("b.wav", 50));
  std::mutex m;
  std::condition_variable cv;
  bool libera_a = false;
  risponde(provider, "POST", "/openai/v1/audio/transcriptions",
           [&](const vocara::test::RichiestaRicevuta& r) {
             if (r.parti.back().contenuto == audio_a) {
               std::unique_lock l(m);
               cv.wait_for(l, 20s, [&] { return libera_a; });
               return RispostaFinta::chiudi();
             }
             return RispostaFinta::json(200, {{"text", "seconda"}});
           });
  risponde_ai("Seconda.");
  registratore->prossimo = cartella / "a.wav";
  app->inizio_pressione();
  app->fine_pressione();
  ASSERT_TRUE(provider.attendi_richieste(1, 10s));
  registratore->prossimo = cartella / "b.wav";
  app->inizio_pressione();
  app->fine_pressione();
  {
    std::unique_lock l(registro.m);
    ASSERT_TRUE(registro.cambiato.wait_for(l, 10s, [&] { return !registro.incollati.empty(); }));
  }
  {
    std::scoped_lock l(m);
    libera_a = true;
  }
  cv.notify_all();
  ASSERT_TRUE(app->attendi_lavori(10s));

  EXPECT_EQ(incollati(), (std::vector<std::string>{"Seconda."}));
  const auto tenuti = app->dettati_in_attesa();
  ASSERT_EQ(tenuti.size(), 1u);
  EXPECT_EQ(vocara::test::leggi_file(tenuti[0]), audio_a);
  EXPECT_EQ(prese_su_disco(), tenuti);

  // The retry sends take A, once, and pastes its text.
  ora += 61;
  trascrive("prima");
  risponde_ai("Prima.");
  app->riprova_dettatura();
  ASSERT_TRUE(app->attendi_lavori(10s));
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Seconda.", "Prima."}));
  EXPECT_EQ(provider.richieste().at(provider.numero_richieste() - 2).parti.back().contenuto,
            audio_a);
  EXPECT_TRUE(prese_su_disco().empty());
}

TEST_F(Dettatura, EveryTakeKeptForTheNetworkIsSentByTheRetryOldestFirst) {
  avvia();
  trascrizione(RispostaFinta::chiudi());
  registratore->prossimo = wav("a.wav", 40);
  app->inizio_pressione();
  app->fine_pressione();
  ASSERT_TRUE(app->attendi_lavori(10s));
  ora += 61;  // the offline minute has passed, the network is still down
  registratore->prossimo = wav("b.wav", 50);
  app->inizio_pressione();
  app->fine_pressione();
  ASSERT_TRUE(app->attendi_lavori(10s));
  ASSERT_EQ(app->dettati_in_attesa().size(), 2u);

  ora += 61;
  risponde(provider, "POST", "/openai/v1/audio/transcriptions",
           [&](const vocara::test::RichiestaRicevuta& r) {
             const bool a =
                 r.parti.back().contenuto == vocara::test::leggi_file(cartella / "a.wav");
             return RispostaFinta::json(200, {{"text", a ? "uno" : "due"}});
           });
  config->imposta("modalita", "nessuna");
  app->riprova_dettatura();
  ASSERT_TRUE(app->attendi_lavori(10s));
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Uno", "Due"}));
  EXPECT_FALSE(app->wav_in_attesa());
  EXPECT_EQ(app->stato_indicatore(), Stato::nascosto);
  EXPECT_TRUE(prese_su_disco().empty());
}

// Once, the kept take lived in memory only and was forgotten at restart.
TEST_F(Dettatura, AKeptTakeSurvivesARestartAndIsOfferedAgain) {
  avvia();
  trascrizione(RispostaFinta::chiudi());
  detta();
  const auto tenuto = app->wav_in_attesa();
  ASSERT_TRUE(tenuto);
  ASSERT_TRUE(app->attendi_lavori(10s));
  app.reset();
  registro.con([&] {
    registro.toast.clear();
    registro.log.clear();
    return 0;
  });

  avvia();
  EXPECT_EQ(app->wav_in_attesa(), tenuto);
  EXPECT_EQ(app->stato_indicatore(), Stato::riprova);
  EXPECT_TRUE(nel_log("[RIPROVA] 1 dettato tenuto da parte ritrovato dalla volta scorsa"));
  EXPECT_EQ(toast(), (std::vector<std::string>{t("toast_dettati_ritrovati")}));
  ora += 61;
  trascrive("ritrovato");
  risponde_ai("Ritrovato.");
  app->riprova_dettatura();
  ASSERT_TRUE(app->attendi_lavori(10s));
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Ritrovato."}));
  EXPECT_TRUE(prese_su_disco().empty());
}

TEST_F(Dettatura, ADoneTakeLeavesNoFile) {
  const struct {
    const char* nome;
    std::function<void(BancoDettatura&)> prepara;
  } casi[] = {
      {"pasted",
       [](BancoDettatura& b) {
         b.trascrive("ciao");
         b.risponde_ai("Ciao.");
       }},
      {"empty transcript", [](BancoDettatura& b) { b.trascrive(""); }},
      {"refused for good",
       [](BancoDettatura& b) {
         b.trascrizione(RispostaFinta::json(400, {{"error", "x"}}));
       }},
  };
  avvia();
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    c.prepara(*this);
    detta();
    EXPECT_TRUE(prese_su_disco().empty());
  }
  // A cancelled job drops its take once its late answer arrives.
  trascrizione(RispostaFinta::json(200, {{"text", "tardi"}}).con_ritardo(200ms));
  registratore->prossimo = wav();
  app->inizio_pressione();
  app->fine_pressione();
  app->annulla_elaborazione();
  ASSERT_TRUE(app->attendi_lavori(10s));
  EXPECT_TRUE(prese_su_disco().empty());
}

TEST_F(Dettatura, TheHistoryIsWrittenAfterThePaste) {
  std::size_t voci_all_incolla = 99;
  incolla = [&](const std::string&) {
    voci_all_incolla = app->storia().size();
    return platform::EsitoScrittura::incollato;
  };
  avvia();
  trascrive("ciao");
  risponde_ai("Ciao.");
  detta();
  EXPECT_EQ(voci_all_incolla, 0u);
  EXPECT_EQ(app->storia().size(), 1u);
}

// Once, a history file that did not parse was read as empty and written over by the next
// dictation, without a word.
TEST_F(Dettatura, AnUnreadableHistoryIsSetAsideAndTheUserIsTold) {
  vocara::test::scrivi_file(cartella / "storia.json", "[{\"testo\": \"tronca");
  avvia();
  // The history is read on a job, off the start.
  ASSERT_TRUE(app->attendi_lavori(10s));
  const auto file = [&] {
    std::vector<std::string> nomi;
    for (const auto& e : std::filesystem::directory_iterator(cartella.percorso()))
      nomi.push_back(e.path().filename().string());
    return nomi;
  }();
  std::string accantonato;
  for (const auto& n : file) {
    if (n.starts_with("storia-illeggibile-")) accantonato = n;
  }
  ASSERT_FALSE(accantonato.empty());
  EXPECT_EQ(vocara::test::leggi_file(cartella / accantonato), "[{\"testo\": \"tronca");
  EXPECT_TRUE(nel_log("[STORIA] " + (cartella / "storia.json").string() + " non leggibile"));
  EXPECT_EQ(toast(), (std::vector<std::string>{
                         traduzioni::riempi(t("toast_storia_illeggibile"), "nome", accantonato)}));
}

TEST_F(Dettatura, RetryThatFailsAgainKeepsTheSameFileAndDiscardDeletesIt) {
  avvia();
  trascrizione(RispostaFinta::chiudi());
  detta();
  const auto tenuto = app->wav_in_attesa();
  ASSERT_TRUE(tenuto);
  ora += 61;
  app->riprova_dettatura();
  ASSERT_TRUE(app->attendi_lavori(10s));
  EXPECT_EQ(app->wav_in_attesa(), tenuto);
  EXPECT_EQ(app->stato_indicatore(), Stato::riprova);

  app->scarta_riprova();
  EXPECT_FALSE(app->wav_in_attesa());
  EXPECT_FALSE(std::filesystem::exists(*tenuto));
  EXPECT_EQ(app->stato_indicatore(), Stato::nascosto);
  EXPECT_TRUE(nel_log("[RIPROVA] Dettato in attesa scartato."));
}

TEST_F(Dettatura, ARefusedConnectionIsANetworkFailure) {
  vocara::test::VariabileAmbiente chiuso(
      "VOCARA_URL_GROQ",
      ("http://127.0.0.1:" + std::to_string(vocara::test::porta_chiusa())).c_str());
  avvia();
  detta();
  EXPECT_EQ(app->stato_indicatore(), Stato::riprova);
  EXPECT_NE(log_errori().find("\trete\tSTT groq\t"), std::string::npos);
}

TEST_F(Dettatura, CancelDuringProcessingDropsTheLateAnswer) {
  avvia();
  trascrizione(
      RispostaFinta::json(200, {{"text", "ciao"}, {"segments", Json::array()}}).con_ritardo(300ms));
  registratore->prossimo = wav();
  app->inizio_pressione();
  app->fine_pressione();
  EXPECT_EQ(app->stato_indicatore(), Stato::lavoro);
  app->annulla_elaborazione();
  EXPECT_EQ(app->stato_indicatore(), Stato::nascosto);
  EXPECT_TRUE(nel_log("[ANNULLA] Trascrizione annullata: risultato scartato."));
  // A new recording starts while the old job still waits for its answer.
  registratore->prossimo.reset();
  app->inizio_pressione();
  ASSERT_TRUE(app->attendi_lavori(10s));
  EXPECT_TRUE(incollati().empty());
  EXPECT_TRUE(app->storia().empty());
  EXPECT_EQ(app->stato_indicatore(), Stato::rec);  // the cancelled job never touched it
  EXPECT_EQ(beep(), (std::vector<std::string>{"avvio", "stop", "avvio"}));
  app->annulla_registrazione();
  EXPECT_EQ(app->stato_indicatore(), Stato::nascosto);
  EXPECT_TRUE(nel_log("[ANNULLA] Registrazione annullata: audio scartato."));
}

TEST_F(Dettatura, TwoJobsPasteTheirOwnTextsAndOneCancelDropsBoth) {
  avvia();
  trascrizione(RispostaFinta::json(200, {{"text", "testo"}}).con_ritardo(150ms));
  // Each job sends its own dictionary: the answer tells the two jobs apart.
  risponde(provider, "POST", "/openai/v1/chat/completions",
           [](const vocara::test::RichiestaRicevuta& r) {
             const bool primo = r.corpo.find("Zebrafish") != std::string::npos;
             return RispostaFinta::json(
                 200,
                 {{"choices", Json::array({{{"message", {{"content", primo ? "UNO" : "DUE"}}}}})}});
           });
  config->imposta("vocabolario", Json::array({"Zebrafish"}));
  registratore->prossimo = wav();
  app->inizio_pressione();
  app->fine_pressione();
  ASSERT_TRUE(provider.attendi_richieste(1, 10s));  // the first job has read its dictionary
  config->imposta("vocabolario", Json::array({"Quokka"}));
  app->inizio_pressione();
  app->fine_pressione();
  ASSERT_TRUE(app->attendi_lavori(10s));
  auto testi = incollati();
  std::sort(testi.begin(), testi.end());
  EXPECT_EQ(testi, (std::vector<std::string>{"DUE", "UNO"}));

  registro.con([&] {
    registro.incollati.clear();
    return 0;
  });
  app->inizio_pressione();
  app->fine_pressione();
  app->inizio_pressione();
  app->fine_pressione();
  app->annulla_elaborazione();
  ASSERT_TRUE(app->attendi_lavori(10s));
  EXPECT_TRUE(incollati().empty());
  EXPECT_EQ(app->storia().size(), 2u);
}

// Only a text that reached the clipboard may be pasted by hand: otherwise Ctrl+V would insert
// what the clipboard held before.
struct IncollaMancato {
  platform::EsitoScrittura esito;
  const char* toast;
  const char* riga;
};

class PasteNotSent : public Dettatura, public ::testing::WithParamInterface<IncollaMancato> {};

TEST_P(PasteNotSent, StillAddsTheHistoryEntryAndSaysWhereTheTextIs) {
  const IncollaMancato c = GetParam();
  incolla = [esito = c.esito](const std::string&) { return esito; };
  config->imposta("modalita", "nessuna");
  avvia();
  trascrive("riservato");
  detta();
  EXPECT_EQ(app->storia().size(), 1u);
  EXPECT_EQ(toast(), (std::vector<std::string>{t(c.toast)}));
  EXPECT_TRUE(nel_log(c.riga));

  app->incolla("di nuovo");
  ASSERT_TRUE(app->attendi_lavori(10s));
  EXPECT_EQ(incollati().back(), "di nuovo");
  EXPECT_EQ(toast().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, PasteNotSent,
    ::testing::Values(
        IncollaMancato{platform::EsitoScrittura::negli_appunti, "toast_incolla",
                       "[INCOLLA] Tasti non inviati: testo negli appunti."},
        IncollaMancato{platform::EsitoScrittura::nessuno_scrive, "toast_incolla_a_mano",
                       "[INCOLLA] Nessuno strumento puo' scrivere su questo desktop: "
                       "testo negli appunti."},
        IncollaMancato{platform::EsitoScrittura::non_copiato, "toast_incolla_non_copiato",
                       "[INCOLLA] Ne' incollato ne' copiato negli appunti: testo nella "
                       "cronologia."}));

TEST_F(Dettatura, ProvidersAlignToTheFirstWithAKey) {
  config->imposta("stt_attivo", "openai");
  config->imposta("llm_attivo", "anthropic");
  avvia();
  EXPECT_EQ(app->stt_attivo(), "groq");
  EXPECT_EQ(app->llm_attivo(), "groq");
  EXPECT_EQ(config->testo("stt_attivo"), "groq");
  EXPECT_EQ(app->stt_disponibili(), (std::vector<std::string>{"groq"}));
  EXPECT_EQ(app->llm_disponibili(), (std::vector<std::string>{"groq"}));
  EXPECT_EQ(app->descrizione_stato(),
            "Trascrizione: groq/whisper-large-v3-turbo | Modello AI: groq/llama-3.3-70b-versatile");

  config->imposta_in("/llm/groq/api_key", "");
  app->ricarica_provider();
  EXPECT_FALSE(app->llm_attivo());
  EXPECT_EQ(config->testo("llm_attivo"), "");
  EXPECT_EQ(app->descrizione_stato(),
            "Trascrizione: groq/whisper-large-v3-turbo | Modello AI: nessun motore (aggiungi una "
            "API key LLM)");
  config->imposta_in("/stt/groq/api_key", "");
  app->ricarica_provider();
  EXPECT_EQ(app->descrizione_stato(),
            "ATTENZIONE: nessuna API key STT in config.json — la dettatura non puo' partire.");
}

TEST_F(Dettatura, AProviderIsReadByItsNameWhateverCharactersItHolds) {
  // "~" and "/" mean something in a JSON pointer: a name is never turned into one.
  config->imposta("stt", Json{{"a~b/c", {{"api_key", "k"}, {"modello", "m"}}}});
  config->imposta("stt_attivo", "a~b/c");
  avvia();
  EXPECT_EQ(app->stt_attivo(), "a~b/c");
  EXPECT_TRUE(app->descrizione_stato().starts_with("Trascrizione: a~b/c/m | "))
      << app->descrizione_stato();
}

TEST_F(Dettatura, ServiceRouteMessagesDoNotBlameTheUsersKey) {
  config->imposta_in("/account/token", "tok");
  avvia();
  risponde(servizio, "POST", "/v1/stt", RispostaFinta::json(400, Json::object()));
  detta();
  EXPECT_EQ(toast(), (std::vector<std::string>{t("err_servizio")}));
  EXPECT_NE(log_errori().find("\tservizio\tSTT vocara\t"), std::string::npos);
}

}  // namespace
}  // namespace vocara::dettatura::test
