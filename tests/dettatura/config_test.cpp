#include "dettatura/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <thread>

#include "comune/cartella_temporanea.h"

namespace vocara::config {
namespace {

using test::CartellaTemporanea;
using test::leggi_file;
using test::scrivi_file;

OpzioniCarica opzioni(bool windows = false, std::string lingua = "de") {
  OpzioniCarica o;
  o.lingua_rilevata = [lingua] { return lingua; };
  o.windows = windows;
  return o;
}

// The smallest file the program accepts.
constexpr const char* MINIMO =
    R"({"hotkey_dettatura": "f8", "stt_attivo": "groq", "llm_attivo": "groq", "stt": {}})";

Json con(std::string_view extra) {
  Json j = Json::parse(MINIMO);
  const Json aggiunte = Json::parse(extra);
  for (const auto& [k, v] : aggiunte.items()) j[k] = v;
  return j;
}

TEST(Config, FirstStartWritesTheDefaultsInOrderWithTheDetectedLanguage) {
  CartellaTemporanea c;
  auto config = carica_config(c / "config.json", opzioni(false, "de"));
  const Json scritto = Json::parse(leggi_file(c / "config.json"));
  std::vector<std::string> chiavi;
  for (const auto& [k, v] : scritto.items()) chiavi.push_back(k);
  EXPECT_EQ(chiavi, (std::vector<std::string>{
                        "hotkey_dettatura", "lingua_ui", "lingua", "microfono", "vocabolario",
                        "modalita", "stile", "lingua_uscita", "barra_flottante", "chiave_utente",
                        "account", "stt_attivo", "llm_attivo", "stt", "llm"}));
  std::vector<std::string> llm;
  for (const auto& [k, v] : scritto["llm"].items()) llm.push_back(k);
  EXPECT_EQ(llm, (std::vector<std::string>{"nessuno", "anthropic", "openai", "groq", "deepseek",
                                           "qwen"}));
  EXPECT_EQ(scritto["lingua_ui"], "de");
  EXPECT_EQ(scritto["stt"]["deepgram"]["modello"], "nova-2");
  EXPECT_EQ(scritto["llm"]["qwen"]["modello"], "qwen-plus");
  EXPECT_EQ(config->testo("lingua_ui"), "de");
}

TEST(Config, FilesArePrivateFromTheirCreation) {
  CartellaTemporanea c;
  const mode_t vecchia = ::umask(0);
  auto config = carica_config(c / "config.json", opzioni());
  ::umask(vecchia);
  struct stat st {};
  ASSERT_EQ(::stat((c / "config.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Config, SavingWritesNonAsciiAsItselfWithTwoSpacesAndNoFinalLineEnd) {
  CartellaTemporanea c;
  auto config = carica_config(c / "config.json", opzioni());
  config->imposta("vocabolario", Json::array({"Français", "Müller"}));
  config->salva();
  const std::string testo = leggi_file(c / "config.json");
  EXPECT_NE(testo.find("\"Français\""), std::string::npos);
  EXPECT_EQ(testo.find("\\u"), std::string::npos);
  EXPECT_TRUE(testo.starts_with("{\n  \"hotkey_dettatura\""));
  EXPECT_TRUE(testo.ends_with("}"));
}

TEST(Config, LoadingRepairsAndMigratesWithoutWriting) {
  struct Caso {
    const char* nome;
    const char* extra;
    bool windows;
    const char* puntatore;
    Json atteso;
  };
  const Caso casi[] = {
      {"old translation mode", R"({"modalita": "traduci:inglese"})", false, "/modalita", "pulizia"},
      {"old translation language", R"({"modalita": "traduci:inglese"})", false, "/lingua_uscita",
       "inglese"},
      {"colon inside the language", R"({"modalita": "traduci:a:b"})", false, "/lingua_uscita",
       "a:b"},
      {"coding on Windows", R"({"modalita": "coding"})", true, "/modalita", "pulizia"},
      {"coding on Linux", R"({"modalita": "coding"})", false, "/modalita", "coding"},
      {"hinglish with a suffix", R"({"lingua_uscita": "hinglish romanised"})", false,
       "/lingua_uscita", "hinglish"},
      {"hinglish alone", R"({"lingua_uscita": "hinglish"})", false, "/lingua_uscita", "hinglish"},
      {"missing output language", "{}", false, "/lingua_uscita", ""},
      {"missing floating bar", "{}", false, "/barra_flottante", true},
      {"missing own-key wording", "{}", false, "/chiave_utente", true},
      {"missing account", "{}", false, "/account", Json::parse(R"({"email": "", "token": ""})")},
      {"kept account", R"({"account": {"email": "a@b.c", "token": "t"}})", false, "/account/token",
       "t"},
      {"missing qwen", R"({"llm": {"groq": {"api_key": "k", "modello": "mio"}}})", false,
       "/llm/qwen", Json::parse(R"({"api_key": "", "modello": "qwen-plus"})")},
      {"custom model kept", R"({"llm": {"groq": {"api_key": "k", "modello": "mio"}}})", false,
       "/llm/groq/modello", "mio"},
      {"missing llm", "{}", false, "/llm/nessuno", Json::object()},
      {"stt not completed", R"({"stt": {"groq": {"api_key": "k"}}})", false, "/stt",
       Json::parse(R"({"groq": {"api_key": "k"}})")},
  };
  for (const auto& caso : casi) {
    CartellaTemporanea c;
    const std::string originale = con(caso.extra).dump(1);
    scrivi_file(c / "config.json", originale);
    auto config = carica_config(c / "config.json", opzioni(caso.windows));
    EXPECT_EQ(config->valore_in(caso.puntatore), caso.atteso) << caso.nome;
    EXPECT_EQ(leggi_file(c / "config.json"), originale) << caso.nome << ": loading wrote the file";
  }
}

TEST(Config, ProviderOrderOfLlmKeepsTheFileOrderThenTheMissingDefaults) {
  CartellaTemporanea c;
  scrivi_file(c / "config.json", con(R"({"llm": {"qwen": {"api_key": "q"}, "groq": {}}})").dump());
  auto config = carica_config(c / "config.json", opzioni());
  const Json llm = config->valore("llm");
  std::vector<std::string> ordine;
  for (const auto& [k, v] : llm.items()) ordine.push_back(k);
  EXPECT_EQ(ordine, (std::vector<std::string>{"qwen", "groq", "nessuno", "anthropic", "openai",
                                              "deepseek"}));
}

TEST(Config, ScalaUiIsDroppedInMemoryAndStaysOnDiskUntilTheNextSave) {
  CartellaTemporanea c;
  scrivi_file(c / "config.json", con(R"({"scala_ui": 1.25})").dump());
  auto config = carica_config(c / "config.json", opzioni());
  EXPECT_TRUE(config->valore("scala_ui").is_null());
  EXPECT_NE(leggi_file(c / "config.json").find("scala_ui"), std::string::npos);
  config->salva();
  EXPECT_EQ(leggi_file(c / "config.json").find("scala_ui"), std::string::npos);
}

TEST(Config, AcceptsAByteOrderMark) {
  CartellaTemporanea c;
  scrivi_file(c / "config.json", std::string("\xEF\xBB\xBF") + MINIMO);
  EXPECT_EQ(carica_config(c / "config.json", opzioni())->testo("hotkey_dettatura"), "f8");
}

TEST(Config, UnusableFilesFailWithATextNamingTheFileAndTheProblem) {
  struct Caso {
    const char* contenuto;
    const char* problema;
  };
  const Caso casi[] = {
      {"{ non è json", "not valid JSON"},
      {"", "not valid JSON"},
      // A number past a double's range is refused by the JSON library as out of range, not as a
      // syntax error.
      {R"({"hotkey_dettatura": "f8", "scala_ui": 1e999})", "not valid JSON"},
      {"[1, 2]", "does not hold a JSON object"},
      {R"({"stt_attivo": "groq", "llm_attivo": "groq", "stt": {}})",
       "\"hotkey_dettatura\" is missing"},
      {R"({"hotkey_dettatura": "f8", "llm_attivo": "groq", "stt": {}})",
       "\"stt_attivo\" is missing"},
      {R"({"hotkey_dettatura": "f8", "stt_attivo": "groq", "stt": {}})",
       "\"llm_attivo\" is missing"},
      {R"({"hotkey_dettatura": "f8", "stt_attivo": "groq", "llm_attivo": "groq"})",
       "\"stt\" is missing"},
      {R"({"hotkey_dettatura": 8, "stt_attivo": "groq", "llm_attivo": "groq", "stt": {}})",
       "\"hotkey_dettatura\" must be a text"},
      {R"({"hotkey_dettatura": "f8", "stt_attivo": "groq", "llm_attivo": "groq", "stt": []})",
       "\"stt\" must be an object"},
      {R"({"hotkey_dettatura": "f8", "stt_attivo": "groq", "llm_attivo": "groq", "stt": {}, "llm": "x"})",
       "\"llm\" must be an object"},
      {R"({"hotkey_dettatura": "f8", "stt_attivo": "groq", "llm_attivo": "groq", "stt": {}, "account": null})",
       "\"account\" must be an object"},
  };
  for (const auto& caso : casi) {
    CartellaTemporanea c;
    scrivi_file(c / "config.json", caso.contenuto);
    try {
      carica_config(c / "config.json", opzioni());
      ADD_FAILURE() << "accepted: " << caso.contenuto;
    } catch (const ErroreConfig& e) {
      const std::string testo = e.what();
      EXPECT_NE(testo.find((c / "config.json").string()), std::string::npos) << testo;
      EXPECT_NE(testo.find(caso.problema), std::string::npos) << testo;
    }
    EXPECT_EQ(leggi_file(c / "config.json"), caso.contenuto);
  }
}

TEST(Config, SavedLanguageIsReadWithoutWritingAndFallsBackToTheDetectedOne) {
  struct Caso {
    const char* nome;
    std::optional<std::string> testo;  // absent: no file
    std::string attesa;
  };
  const Caso casi[] = {
      {"the saved language", con(R"({"lingua_ui": "hi"})").dump(), "hi"},
      {"no file yet: the detected one, as a new file gets", std::nullopt, "de"},
      {"no language in the file: the default", MINIMO, "en"},
      {"not a text: the default", con(R"({"lingua_ui": 3})").dump(), "en"},
      {"not JSON: the detected one", "{\"lingua_ui\": \"hi\"", "de"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    CartellaTemporanea cartella;
    const auto percorso = cartella.percorso() / "config.json";
    if (c.testo) scrivi_file(percorso, *c.testo);
    EXPECT_EQ(lingua_salvata(percorso, opzioni()), c.attesa);
    EXPECT_EQ(std::filesystem::exists(percorso), c.testo.has_value()) << "a file was written";
    if (c.testo) {
      EXPECT_EQ(leggi_file(percorso), *c.testo) << "the file was changed";
    }
  }
}

TEST(Config, WrongTypesInOtherKeysReadAsTheirDefaults) {
  CartellaTemporanea c;
  scrivi_file(c / "config.json",
              con(R"({"modalita": 3, "vocabolario": {"a": 1}, "barra_flottante": "sì"})").dump());
  auto config = carica_config(c / "config.json", opzioni());
  EXPECT_EQ(config->testo("modalita", "pulizia"), "pulizia");
  EXPECT_TRUE(config->lista_testi("vocabolario").empty());
  EXPECT_TRUE(config->flag("barra_flottante", true));
}

TEST(Config, ConcurrentChangesAndSavesAlwaysLeaveOneCompleteFile) {
  CartellaTemporanea c;
  auto config = carica_config(c / "config.json", opzioni());
  std::vector<std::thread> fili;
  for (int t = 0; t < 4; ++t) {
    fili.emplace_back([&, t] {
      for (int i = 0; i < 30; ++i) {
        config->imposta("vocabolario",
                        Json::array({"filo" + std::to_string(t), std::to_string(i)}));
        config->salva();
        EXPECT_TRUE(Json::accept(leggi_file(c / "config.json")));
      }
    });
  }
  for (auto& f : fili) f.join();
  EXPECT_EQ(Json::parse(leggi_file(c / "config.json")), config->copia());
}

}  // namespace
}  // namespace vocara::config
