#include "processing/elenco_modelli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "comune/cartella_temporanea.h"
#include "fakes/server_finto.h"

namespace vocara::modelli {
namespace {

using Json = nlohmann::ordered_json;
using Nomi = std::vector<std::string>;

// Answers shaped as each provider documents its list, with the kinds of entries that share it.
const Json OPENAI = Json::parse(R"({"object":"list","data":[
  {"id":"gpt-4o-mini","object":"model","created":1721172741,"owned_by":"system"},
  {"id":"whisper-1","object":"model","created":1677532384,"owned_by":"openai-internal"},
  {"id":"gpt-4o-transcribe","object":"model","created":1742068463,"owned_by":"system"},
  {"id":"gpt-4o-transcribe-diarize","object":"model","created":1750000000,"owned_by":"system"},
  {"id":"gpt-4o-mini-tts","object":"model","created":1742403959,"owned_by":"system"},
  {"id":"gpt-4o-realtime-preview","object":"model","created":1727659998,"owned_by":"system"},
  {"id":"gpt-4o-audio-preview","object":"model","created":1727460443,"owned_by":"system"},
  {"id":"gpt-image-1","object":"model","created":1745517030,"owned_by":"system"},
  {"id":"gpt-3.5-turbo-instruct","object":"model","created":1692901427,"owned_by":"system"},
  {"id":"text-embedding-3-small","object":"model","created":1705948997,"owned_by":"system"},
  {"id":"o4-mini","object":"model","created":1744225351,"owned_by":"system"},
  {"id":"o3-pro","object":"model","created":1748475349,"owned_by":"system"},
  {"id":"gpt-5-mini","object":"model","created":1754425928,"owned_by":"system","shutdown_date":null},
  {"id":"dall-e-3","object":"model","created":1698785189,"owned_by":"system"}]})");

const Json GROQ = Json::parse(R"({"object":"list","data":[
  {"id":"whisper-large-v3-turbo","object":"model","created":1728413088,"owned_by":"OpenAI",
   "active":true,"context_window":448,"public_apps":null},
  {"id":"openai/gpt-oss-120b","object":"model","created":1754408224,"owned_by":"OpenAI",
   "active":true,"context_window":131072,"public_apps":null},
  {"id":"llama-3.3-70b-versatile","object":"model","created":1733447754,"owned_by":"Meta",
   "active":false,"context_window":131072,"public_apps":null},
  {"id":"meta-llama/llama-prompt-guard-2-22m","object":"model","created":1748632101,
   "owned_by":"Meta","active":true,"context_window":512,"public_apps":null},
  {"id":"canopylabs/orpheus-v1-english","object":"model","created":1750000000,
   "owned_by":"Canopy Labs","active":true,"context_window":4000,"public_apps":null},
  {"id":"whisper-large-v3","object":"model","created":1693721698,"owned_by":"OpenAI",
   "active":true,"context_window":448,"public_apps":null}]})");

const Json DEEPSEEK = Json::parse(R"({"object":"list","data":[
  {"id":"deepseek-flash","object":"model","owned_by":"deepseek"},
  {"id":"deepseek-v4-pro","object":"model","owned_by":"deepseek"}]})");

const Json ANTHROPIC = Json::parse(R"({"data":[
  {"type":"model","id":"claude-opus-4-6","display_name":"Claude Opus 4.6",
   "created_at":"2026-02-04T00:00:00Z"},
  {"type":"model","id":"claude-haiku-4-5","display_name":"Claude Haiku 4.5",
   "created_at":"2025-10-01T00:00:00Z"}],
  "has_more":false,"first_id":"claude-opus-4-6","last_id":"claude-haiku-4-5"})");

// One entry per version and language set; Flux serves streaming only.
const Json DEEPGRAM = Json::parse(R"({"stt":[
  {"name":"general","canonical_name":"nova-3-general","architecture":"nova3",
   "languages":["en","en-US"],"version":"2025-01-09.0","uuid":"a","batch":true,"streaming":true},
  {"name":"general","canonical_name":"nova-3-general","architecture":"nova3",
   "languages":["de"],"version":"2025-03-01.0","uuid":"b","batch":true,"streaming":true},
  {"name":"general","canonical_name":"nova-2-general","architecture":"nova2",
   "languages":["it"],"version":"2024-01-09.0","uuid":"c","batch":true,"streaming":true},
  {"name":"general","canonical_name":"flux-general-en","architecture":"flux",
   "languages":["en"],"version":"2025-10-01.0","uuid":"d","batch":false,"streaming":true}],
  "tts":[{"name":"asteria","canonical_name":"aura-asteria-en","architecture":"aura",
   "languages":["en"],"version":"2024-11-01.0","uuid":"e"}]})");

TEST(ElencoModelli, EachProvidersAnswerGivesTheModelsThatFitEachSection) {
  struct Caso {
    const char* provider;
    const Json& risposta;
    Nomi stt, llm;
  };
  const Caso casi[] = {
      {"openai",
       OPENAI,
       {"whisper-1", "gpt-4o-transcribe"},
       {"gpt-4o-mini", "gpt-5-mini", "o4-mini"}},
      {"groq",
       GROQ,
       {"whisper-large-v3-turbo", "whisper-large-v3"},
       // The retired default is gone: Groq marked it inactive.
       {"openai/gpt-oss-120b"}},
      {"deepseek", DEEPSEEK, {}, {"deepseek-flash", "deepseek-v4-pro"}},
      {"anthropic", ANTHROPIC, {}, {"claude-haiku-4-5", "claude-opus-4-6"}},
      {"deepgram", DEEPGRAM, {"nova-2", "nova-3", "nova-2-general", "nova-3-general"}, {}},
  };
  for (const Caso& c : casi) {
    const PaginaElenco pagina = leggi_elenco(c.provider, c.risposta);
    EXPECT_TRUE(pagina.seguito.empty()) << c.provider;
    // The built-in ones the provider lists come first, in their order, then the rest by name;
    // a provider of one kind offers nothing for the other.
    EXPECT_EQ(offerti_da_elenco("stt", c.provider, pagina.nomi), c.stt) << c.provider;
    EXPECT_EQ(offerti_da_elenco("llm", c.provider, pagina.nomi), c.llm) << c.provider;
  }
}

TEST(ElencoModelli, TheKindFilterFollowsEachProvidersNames) {
  struct Caso {
    const char* sezione;
    const char* provider;
    const char* modello;
    bool adatto;
  };
  const Caso casi[] = {
      {"stt", "openai", "gpt-4o-mini-transcribe-2025-12-15", true},
      {"stt", "openai", "gpt-4o-mini", false},
      {"stt", "groq", "distil-whisper-large-v3-en", true},
      {"stt", "groq", "openai/gpt-oss-20b", false},
      {"stt", "deepseek", "deepseek-flash", false},
      {"llm", "openai", "chatgpt-4o-latest", true},
      {"llm", "openai", "o3-mini", true},
      {"llm", "openai", "gpt-4o-search-preview", false},
      {"llm", "openai", "gpt-5-codex", false},
      {"llm", "openai", "omni-moderation-latest", false},
      {"llm", "groq", "openai/gpt-oss-safeguard-20b", false},
      {"llm", "groq", "playai-tts", false},
      {"llm", "groq", "qwen/qwen3-32b", true},
      {"llm", "deepgram", "nova-3", false},
      {"llm", "qwen", "qwen-plus", false},  // no list: the built-in one serves
      {"altro", "openai", "gpt-4o", false},
  };
  for (const Caso& c : casi)
    EXPECT_EQ(adatto(c.sezione, c.provider, c.modello), c.adatto)
        << c.sezione << " " << c.provider << " " << c.modello;
}

TEST(ElencoModelli, AnAnswerOfAnotherShapeIsRefusedNotReadAsEmpty) {
  EXPECT_THROW(leggi_elenco("openai", Json::parse(R"({"object":"list"})")), http::ErroreRisposta);
  EXPECT_THROW(leggi_elenco("deepgram", Json::parse(R"({"data":[]})")), http::ErroreRisposta);
  EXPECT_THROW(leggi_elenco("groq", Json::parse("[]")), http::ErroreRisposta);
  // Entries without a name are skipped; a repeated name is listed once.
  EXPECT_EQ(leggi_elenco("deepseek", Json::parse(R"({"data":[{"object":"model"},{"id":"a"},
                                                             {"id":"a"},{"id":7}]})"))
                .nomi,
            Nomi{"a"});
}

// Points every provider at one fake server for the test's lifetime.
struct Indirizzi {
  explicit Indirizzi(const std::string& url) {
    for (const char* v : VARIABILI) setenv(v, url.c_str(), 1);
  }
  ~Indirizzi() {
    for (const char* v : VARIABILI) unsetenv(v);
  }
  static constexpr const char* VARIABILI[] = {"VOCARA_URL_OPENAI", "VOCARA_URL_GROQ",
                                              "VOCARA_URL_DEEPSEEK", "VOCARA_URL_ANTHROPIC",
                                              "VOCARA_URL_DEEPGRAM"};
};

TEST(ElencoModelli, EachRequestCarriesTheProvidersOwnAuthentication) {
  struct Caso {
    const char* provider;
    const char* percorso;
    const char* intestazione;
    const char* valore;
    const Json& risposta;
  };
  const Caso casi[] = {
      {"openai", "/v1/models", "Authorization", "Bearer k-1", OPENAI},
      {"groq", "/openai/v1/models", "Authorization", "Bearer k-1", GROQ},
      {"deepseek", "/models", "Authorization", "Bearer k-1", DEEPSEEK},
      {"anthropic", "/v1/models", "x-api-key", "k-1", ANTHROPIC},
      {"deepgram", "/v1/models", "Authorization", "Token k-1", DEEPGRAM},
  };
  for (const Caso& c : casi) {
    // A server each: three providers share the path /v1/models.
    test::ServerFinto server;
    Indirizzi indirizzi(server.url());
    server.prepara("GET", c.percorso, test::RispostaFinta::json(200, c.risposta));
    EXPECT_EQ(chiedi_elenco(c.provider, "k-1"), leggi_elenco(c.provider, c.risposta).nomi)
        << c.provider;
    const auto ricevute = server.richieste();
    ASSERT_EQ(ricevute.size(), 1u) << c.provider;
    EXPECT_EQ(ricevute[0].intestazione(c.intestazione), c.valore) << c.provider;
    // The key goes in its header only.
    EXPECT_EQ(ricevute[0].query_grezza.find("k-1"), std::string::npos) << c.provider;
    if (c.provider == std::string_view("anthropic")) {
      EXPECT_EQ(ricevute[0].intestazione("anthropic-version"), "2023-06-01");
    } else {
      EXPECT_FALSE(ricevute[0].ha_intestazione("x-api-key")) << c.provider;
    }
  }
  EXPECT_FALSE(ha_elenco("qwen"));
  EXPECT_THROW(chiedi_elenco("qwen", "k"), http::Errore);
}

TEST(ElencoModelli, AnthropicsPagesAreFollowedAndARefusedKeyFails) {
  test::ServerFinto server;
  Indirizzi indirizzi(server.url());
  server.prepara("GET", "/v1/models", [](const test::RichiestaRicevuta& r) {
    for (const auto& [nome, valore] : r.query) {
      if (nome == "after_id" && valore == "claude-b")
        return test::RispostaFinta::json(
            200, {{"data", {{{"type", "model"}, {"id", "claude-c"}}}}, {"has_more", false}});
    }
    return test::RispostaFinta::json(
        200, {{"data",
               {{{"type", "model"}, {"id", "claude-a"}}, {{"type", "model"}, {"id", "claude-b"}}}},
              {"has_more", true},
              {"first_id", "claude-a"},
              {"last_id", "claude-b"}});
  });
  EXPECT_EQ(chiedi_elenco("anthropic", "k"), (Nomi{"claude-a", "claude-b", "claude-c"}));
  const auto ricevute = server.richieste();
  ASSERT_EQ(ricevute.size(), 2u);
  EXPECT_EQ(ricevute[0].query, (test::Coppie{{"limit", "1000"}}));
  EXPECT_EQ(ricevute[1].query, (test::Coppie{{"limit", "1000"}, {"after_id", "claude-b"}}));

  // A cursor that never ends stops at the bound.
  test::ServerFinto ciclo;
  Indirizzi altri(ciclo.url());
  int pagina = 0;
  ciclo.prepara("GET", "/v1/models", [&pagina](const test::RichiestaRicevuta&) {
    const std::string id = "claude-" + std::to_string(++pagina);
    return test::RispostaFinta::json(
        200, {{"data", {{{"id", id}}}}, {"has_more", true}, {"last_id", id}});
  });
  EXPECT_EQ(chiedi_elenco("anthropic", "k").size(), static_cast<std::size_t>(MAX_PAGINE_ELENCO));

  test::ServerFinto rifiuta;
  Indirizzi ultimi(rifiuta.url());
  rifiuta.prepara("GET", "/openai/v1/models",
                  test::RispostaFinta::json(401, {{"error", {{"message", "Invalid API Key"}}}}));
  try {
    chiedi_elenco("groq", "gsk_segreta");
    ADD_FAILURE() << "a refused key gave a list";
  } catch (const http::ErroreStato& e) {
    EXPECT_EQ(e.stato(), 401);
    EXPECT_EQ(std::string(e.what()).find("gsk_segreta"), std::string::npos);
  }
}

TEST(CacheElenchi, AListIsKeptForADayAndAcrossStarts) {
  test::CartellaTemporanea cartella;
  const auto file = cartella / "cache" / "Vocara" / "modelli.json";
  constexpr double ORA = 1'800'000'000.0;
  {
    CacheElenchi cache(file);
    EXPECT_FALSE(cache.elenco("groq", ORA));
    cache.memorizza("groq", {"whisper-large-v3"}, ORA);
    cache.memorizza("openai", {"gpt-4o"}, ORA - 20 * 3600);
  }
  // A new start reads what the last one kept, the folder included.
  CacheElenchi cache(file);
  EXPECT_EQ(cache.elenco("groq", ORA + 3600), Nomi{"whisper-large-v3"});
  EXPECT_EQ(cache.elenco("openai", ORA), Nomi{"gpt-4o"});
  EXPECT_FALSE(cache.elenco("openai", ORA + 5 * 3600)) << "older than a day";
  EXPECT_FALSE(cache.elenco("groq", ORA - 60)) << "from a clock set later";
  EXPECT_FALSE(cache.elenco("deepgram", ORA));

  // A file that cannot be read counts as absent; memory alone still serves.
  std::ofstream(file) << "{not json";
  CacheElenchi rotta(file);
  EXPECT_FALSE(rotta.elenco("groq", ORA));
  CacheElenchi in_memoria;
  in_memoria.memorizza("deepseek", {"deepseek-flash"}, ORA);
  EXPECT_EQ(in_memoria.elenco("deepseek", ORA), Nomi{"deepseek-flash"});
}

}  // namespace
}  // namespace vocara::modelli
