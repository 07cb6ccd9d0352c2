#include "account/avviso.h"

#include <gtest/gtest.h>

#include "comune/cartella_temporanea.h"
#include "fakes/server_finto.h"

namespace vocara::avviso {
namespace {

using test::RispostaFinta;

Json risposta(const char* avviso) {
  return Json::parse(std::string(R"({"modalita": [], "avviso": )") + avviso + "}");
}

TEST(Avviso, ShownOnlyWhenNewAndWithSomethingToSay) {
  struct Caso {
    const char* nome;
    Json risposta;
    Json visto;
    bool mostrato;
  };
  const Caso casi[] = {
      {"no notice field", Json::parse(R"({"modalita": []})"), Json(), false},
      {"empty notice", risposta("{}"), Json(), false},
      {"null notice", risposta("null"), Json(), false},
      {"id 0", risposta(R"({"id": 0, "titolo": "t"})"), Json(), false},
      {"same id", risposta(R"({"id": 7, "titolo": "t"})"), 7, false},
      {"older marker", risposta(R"({"id": 7, "titolo": "t"})"), 6, true},
      {"newer marker", risposta(R"({"id": 7, "titolo": "t"})"), 8, true},
      {"never read", risposta(R"({"id": 7, "testo": "x"})"), Json(), true},
      {"id without text", risposta(R"({"id": 7, "titolo": "", "testo": ""})"), Json(), false},
      {"title only", risposta(R"({"id": 7, "titolo": "Manutenzione"})"), Json(), true},
      {"id as text", risposta(R"({"id": "7", "titolo": "t"})"), 7, false},
      {"not a record", Json::array(), Json(), false},
  };
  for (const auto& c : casi)
    EXPECT_EQ(da_mostrare(c.risposta, c.visto).has_value(), c.mostrato) << c.nome;
}

TEST(Avviso, AsksWithLanguagePlatformAndVersionInOrderAndFailsSilently) {
  test::ServerFinto server;
  test::VariabileAmbiente api("VOCARA_URL_API", server.url().c_str());
  config::Configurazione config("/nonexistent/config.json", Json::object());
  RispostaFinta attuale = RispostaFinta::json(
      200, Json::parse(R"({"avviso": {"id": 3, "titolo": "Ciao", "bloccante": true}})"));
  server.prepara("GET", "/v1/config", [&](const test::RichiestaRicevuta&) { return attuale; });
  const auto a = chiedi(config, "de", "1.19");
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ((*a)["bloccante"], true);
  const auto r = server.richieste();
  EXPECT_EQ(r[0].query,
            (test::Coppie{{"lingua", "de"}, {"piattaforma", "windows"}, {"versione", "1.19"}}));
  EXPECT_FALSE(r[0].ha_intestazione("Authorization"));

  segna_letto(config, *a);
  EXPECT_EQ(config.valore("avviso_visto"), 3);
  EXPECT_FALSE(chiedi(config, "de", "1.19").has_value());

  attuale = RispostaFinta::testo(500, "errore");
  EXPECT_FALSE(chiedi(config, "de", "1.19").has_value());
  attuale = RispostaFinta::testo(200, "<html>");
  EXPECT_FALSE(chiedi(config, "de", "1.19").has_value());
  segna_letto(config, Json::parse(R"({"titolo": "senza id"})"));
  EXPECT_EQ(config.valore("avviso_visto"), 0);
}

}  // namespace
}  // namespace vocara::avviso
