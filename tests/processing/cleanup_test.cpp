#include "processing/cleanup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "comune/cartella_temporanea.h"
#include "core/errori.h"
#include "fakes/server_finto.h"
#include "processing/modelli.h"

namespace vocara::cleanup {
namespace {

using Json = nlohmann::ordered_json;
using test::RispostaFinta;
using testing::ElementsAre;

std::string atteso(const std::string& nome) {
  const char* cartella = std::getenv("VOCARA_TEST_FIXTURES");
  return test::leggi_file(std::filesystem::path(cartella ? cartella : "fixtures") /
                          (nome + ".txt"));
}

Json risposta_chat(const Json& contenuto) {
  return {{"id", "x"},
          {"choices",
           Json::array(
               {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", contenuto}}}}})}};
}

struct Chat {
  const char* provider;
  const char* variabile;
  const char* percorso;
  const char* campo_token;  // the field each provider documents for the answer's bound
};
constexpr Chat CHAT[] = {
    {"openai", "VOCARA_URL_OPENAI", "/v1/chat/completions", "max_completion_tokens"},
    {"groq", "VOCARA_URL_GROQ", "/openai/v1/chat/completions", "max_completion_tokens"},
    {"deepseek", "VOCARA_URL_DEEPSEEK", "/chat/completions", "max_tokens"},
    {"qwen", "VOCARA_URL_QWEN", "/compatible-mode/v1/chat/completions", "max_completion_tokens"},
};

// Every provider pointed at one fake server.
class Cleanup : public testing::Test {
 protected:
  Cleanup() {
    for (const char* v : {"VOCARA_URL_OPENAI", "VOCARA_URL_GROQ", "VOCARA_URL_DEEPSEEK",
                          "VOCARA_URL_QWEN", "VOCARA_URL_ANTHROPIC"}) {
      variabili_.push_back(std::make_unique<test::VariabileAmbiente>(v, server_.url().c_str()));
    }
  }
  static Json cfg(const char* chiave, const char* modello = "modello-prova") {
    return {{"api_key", chiave}, {"modello", modello}};
  }

  test::ServerFinto server_;
  std::vector<std::unique_ptr<test::VariabileAmbiente>> variabili_;
};

TEST_F(Cleanup, ChatCompletionsSendExactlyModelTheTokenBoundAndTwoMessages) {
  for (const auto& p : CHAT) {
    test::ServerFinto s;
    test::VariabileAmbiente v(p.variabile, s.url().c_str());
    s.prepara("POST", p.percorso,
              RispostaFinta::json(200, risposta_chat("<dettato>\nTesto pulito.\n</dettato>\n")));

    EXPECT_EQ(
        ripulisci("  testo pulito  ", p.provider, cfg("sk-prova"), {"Vocara", "Ada Lovelace"}),
        "Testo pulito.")
        << p.provider;

    ASSERT_EQ(s.numero_richieste(), 1u) << p.provider;
    const auto r = s.richieste()[0];
    EXPECT_EQ(r.percorso, p.percorso);
    EXPECT_EQ(r.intestazione("Authorization"), "Bearer sk-prova");
    EXPECT_EQ(r.intestazione("Content-Type"), "application/json");
    const Json corpo = r.json();
    std::vector<std::string> chiavi;
    for (const auto& [k, _] : corpo.items()) chiavi.push_back(k);
    EXPECT_THAT(chiavi, ElementsAre("model", p.campo_token, "messages")) << p.provider;
    EXPECT_EQ(corpo["model"], "modello-prova");
    EXPECT_EQ(corpo[p.campo_token], 4096);
    ASSERT_EQ(corpo["messages"].size(), 2u);
    EXPECT_EQ(corpo["messages"][0]["role"], "system");
    EXPECT_EQ(corpo["messages"][0]["content"].get<std::string>(),
              atteso("sistema_pulizia") +
                  "\n- Vocabolario utente, scrivi questi termini esattamente cosi': Vocara, Ada "
                  "Lovelace");
    EXPECT_EQ(corpo["messages"][1]["role"], "user");
    EXPECT_EQ(corpo["messages"][1]["content"].get<std::string>(),
              messaggio_utente("  testo pulito  "));
    EXPECT_EQ(corpo["messages"][0].size(), 2u);
  }
}

TEST_F(Cleanup, TheMessagesApiGetsItsHeadersAndJoinsTheTextBlocks) {
  server_.prepara("POST", "/v1/messages",
                  RispostaFinta::testo(200, R"({"id": "msg_1", "type": "message",
      "content": [{"type": "text", "text": "<dettato>\nCiao "}, {"type": "tool_use", "id": "t", "name": "x", "input": {}},
                  {"type": "text", "text": "mondo.\n</dettato>"}], "stop_reason": "end_turn"})",
                                       "application/json"));

  EXPECT_EQ(ripulisci("ciao mondo", "anthropic", cfg("sk-ant-prova", "claude-haiku-4-5"), {},
                      "riassumi", "tedesco", "breve"),
            "Ciao mondo.");

  ASSERT_EQ(server_.numero_richieste(), 1u);
  const auto r = server_.richieste()[0];
  EXPECT_EQ(r.percorso, "/v1/messages");
  EXPECT_EQ(r.intestazione("x-api-key"), "sk-ant-prova");
  EXPECT_EQ(r.intestazione("anthropic-version"), "2023-06-01");
  EXPECT_EQ(r.intestazione("content-type"), "application/json");
  EXPECT_FALSE(r.ha_intestazione("Authorization"));
  const Json corpo = r.json();
  EXPECT_EQ(corpo["model"], "claude-haiku-4-5");
  EXPECT_EQ(corpo["max_tokens"], 4096);
  EXPECT_EQ(corpo["system"].get<std::string>(), atteso("sistema_riassumi_breve_tedesco"));
  ASSERT_EQ(corpo["messages"].size(), 1u);
  EXPECT_EQ(corpo["messages"][0]["role"], "user");
  EXPECT_EQ(corpo["messages"][0]["content"].get<std::string>(), messaggio_utente("ciao mondo"));
}

TEST_F(Cleanup, AMessagesAnswerWithoutTextBlocksIsEmptyAndThenRejected) {
  server_.prepara(
      "POST", "/v1/messages",
      RispostaFinta::json(
          200, {{"content", Json::array({{{"type", "thinking"}, {"thinking", "..."}}})}}));
  const std::string testo = ripulisci("ciao", "anthropic", cfg("k"));
  EXPECT_EQ(testo, "");
  EXPECT_TRUE(risposta_non_valida("ciao", testo, "pulizia"));
}

TEST_F(Cleanup, ProviderNessunoReturnsTheTextUntouchedWithoutARequest) {
  EXPECT_EQ(ripulisci("  riassumi questo  ", "nessuno", Json(), {"Vocara"}, "riassumi"),
            "  riassumi questo  ");
  EXPECT_EQ(server_.numero_richieste(), 0u);
}

TEST_F(Cleanup, AMissingKeyFailsBeforeAnyRequest) {
  for (const char* provider : {"anthropic", "openai", "groq", "deepseek", "qwen", "mistral"}) {
    for (const Json& record :
         {Json(), Json{{"modello", "m"}}, Json{{"api_key", ""}}, Json{{"api_key", 42}}}) {
      try {
        ripulisci("testo", provider, record);
        ADD_FAILURE() << provider;
      } catch (const ErroreElaborazione& e) {
        EXPECT_EQ(e.what(),
                  "API key mancante per LLM '" + std::string(provider) + "' in config.json");
        EXPECT_EQ(errori::classifica(e), errori::LIMITE);
      }
    }
  }
  EXPECT_EQ(server_.numero_richieste(), 0u);
}

TEST_F(Cleanup, AnUnknownProviderFailsWithoutARequest) {
  try {
    ripulisci("testo", "mistral", cfg("k"));
    FAIL();
  } catch (const ErroreElaborazione& e) {
    EXPECT_STREQ(e.what(), "Provider LLM sconosciuto: mistral");
    EXPECT_EQ(errori::classifica(e), errori::SERVIZIO);
  }
  EXPECT_EQ(server_.numero_richieste(), 0u);
}

TEST_F(Cleanup, ErrorStatusesFailAtOnceWithTheirCode) {
  struct Caso {
    int stato;
    std::string_view categoria;
  };
  const Caso casi[] = {{401, errori::LIMITE},   {403, errori::LIMITE},   {429, errori::LIMITE},
                       {400, errori::SERVIZIO}, {500, errori::SERVIZIO}, {529, errori::SERVIZIO}};
  for (const auto& c : casi) {
    for (const auto& [provider, percorso] :
         {std::pair{"openai", "/v1/chat/completions"}, std::pair{"anthropic", "/v1/messages"}}) {
      test::ServerFinto s;
      test::VariabileAmbiente v1("VOCARA_URL_OPENAI", s.url().c_str());
      test::VariabileAmbiente v2("VOCARA_URL_ANTHROPIC", s.url().c_str());
      s.prepara("POST", percorso,
                RispostaFinta::json(
                    c.stato, {{"error", {{"message", "Incorrect API key provided: sk-se***to"}}}}));
      try {
        ripulisci("testo", provider, cfg("sk-segreto"));
        ADD_FAILURE() << provider << " " << c.stato;
      } catch (const http::ErroreStato& e) {
        EXPECT_EQ(e.stato(), c.stato);
        EXPECT_EQ(std::string(e.what()).substr(0, 3), std::to_string(c.stato));
        EXPECT_EQ(errori::classifica(e), c.categoria) << e.what();
        EXPECT_EQ(std::string(e.what()).find("sk-se"), std::string::npos) << e.what();
      }
      EXPECT_EQ(s.numero_richieste(), 1u) << "retried " << provider << " " << c.stato;
    }
  }
}

TEST_F(Cleanup, AModelTheProviderDoesNotKnowIsNamedWithTheNearestOffered) {
  struct Caso {
    const char* provider;
    const char* percorso;
    const char* modello;
    int stato;
    Json corpo;
    const char* vicino;
  };
  const Caso casi[] = {
      {"openai",
       "/v1/chat/completions",
       "gpt-4o-mimi",
       404,
       {{"error",
         {{"message", "The model `gpt-4o-mimi` does not exist or you do not have access to it."},
          {"type", "invalid_request_error"},
          {"param", nullptr},
          {"code", "model_not_found"}}}},
       "gpt-4o-mini"},
      {"groq",
       "/openai/v1/chat/completions",
       "llama-3.1-70b-versatile",
       400,
       {{"error",
         {{"message", "The model `llama-3.1-70b-versatile` has been decommissioned."},
          {"type", "invalid_request_error"},
          {"code", "model_decommissioned"}}}},
       "llama-3.3-70b-versatile"},
      {"anthropic",
       "/v1/messages",
       "claude-haiku-4-6",
       404,
       {{"type", "error"},
        {"error", {{"type", "not_found_error"}, {"message", "model: claude-haiku-4-6"}}}},
       "claude-haiku-4-5"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.provider);
    test::ServerFinto s;
    test::VariabileAmbiente v1("VOCARA_URL_OPENAI", s.url().c_str());
    test::VariabileAmbiente v2("VOCARA_URL_GROQ", s.url().c_str());
    test::VariabileAmbiente v3("VOCARA_URL_ANTHROPIC", s.url().c_str());
    s.prepara("POST", c.percorso, RispostaFinta::json(c.stato, c.corpo));
    try {
      ripulisci("testo", c.provider, cfg("k", c.modello));
      ADD_FAILURE() << "no failure";
    } catch (const modelli::ModelloNonDisponibile& e) {
      EXPECT_EQ(e.stato(), c.stato);
      EXPECT_EQ(e.provider(), c.provider);
      EXPECT_EQ(e.modello(), c.modello);
      EXPECT_EQ(e.vicino(), c.vicino);
    }
    EXPECT_EQ(s.numero_richieste(), 1u);
  }
}

TEST_F(Cleanup, UnusableChatAnswersAreServiceFailures) {
  const RispostaFinta casi[] = {
      RispostaFinta::testo(200, "Bad gateway 401 timeout", "text/plain"),
      RispostaFinta::json(200, {{"error", "nessuna scelta"}}),
      RispostaFinta::json(200, {{"choices", Json::array()}}),
      RispostaFinta::json(200, risposta_chat(nullptr)),
      RispostaFinta::json(200,
                          {{"choices", Json::array({{{"message", {{"role", "assistant"}}}}})}}),
  };
  for (const auto& risposta : casi) {
    test::ServerFinto s;
    test::VariabileAmbiente v("VOCARA_URL_DEEPSEEK", s.url().c_str());
    s.prepara("POST", "/chat/completions", risposta);
    try {
      ripulisci("testo", "deepseek", cfg("k"));
      ADD_FAILURE() << risposta.corpo;
    } catch (const http::ErroreRisposta& e) {
      EXPECT_EQ(errori::classifica(e), errori::SERVIZIO) << e.what();
    }
  }
}

TEST_F(Cleanup, NetworkFailuresClassifyAsNetwork) {
  server_.prepara("POST", "/compatible-mode/v1/chat/completions", RispostaFinta::silenzio());
  try {
    ripulisci("testo", "qwen", cfg("k"), {}, "pulizia", "", "", http::Tempi{5, 0.5});
    ADD_FAILURE() << "silent server not reported";
  } catch (const http::ErroreTrasporto& e) {
    EXPECT_EQ(e.tipo(), http::ErroreTrasporto::Tipo::tempo_risposta);
    EXPECT_EQ(errori::classifica(e), errori::RETE) << e.what();
  }

  const std::string chiusa = "http://127.0.0.1:" + std::to_string(test::porta_chiusa());
  test::VariabileAmbiente v("VOCARA_URL_ANTHROPIC", chiusa.c_str());
  try {
    ripulisci("testo", "anthropic", cfg("k"));
    ADD_FAILURE() << "refused connection not reported";
  } catch (const http::ErroreTrasporto& e) {
    EXPECT_EQ(e.tipo(), http::ErroreTrasporto::Tipo::connessione);
    EXPECT_EQ(errori::classifica(e), errori::RETE) << e.what();
  }
}

TEST(TestoDellaRisposta, AnyBodyGivesTheTextOrAFailureOfTheAnswer) {
  struct Caso {
    const char* provider;
    const char* corpo;
    const char* testo;  // nullptr: the answer is refused
  };
  const Caso casi[] = {
      // A block type that is not a text once escaped as the JSON library's own error.
      {"anthropic", R"({"content":[{"type":1},{"type":"text","text":" ok "}]})", "ok"},
      {"anthropic", R"({"content":[{"type":null,"text":"x"}]})", ""},
      {"anthropic", R"({"content":{"type":"text"}})", nullptr},
      {"anthropic", "[1]", nullptr},
      {"openai", R"({"choices":[{"message":{"content":5}}]})", nullptr},
      {"openai", R"({"choices":[{"message":{"content":"<dettato> ciao </dettato>"}}]})", "ciao"},
  };
  for (const Caso& c : casi) {
    http::Risposta r;
    r.stato = 200;
    r.corpo = c.corpo;
    if (c.testo) {
      EXPECT_EQ(testo_della_risposta(c.provider, r), c.testo) << c.corpo;
    } else {
      EXPECT_THROW(testo_della_risposta(c.provider, r), http::ErroreRisposta) << c.corpo;
    }
  }
}

TEST(SenzaDelimitatori, RemovesEveryDelimiterAndTrims) {
  const std::pair<const char*, const char*> casi[] = {
      {"<dettato>\nUna riga di testo.\n</dettato>", "Una riga di testo."},
      {"  Prima <dettato>e</dettato> dopo </dettato>\n", "Prima e dopo"},
      {"<DETTATO>resta</DETTATO>", "<DETTATO>resta</DETTATO>"},
      {"<dett<dettato>ato>", "<dettato>"},  // one pass, as a plain replacement does
      {"<dettato></dettato>", ""},
      {"\u00a0testo\u3000", "testo"},
  };
  for (const auto& [risposta, atteso] : casi)
    EXPECT_EQ(senza_delimitatori(risposta), atteso) << risposta;
}

TEST(RispostaNonValida, RulesInOrder) {
  const std::string cento(100, 'a');
  const std::string duecento(200, 'a');
  // 100 characters that take 200 bytes: lengths are counted in characters.
  std::string cento_accentate;
  for (int i = 0; i < 100; ++i) cento_accentate += "è";
  struct Caso {
    std::string originale, risultato, modalita, lingua;
    bool non_valida;
    const char* perche;
  };
  const Caso casi[] = {
      {"ciao", "", "riassumi", "", true, "empty answer"},
      {"ciao", " \n\t ", "pulizia", "", true, "blank answer"},
      {"traduci questa frase in inglese", "Traduci questa frase in inglese.", "pulizia", "", false,
       "the request survives as text"},
      {"traduci questa frase in inglese", "Translate this sentence into English.", "pulizia", "",
       false, "another root survives"},
      {"traduci questa frase in inglese", "This sentence in English.", "pulizia", "", true,
       "the request vanished"},
      {"traduci questa frase in inglese", "This sentence in English.", "pulizia", "inglese", false,
       "an output language allows it"},
      {"traduci questa frase in inglese", "This sentence in English.", "riassumi", "", false,
       "a summary may drop it"},
      {"traduci questa frase", "Questa frase.", "coding", "", false, "coding keeps no whole text"},
      {"Übersetze das bitte", "Das bitte.", "nessuna", "", true, "upper-case Ü is lower-cased"},
      {"Übersetze das bitte", "ÜBERSETZE das bitte.", "riscrivi", "", false,
       "found in capitals too"},
      {"Un RÉSUMÉ du livre", "Un livre.", "pulizia", "", true, "RÉSUMÉ carries résum"},
      {"riassumilo", "riASSUNTO", "pulizia", "", false, "roots are plain substrings"},
      {cento, std::string(400, 'b'), "pulizia", "", false, "400 is the minimum bound"},
      {cento, std::string(401, 'b'), "pulizia", "", true, "401 is over it"},
      {duecento, std::string(600, 'b'), "riscrivi", "", false, "3 x 200"},
      {duecento, std::string(601, 'b'), "nessuna", "", true, "over 3 x 200"},
      {cento_accentate, std::string(401, 'b'), "pulizia", "", true,
       "100 characters, not 200 bytes"},
      {cento, std::string(2500, 'b'), "coding", "", false, "coding minimum"},
      {cento, std::string(2501, 'b'), "coding", "", true, "over the coding minimum"},
      {std::string(400, 'a'), std::string(3200, 'b'), "coding", "", false, "8 x 400"},
      {std::string(400, 'a'), std::string(3201, 'b'), "coding", "", true, "over 8 x 400"},
      {cento, std::string(5000, 'b'), "riassumi", "", false, "no bound for summaries"},
      {cento, std::string(5000, 'b'), "sconosciuta", "", false, "no bound for unknown modes"},
      {"   \n ", std::string(5000, 'b'), "pulizia", "", false, "blank input skips the bound"},
      {cento, std::string(5000, 'b'), "pulizia", "inglese", true,
       "the bound holds with a language"},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(risposta_non_valida(c.originale, c.risultato, c.modalita, c.lingua), c.non_valida)
        << c.perche;
  }
}

}  // namespace
}  // namespace vocara::cleanup
