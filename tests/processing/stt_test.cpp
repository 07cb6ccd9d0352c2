#include "processing/stt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "comune/cartella_temporanea.h"
#include "core/errori.h"
#include "fakes/server_finto.h"

namespace vocara::stt {
namespace {

using Json = nlohmann::ordered_json;
using test::RichiestaRicevuta;
using test::RispostaFinta;
using testing::ElementsAre;
using testing::Pair;

constexpr const char* PERCORSO_GROQ = "/openai/v1/audio/transcriptions";
constexpr const char* PERCORSO_OPENAI = "/v1/audio/transcriptions";
constexpr const char* PERCORSO_DEEPGRAM = "/v1/listen";

// Three providers pointed at one fake server, and a recorded take.
class Stt : public testing::Test {
 protected:
  Stt()
      : groq_("VOCARA_URL_GROQ", server_.url().c_str()),
        openai_("VOCARA_URL_OPENAI", server_.url().c_str()),
        deepgram_("VOCARA_URL_DEEPGRAM", server_.url().c_str()) {
    audio_ = std::string("RIFF\x24\x7d\x00\x00WAVEfmt ", 16);
    for (int i = 0; i < 32000; ++i) audio_ += static_cast<char>(i % 253);
    test::scrivi_file(wav(), audio_);
  }

  std::filesystem::path wav() const { return cartella_ / "dettatura_rec.wav"; }
  static Json cfg(const char* chiave, const char* modello = "whisper-large-v3-turbo") {
    return {{"api_key", chiave}, {"modello", modello}};
  }
  static std::vector<std::string> nomi(const RichiestaRicevuta& r) {
    std::vector<std::string> v;
    for (const auto& p : r.parti) v.push_back(p.nome);
    return v;
  }
  static std::string campo(const RichiestaRicevuta& r, std::string_view nome) {
    for (const auto& p : r.parti) {
      if (p.nome == nome) return p.contenuto;
    }
    return "(assente)";
  }

  test::ServerFinto server_;
  test::CartellaTemporanea cartella_;
  test::VariabileAmbiente groq_, openai_, deepgram_;
  std::string audio_;
};

TEST_F(Stt, GroqSendsTheFieldsInOrderWithTheGlossaryAndTheFilePart) {
  server_.prepara("POST", PERCORSO_GROQ, RispostaFinta::json(200, {{"text", "  Ciao Ada.\n"}}));

  EXPECT_EQ(trascrivi(wav(), "groq", cfg("gsk-prova"), "it", {"Vocara", "Ada Lovelace", "k8s"}),
            "Ciao Ada.");

  ASSERT_EQ(server_.numero_richieste(), 1u);
  const auto r = server_.richieste()[0];
  EXPECT_EQ(r.metodo, "POST");
  EXPECT_EQ(r.percorso, PERCORSO_GROQ);
  EXPECT_EQ(r.intestazione("Authorization"), "Bearer gsk-prova");
  EXPECT_THAT(nomi(r), ElementsAre("model", "response_format", "language", "prompt", "file"));
  EXPECT_EQ(campo(r, "model"), "whisper-large-v3-turbo");
  EXPECT_EQ(campo(r, "response_format"), "verbose_json");
  EXPECT_EQ(campo(r, "language"), "it");
  EXPECT_EQ(campo(r, "prompt"), "Vocara, Ada Lovelace, k8s");
  const auto& file = r.parti.back();
  EXPECT_EQ(file.nome_file, "audio.wav");
  EXPECT_EQ(file.tipo, "audio/wav");
  EXPECT_TRUE(file.contenuto == audio_) << "the WAV file arrived altered";
  for (std::size_t i = 0; i + 1 < r.parti.size(); ++i) {
    EXPECT_EQ(r.parti[i].nome_file, "") << r.parti[i].nome << " is not a text field";
  }
}

TEST_F(Stt, OpenAiWithoutLanguageOrVocabularySendsNeitherField) {
  server_.prepara("POST", PERCORSO_OPENAI, RispostaFinta::json(200, {{"text", "Hello."}}));

  // A record without `modello` sends the empty model name.
  EXPECT_EQ(trascrivi(wav(), "openai", Json{{"api_key", "sk-prova"}}, "", {}), "Hello.");

  ASSERT_EQ(server_.numero_richieste(), 1u);
  const auto r = server_.richieste()[0];
  EXPECT_EQ(r.percorso, PERCORSO_OPENAI);
  EXPECT_EQ(r.intestazione("Authorization"), "Bearer sk-prova");
  EXPECT_THAT(nomi(r), ElementsAre("model", "response_format", "file"));
  EXPECT_EQ(campo(r, "model"), "");
}

TEST_F(Stt, NoiseOnlyAnswersGiveTheEmptyText) {
  struct Caso {
    const char* nome;
    Json segmenti;  // null: no `segments` key at all
    const char* atteso;
  };
  const Caso casi[] = {
      {"every segment above 0.7",
       Json::array({{{"no_speech_prob", 0.9}}, {{"no_speech_prob", 0.9}}}), ""},
      {"one segment at exactly 0.7",
       Json::array({{{"no_speech_prob", 0.95}}, {{"no_speech_prob", 0.7}}}),
       "Grazie per la visione."},
      {"a segment without probability counts as 0",
       Json::array({{{"no_speech_prob", 0.99}}, {{"start", 0.0}}}), "Grazie per la visione."},
      {"an empty list", Json::array(), "Grazie per la visione."},
      {"no list", nullptr, "Grazie per la visione."},
  };
  for (const auto& c : casi) {
    test::ServerFinto s;
    test::VariabileAmbiente v("VOCARA_URL_GROQ", s.url().c_str());
    Json risposta{{"text", " Grazie per la visione. "}};
    if (!c.segmenti.is_null()) risposta["segments"] = c.segmenti;
    s.prepara("POST", PERCORSO_GROQ, RispostaFinta::json(200, risposta));
    EXPECT_EQ(trascrivi(wav(), "groq", cfg("k"), "it"), c.atteso) << c.nome;
  }
}

TEST_F(Stt, AnUnknownModelsA400IsRetriedOnceWithThePlainJsonFormat) {
  server_.prepara("POST", PERCORSO_GROQ, RispostaFinta::json(400, {{"error", "verbose_json"}}));
  server_.prepara("POST", PERCORSO_GROQ, RispostaFinta::json(200, {{"text", "Seconda volta."}}));

  EXPECT_EQ(trascrivi(wav(), "groq", cfg("k", "modello-nuovo"), "de", {"Vocara"}),
            "Seconda volta.");

  const auto r = server_.richieste();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(campo(r[0], "response_format"), "verbose_json");
  EXPECT_EQ(campo(r[1], "response_format"), "json");
  EXPECT_EQ(nomi(r[1]), nomi(r[0]));
  for (const char* nome : {"model", "language", "prompt"}) {
    EXPECT_EQ(campo(r[1], nome), campo(r[0], nome)) << nome;
  }
  EXPECT_TRUE(r[1].parti.back().contenuto == audio_)
      << "the file was not read again from its start";
}

TEST_F(Stt, ErrorStatusesFailWithTheirCodeAndOnlyA400IsRetried) {
  struct Caso {
    std::vector<int> stati;  // answers in order
    int atteso;
    std::size_t richieste;
    std::string_view categoria;
  };
  const Caso casi[] = {
      {{400, 400}, 400, 2, errori::SERVIZIO}, {{413}, 413, 1, errori::SERVIZIO},
      {{500}, 500, 1, errori::SERVIZIO},      {{401}, 401, 1, errori::LIMITE},
      {{403}, 403, 1, errori::LIMITE},        {{429}, 429, 1, errori::LIMITE},
      {{400, 429}, 429, 2, errori::LIMITE},
  };
  for (const auto& c : casi) {
    test::ServerFinto s;
    test::VariabileAmbiente v("VOCARA_URL_OPENAI", s.url().c_str());
    for (int stato : c.stati)
      s.prepara("POST", PERCORSO_OPENAI, RispostaFinta::json(stato, {{"error", "x"}}));
    s.prepara("POST", PERCORSO_OPENAI, RispostaFinta::json(200, {{"text", "mai"}}));
    try {
      trascrivi(wav(), "openai", cfg("k", "modello-nuovo"), "");
      ADD_FAILURE() << "no failure for " << c.atteso;
    } catch (const http::ErroreStato& e) {
      EXPECT_EQ(e.stato(), c.atteso);
      EXPECT_EQ(std::string(e.what()).substr(0, 4), std::to_string(c.atteso) + " ");
      EXPECT_EQ(errori::classifica(e), c.categoria) << e.what();
    }
    EXPECT_EQ(s.numero_richieste(), c.richieste) << c.atteso;
  }
}

TEST_F(Stt, AMissingKeyFailsBeforeAnyNetworkActivity) {
  for (const char* provider : {"groq", "openai", "deepgram", "whisperx"}) {
    for (const Json& record :
         {Json(), Json::object(), Json{{"api_key", ""}}, Json{{"api_key", "  "}},
          Json{{"api_key", nullptr}}, Json{{"modello", "nova-2"}}}) {
      try {
        trascrivi(wav(), provider, record, "it", {"Vocara"});
        ADD_FAILURE() << provider << " " << record.dump();
      } catch (const ErroreTrascrizione& e) {
        EXPECT_EQ(e.what(),
                  "API key mancante per STT '" + std::string(provider) + "' in config.json");
        EXPECT_EQ(errori::classifica(e), errori::LIMITE);
      }
    }
  }
  EXPECT_EQ(server_.numero_richieste(), 0u);
}

TEST_F(Stt, AnUnknownProviderFailsWithoutARequest) {
  try {
    trascrivi(wav(), "whisperx", cfg("k"), "it");
    FAIL();
  } catch (const ErroreTrascrizione& e) {
    EXPECT_STREQ(e.what(), "Provider STT sconosciuto: whisperx");
    EXPECT_EQ(errori::classifica(e), errori::SERVIZIO);
  }
  EXPECT_EQ(server_.numero_richieste(), 0u);
}

TEST_F(Stt, DeepgramSendsTheRawFileWithItsOptionsInOrder) {
  server_.prepara("POST", PERCORSO_DEEPGRAM,
                  RispostaFinta::testo(200, R"({"results": {"channels":
      [{"alternatives": [{"transcript": " Buongiorno. ", "confidence": 0.98}]}]}})",
                                       "application/json"));

  EXPECT_EQ(trascrivi(wav(), "deepgram", cfg("dg-prova", "nova-2"), "it",
                      {"Vocara", "Ada Lovelace", "C++ & co"}),
            "Buongiorno.");

  ASSERT_EQ(server_.numero_richieste(), 1u);
  const auto r = server_.richieste()[0];
  EXPECT_EQ(r.percorso, PERCORSO_DEEPGRAM);
  EXPECT_THAT(r.query, ElementsAre(Pair("model", "nova-2"), Pair("smart_format", "true"),
                                   Pair("punctuate", "true"), Pair("language", "it"),
                                   Pair("keywords", "Vocara"), Pair("keywords", "Ada"),
                                   Pair("keywords", "Lovelace"), Pair("keywords", "co")));
  EXPECT_EQ(r.intestazione("Authorization"), "Token dg-prova");
  EXPECT_EQ(r.intestazione("Content-Type"), "audio/wav");
  EXPECT_TRUE(r.corpo == audio_) << "the body is not the WAV file";
}

TEST_F(Stt, AFlacTakeGoesUpAsItsBytesWithItsOwnNameAndType) {
  const std::string flac = std::string("fLaC\0\0\0\x22", 8) + std::string(3000, '\x5a');
  Presa presa(wav());
  presa.flac = flac;
  const struct {
    const char* provider;
    const char* percorso;
    RispostaFinta risposta;
  } casi[] = {
      {"groq", PERCORSO_GROQ, RispostaFinta::json(200, {{"text", "Ciao."}})},
      {"openai", PERCORSO_OPENAI, RispostaFinta::json(200, {{"text", "Ciao."}})},
      {"deepgram", PERCORSO_DEEPGRAM,
       RispostaFinta::json(
           200, {{"results", {{"channels", {{{"alternatives", {{{"transcript", "Ciao."}}}}}}}}}})},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.provider);
    server_.prepara("POST", c.percorso, c.risposta);
    const std::size_t prima = server_.numero_richieste();
    EXPECT_EQ(trascrivi(presa, c.provider, cfg("k"), "it"), "Ciao.");
    ASSERT_EQ(server_.numero_richieste(), prima + 1);
    const auto r = server_.richieste().back();
    if (r.parti.empty()) {
      EXPECT_EQ(r.intestazione("Content-Type"), "audio/flac");
      EXPECT_TRUE(r.corpo == flac) << "the body is not the FLAC stream";
    } else {
      const auto& file = r.parti.back();
      EXPECT_EQ(file.nome, "file");
      EXPECT_EQ(file.nome_file, "audio.flac");
      EXPECT_EQ(file.tipo, "audio/flac");
      EXPECT_TRUE(file.contenuto == flac) << "the FLAC stream arrived altered";
    }
  }
}

TEST_F(Stt, DeepgramWithoutLanguageAsksForDetectionAndSendsNoKeywords) {
  server_.prepara("POST", PERCORSO_DEEPGRAM,
                  RispostaFinta::testo(200, R"({"results": {"channels":
      [{"alternatives": [{"transcript": ""}]}]}})",
                                       "application/json"));

  EXPECT_EQ(trascrivi(wav(), "deepgram", cfg("k", "nova-2"), "", {}), "");

  const auto r = server_.richieste().at(0);
  EXPECT_THAT(r.query, ElementsAre(Pair("model", "nova-2"), Pair("smart_format", "true"),
                                   Pair("punctuate", "true"), Pair("detect_language", "true")));
}

TEST_F(Stt, UnusableAnswersAreServiceFailures) {
  struct Caso {
    const char* provider;
    const char* percorso;
    RispostaFinta risposta;
  };
  const Caso casi[] = {
      {"groq", PERCORSO_GROQ, RispostaFinta::testo(200, "<html>403 quota</html>", "text/html")},
      {"groq", PERCORSO_GROQ, RispostaFinta::json(200, {{"testo", "x"}})},
      {"openai", PERCORSO_OPENAI, RispostaFinta::json(200, {{"text", nullptr}})},
      {"deepgram", PERCORSO_DEEPGRAM,
       RispostaFinta::json(200, {{"results", {{"channels", Json::array()}}}})},
      {"deepgram", PERCORSO_DEEPGRAM, RispostaFinta::json(200, Json::array({1, 2}))},
  };
  for (const auto& c : casi) {
    test::ServerFinto s;
    test::VariabileAmbiente v1("VOCARA_URL_GROQ", s.url().c_str());
    test::VariabileAmbiente v2("VOCARA_URL_OPENAI", s.url().c_str());
    test::VariabileAmbiente v3("VOCARA_URL_DEEPGRAM", s.url().c_str());
    s.prepara("POST", c.percorso, c.risposta);
    try {
      trascrivi(wav(), c.provider, cfg("k"), "it");
      ADD_FAILURE() << c.risposta.corpo;
    } catch (const http::ErroreRisposta& e) {
      EXPECT_EQ(errori::classifica(e), errori::SERVIZIO) << e.what();
    }
  }
}

TEST_F(Stt, NetworkFailuresClassifyAsNetwork) {
  {
    const std::string chiusa = "http://127.0.0.1:" + std::to_string(test::porta_chiusa());
    test::VariabileAmbiente v("VOCARA_URL_GROQ", chiusa.c_str());
    try {
      trascrivi(wav(), "groq", cfg("gsk-segreto"), "it");
      ADD_FAILURE() << "refused connection not reported";
    } catch (const http::ErroreTrasporto& e) {
      EXPECT_EQ(errori::classifica(e), errori::RETE) << e.what();
      EXPECT_EQ(std::string(e.what()).find("gsk-segreto"), std::string::npos);
    }
  }
  server_.prepara("POST", PERCORSO_DEEPGRAM, RispostaFinta::silenzio());
  try {
    trascrivi(wav(), "deepgram", cfg("k"), "it", {}, http::Tempi{5, 0.5});
    ADD_FAILURE() << "silent server not reported";
  } catch (const http::ErroreTrasporto& e) {
    EXPECT_EQ(e.tipo(), http::ErroreTrasporto::Tipo::tempo_risposta);
    EXPECT_EQ(errori::classifica(e), errori::RETE) << e.what();
  }
}

// For each provider and offered model: the request that goes out and the answer that is read.
TEST_F(Stt, EachModelGetsTheRequestItAccepts) {
  const Json verbose{{"text", " Verboso. "},
                     {"segments", Json::array({{{"no_speech_prob", 0.01}}})}};
  const Json semplice{{"text", " Semplice. "}};
  const Json deepgram{
      {"results", {{"channels", {{{"alternatives", {{{"transcript", " Deepgram. "}}}}}}}}}};
  struct Caso {
    const char* provider;
    const char* modello;
    const char* percorso;
    Json risposta;
    const char* formato;  // response_format sent; "" for Deepgram
    std::vector<std::string> parti;
    test::Coppie vocabolario;  // Deepgram's dictionary parameters
    const char* letto;
  };
  const std::vector<std::string> con_prompt{"model", "response_format", "language", "prompt",
                                            "file"};
  const Caso casi[] = {
      {"groq",
       "whisper-large-v3-turbo",
       PERCORSO_GROQ,
       verbose,
       "verbose_json",
       con_prompt,
       {},
       "Verboso."},
      {"groq",
       "whisper-large-v3",
       PERCORSO_GROQ,
       verbose,
       "verbose_json",
       con_prompt,
       {},
       "Verboso."},
      {"openai", "whisper-1", PERCORSO_OPENAI, verbose, "verbose_json", con_prompt, {}, "Verboso."},
      {"openai",
       "gpt-4o-transcribe",
       PERCORSO_OPENAI,
       semplice,
       "json",
       con_prompt,
       {},
       "Semplice."},
      {"openai",
       "gpt-4o-mini-transcribe",
       PERCORSO_OPENAI,
       semplice,
       "json",
       con_prompt,
       {},
       "Semplice."},
      {"openai",
       "gpt-4o-mini-transcribe-2025-12-15",
       PERCORSO_OPENAI,
       semplice,
       "json",
       con_prompt,
       {},
       "Semplice."},
      {"deepgram",
       "nova-2",
       PERCORSO_DEEPGRAM,
       deepgram,
       "",
       {},
       {{"keywords", "Vocara"}, {"keywords", "Ada"}, {"keywords", "Lovelace"}},
       "Deepgram."},
      {"deepgram",
       "nova-3",
       PERCORSO_DEEPGRAM,
       deepgram,
       "",
       {},
       {{"keyterm", "Vocara"}, {"keyterm", "Ada Lovelace"}},
       "Deepgram."},
      {"deepgram",
       "nova-3-medical",
       PERCORSO_DEEPGRAM,
       deepgram,
       "",
       {},
       {{"keyterm", "Vocara"}, {"keyterm", "Ada Lovelace"}},
       "Deepgram."},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(std::string(c.provider) + " " + c.modello);
    test::ServerFinto s;
    test::VariabileAmbiente v1("VOCARA_URL_GROQ", s.url().c_str());
    test::VariabileAmbiente v2("VOCARA_URL_OPENAI", s.url().c_str());
    test::VariabileAmbiente v3("VOCARA_URL_DEEPGRAM", s.url().c_str());
    // A model sent the wrong format would be refused like the real service refuses it.
    s.prepara("POST", c.percorso, [&](const RichiestaRicevuta& r) {
      if (*c.formato && campo(r, "response_format") != c.formato)
        return RispostaFinta::json(400, {{"error", {{"message", "unsupported response_format"}}}});
      return RispostaFinta::json(200, c.risposta);
    });

    EXPECT_EQ(trascrivi(wav(), c.provider, cfg("k", c.modello), "it", {"Vocara", "Ada Lovelace"}),
              c.letto);

    ASSERT_EQ(s.numero_richieste(), 1u);
    const auto r = s.richieste()[0];
    EXPECT_EQ(nomi(r), c.parti);
    if (*c.formato) {
      EXPECT_EQ(campo(r, "response_format"), c.formato);
      EXPECT_EQ(campo(r, "model"), c.modello);
    } else {
      test::Coppie attesi{{"model", c.modello},
                          {"smart_format", "true"},
                          {"punctuate", "true"},
                          {"language", "it"}};
      attesi.insert(attesi.end(), c.vocabolario.begin(), c.vocabolario.end());
      EXPECT_EQ(r.query, attesi);
    }
  }
}

TEST(PromptTrascrizione, WhisperGetsTheNewestEntriesThatFitAndNoLabel) {
  std::vector<std::string> voci;
  for (int i = 0; i < 200; ++i) voci.push_back("Termine" + std::to_string(i));
  voci.push_back("Ünïcödé Wörter");

  const auto whisper = prompt_trascrizione(voci, "groq", "whisper-large-v3-turbo");
  EXPECT_GT(whisper.escluse, 0u);
  EXPECT_LT(whisper.escluse, voci.size());
  // Whole entries from the newest back: it starts with an entry and ends with the newest.
  const std::string primo = voci[whisper.escluse];
  EXPECT_EQ(whisper.testo.substr(0, primo.size() + 2), primo + ", ");
  EXPECT_TRUE(whisper.testo.ends_with(", Termine199, Ünïcödé Wörter")) << whisper.testo;
  // Latin text runs about four characters a token: 448 bytes stay well within the 224 tokens
  // read, and a good part of the dictionary still goes.
  EXPECT_LE(whisper.testo.size(), 2 * 224u);
  EXPECT_LE(whisper.escluse, voci.size() - 20);

  for (const char* modello : {"gpt-4o-transcribe", "gpt-4o-mini-transcribe"}) {
    const auto intero = prompt_trascrizione(voci, "openai", modello);
    EXPECT_EQ(intero.escluse, 0u) << modello;
    EXPECT_TRUE(intero.testo.starts_with("Termine0, Termine1, ")) << modello;
  }
  EXPECT_EQ(prompt_trascrizione({"Vocara", "Ada Lovelace"}, "openai", "whisper-1").testo,
            "Vocara, Ada Lovelace");
  EXPECT_EQ(prompt_trascrizione({}, "openai", "whisper-1").testo, "");
}

TEST(ParoleSingole, PhrasesSplitSymbolsAndDigitsGoRepeatsGoTheNewestAreKept) {
  EXPECT_EQ(parole_singole({"Ada Lovelace", "web 3.0", "C++", "Ada", "Zoë  Müller", "k8s"}),
            (std::vector<std::string>{"Ada", "Lovelace", "web", "Zoë", "Müller"}));
  std::vector<std::string> tante;
  for (int i = 0; i < 120; ++i)
    tante.push_back("parola" + std::string(1, 'a' + i % 26) + std::string(1, 'a' + i / 26));
  const auto tenute = parole_singole(tante);
  ASSERT_EQ(tenute.size(), MAX_VOCI_DEEPGRAM);
  EXPECT_EQ(tenute.front(), tante[20]);
  EXPECT_EQ(tenute.back(), tante.back());
}

}  // namespace
}  // namespace vocara::stt
