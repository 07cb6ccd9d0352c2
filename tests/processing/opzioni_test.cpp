#include "processing/opzioni.h"

#include <gtest/gtest.h>

#include "comune/cartella_temporanea.h"
#include "fakes/server_finto.h"

namespace vocara::opzioni {
namespace {

using test::RispostaFinta;

// English labels of the built-in lists, as the interface catalogue gives them.
std::string testi_inglesi(const std::string& chiave) {
  static const std::map<std::string, std::string> t{
      {"mod_nessuna", "Verbatim transcript"}, {"mod_pulizia", "Corrected text"},
      {"mod_riscrivi", "Fluent rewrite"},     {"mod_riassumi", "Summary"},
      {"mod_coding", "AI coding prompt"},     {"stile_formale", "Formal"},
      {"stile_informale", "Informal"},        {"stile_breve", "Concise"}};
  const auto it = t.find(chiave);
  return it == t.end() ? "" : it->second;
}

Contesto contesto(const std::string& lingua, bool windows = false) {
  return {lingua, testi_inglesi, windows};
}

Json cache(const std::string& lingua, double quando,
           const char* modi = R"([{"nome": "pulizia", "etichetta": "Pulita", "stile": false},
              {"nome": "coding", "etichetta": "Codice", "stile": true, "extra": 1},
              {"nome": "nuova", "etichetta": ""}])") {
  Json c = Json::object();
  c["quando"] = quando;
  c["lingua"] = lingua;
  c["modalita"] = Json::parse(modi);
  c["stili"] = Json::parse(R"([{"nome": "poetico", "etichetta": "Poetico"}])");
  return c;
}

TEST(Opzioni, WithoutCacheTheBuiltInListsSpeakTheInterfaceLanguage) {
  config::Configurazione config("/nonexistent", Json::object());
  const auto modi = modalita(config, contesto("en"));
  ASSERT_EQ(modi.size(), 5u);
  EXPECT_EQ(modi[1], (Voce{"pulizia", "Corrected text", false}));
  EXPECT_EQ(modi[3], (Voce{"riassumi", "Summary", true}));
  EXPECT_EQ(modalita(config, contesto("en", true)).size(), 4u);  // no coding on Windows
  EXPECT_EQ(stili(config, contesto("en"))[2], (Voce{"breve", "Concise", false}));
  EXPECT_FALSE(con_stile(config, contesto("en"), "pulizia"));
  EXPECT_TRUE(con_stile(config, contesto("en"), "riassumi"));
  EXPECT_FALSE(con_stile(config, contesto("en"), "sconosciuta"));
  // Without translations the built-in labels stay.
  EXPECT_EQ(modalita(config, {"en", nullptr, false})[1].etichetta, "Automatica");
}

TEST(Opzioni, CacheIsUsedOnlyInItsLanguageWhateverItsAge) {
  config::Configurazione config("/nonexistent", Json::object());
  const double adesso = 1'000'000.0;
  config.imposta("opzioni", cache("it", adesso - 13 * 3600));
  const auto modi = modalita(config, contesto("it"));
  ASSERT_EQ(modi.size(), 3u);
  EXPECT_EQ(modi[0].etichetta, "Pulita");
  EXPECT_EQ(modi[2].etichetta, "nuova");  // an entry without a label shows its name
  EXPECT_TRUE(scaduta(config, "it", adesso));
  EXPECT_FALSE(scaduta(config, "it", adesso - 2 * 3600));
  EXPECT_EQ(stili(config, contesto("it"))[0].nome, "poetico");

  // Interface switched to English: built-in lists, and a download is worth asking for.
  EXPECT_EQ(modalita(config, contesto("en"))[1].etichetta, "Corrected text");
  EXPECT_TRUE(scaduta(config, "en", adesso - 2 * 3600));
}

TEST(Opzioni, StalenessRules) {
  config::Configurazione config("/nonexistent", Json::object());
  EXPECT_TRUE(scaduta(config, "it", 0));
  Json c = cache("it", 1000.0);
  config.imposta("opzioni", c);
  EXPECT_FALSE(scaduta(config, "it", 1000.0 + 12 * 3600));  // exactly twelve hours: still fresh
  EXPECT_TRUE(scaduta(config, "it", 1000.0 + 12 * 3600 + 1));
  c.erase("quando");
  config.imposta("opzioni", c);
  EXPECT_TRUE(scaduta(config, "it", 1.7e9));  // a missing time counts as the epoch
  c["quando"] = 1000.0;
  c["modalita"] = Json::array();
  config.imposta("opzioni", c);
  EXPECT_TRUE(scaduta(config, "it", 1000.0));
}

TEST(Opzioni, CodingWithAStyleFromTheServiceIsHiddenOnWindowsOnly) {
  config::Configurazione config("/nonexistent", Json::object());
  config.imposta("opzioni", cache("it", 0));
  EXPECT_TRUE(con_stile(config, contesto("it"), "coding"));
  EXPECT_FALSE(con_stile(config, contesto("it", true), "coding"));
  EXPECT_EQ(modalita(config, contesto("it", true)).size(), 2u);
}

TEST(Opzioni, DownloadStoresAWholeRecordOrLeavesTheCache) {
  test::ServerFinto server;
  test::VariabileAmbiente api("VOCARA_URL_API", server.url().c_str());
  config::Configurazione config("/nonexistent", Json::object());
  const Json vecchia = cache("it", 5.0);
  RispostaFinta attuale = RispostaFinta::testo(404, "");
  server.prepara("GET", "/v1/config", [&](const test::RichiestaRicevuta&) { return attuale; });
  config.imposta("opzioni", vecchia);

  const Json rifiutate[] = {
      Json::parse(R"({"modalita": [{"nome": "a", "etichetta": "A"}], "stili": []})"),
      Json::parse(R"({"modalita": [{"etichetta": "A"}, {"nome": ""}], "stili": [{"nome": "s"}]})"),
      Json::parse(R"({"modalita": "x", "stili": [{"nome": "s"}]})"),
      Json::parse(R"({"stili": [{"nome": "s"}]})"),
  };
  for (const Json& r : rifiutate) {
    attuale = RispostaFinta::json(200, r);
    EXPECT_FALSE(aggiorna(config, "de")) << r.dump();
    EXPECT_EQ(config.valore("opzioni"), vecchia);
  }
  attuale = RispostaFinta::testo(503, "giù");
  EXPECT_FALSE(aggiorna(config, "de"));

  attuale = RispostaFinta::json(
      200,
      Json::parse(
          R"({"modalita": [{"nome": "pulizia", "etichetta": "Sauber", "stile": false}, {"etichetta": "ohne Name"}],
          "stili": [{"nome": "formale", "etichetta": "Formell"}], "avviso": {}})"));
  EXPECT_TRUE(aggiorna(config, "de"));
  const Json nuova = config.valore("opzioni");
  EXPECT_EQ(nuova["lingua"], "de");
  EXPECT_EQ(nuova["modalita"].size(), 1u);
  EXPECT_GT(nuova["quando"].get<double>(), 1e9);
  EXPECT_EQ(server.richieste().back().query, (test::Coppie{{"lingua", "de"}}));
  EXPECT_FALSE(server.richieste().back().ha_intestazione("Authorization"));
}

}  // namespace
}  // namespace vocara::opzioni
