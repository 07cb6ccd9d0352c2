#include "account/servizio.h"

#include <gtest/gtest.h>

#include <map>

#include "comune/cartella_temporanea.h"
#include "core/errori.h"
#include "fakes/server_finto.h"

namespace vocara::account {
namespace {

using test::RispostaFinta;
using test::ServerFinto;

class Servizio : public ::testing::Test {
 protected:
  ServerFinto server;
  test::VariabileAmbiente api{"VOCARA_URL_API", server.url().c_str()};
  test::CartellaTemporanea cartella;

  // Routes whose answer each case of a table replaces.
  std::map<std::string, RispostaFinta> attuali;
  void risponde(const std::string& metodo, const std::string& percorso, RispostaFinta r) {
    const std::string chiave = metodo + " " + percorso;
    if (!attuali.count(chiave)) {
      server.prepara(metodo, percorso,
                     [this, chiave](const test::RichiestaRicevuta&) { return attuali.at(chiave); });
    }
    attuali.insert_or_assign(chiave, std::move(r));
  }

  std::filesystem::path wav() {
    test::scrivi_file(cartella / "d.wav", "RIFF....WAVE");
    return cartella / "d.wav";
  }
};

TEST_F(Servizio, SignUpAndSignInSendExactlyTheirFieldsWithoutAuthorisation) {
  server.prepara("POST", "/v1/register", RispostaFinta::json(200, {{"token", "t-nuovo"}}));
  server.prepara("POST", "/v1/login", RispostaFinta::json(200, {{"token", "t-vecchio"}}));
  EXPECT_EQ(registra("a@b.it", "segreta", "Anna", ""), "t-nuovo");
  EXPECT_EQ(accedi("a@b.it", "segreta"), "t-vecchio");
  const auto r = server.richieste();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].corpo, R"({"email":"a@b.it","password":"segreta","nome":"Anna","cognome":""})");
  EXPECT_EQ(r[1].corpo, R"({"email":"a@b.it","password":"segreta"})");
  EXPECT_EQ(r[0].intestazione("Content-Type"), "application/json");
  EXPECT_FALSE(r[0].ha_intestazione("Authorization"));
  EXPECT_FALSE(r[1].ha_intestazione("Authorization"));
}

TEST_F(Servizio, JsonCallMapsTheStatus) {
  struct Caso {
    RispostaFinta risposta;
    const char* tipo;
    const char* testo;
  };
  const Caso casi[] = {
      {RispostaFinta::json(401, {{"detail", "password errata"}}), "NonAutorizzato",
       "password errata"},
      {RispostaFinta::json(401, nlohmann::ordered_json::object()), "NonAutorizzato",
       "login scaduto"},
      {RispostaFinta::json(409, {{"detail", "esiste"}}), "stato", "409"},
      {RispostaFinta::testo(200, "<html>"), "risposta", ""},
      {RispostaFinta::json(200, {{"altro", 1}}), "risposta", "token"},
  };
  for (const auto& c : casi) {
    risponde("POST", "/v1/login", c.risposta);
    try {
      accedi("a@b.it", "x");
      ADD_FAILURE() << c.tipo;
    } catch (const NonAutorizzato& e) {
      EXPECT_STREQ(c.tipo, "NonAutorizzato");
      EXPECT_EQ(std::string(e.what()), c.testo);
    } catch (const http::ErroreStato& e) {
      EXPECT_STREQ(c.tipo, "stato");
      EXPECT_TRUE(std::string(e.what()).starts_with(c.testo)) << e.what();
    } catch (const http::ErroreRisposta& e) {
      EXPECT_STREQ(c.tipo, "risposta") << e.what();
      EXPECT_EQ(errori::classifica(e), errori::SERVIZIO);
    }
  }
}

TEST_F(Servizio, TranscriptionUploadsOneFilePartAndTrimsTheText) {
  server.prepara("POST", "/v1/stt",
                 RispostaFinta::json(200, {{"testo", "  ciao mondo \n"}, {"altro", 1}}));
  EXPECT_EQ(trascrivi("tok", wav(), "de")["testo"], "ciao mondo");
  EXPECT_EQ(trascrivi("tok", wav())["testo"], "ciao mondo");
  const auto r = server.richieste();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].intestazione("Authorization"), "Bearer tok");
  EXPECT_EQ(r[0].query, (test::Coppie{{"lingua", "de"}}));
  EXPECT_EQ(r[1].query_grezza, "");
  ASSERT_EQ(r[0].parti.size(), 1u);
  EXPECT_EQ(r[0].parti[0].nome, "file");
  EXPECT_EQ(r[0].parti[0].nome_file, "audio.wav");
  EXPECT_EQ(r[0].parti[0].tipo, "audio/wav");
  EXPECT_EQ(r[0].parti[0].contenuto, "RIFF....WAVE");
}

TEST_F(Servizio, ProcessingSendsSevenFieldsInOrderAndKeepsTheAnswerAsIs) {
  risponde("POST", "/v1/cleanup", RispostaFinta::json(200, {{"testo", "  Ciao.  "}}));
  const Ripulito a =
      ripulisci("tok", "ciao", {}, "riscrivi", "inglese", "formale", "", "selezione");
  EXPECT_EQ(a.testo, "  Ciao.  ");
  EXPECT_FALSE(a.scartato);
  risponde("POST", "/v1/cleanup", RispostaFinta::json(200, {{"testo", "x"}, {"scartato", true}}));
  EXPECT_TRUE(ripulisci("tok", "ciao", {"Vocara", "Müller"}).scartato);
  const auto r = server.richieste();
  EXPECT_EQ(
      r[0].corpo,
      R"({"testo":"ciao","modalita":"riscrivi","lingua_uscita":"inglese","stile":"formale","istruzione":"","sorgente":"selezione","vocabolario":[]})");
  EXPECT_EQ(
      r[1].corpo,
      R"({"testo":"ciao","modalita":"pulizia","lingua_uscita":"","stile":"","istruzione":"","sorgente":"","vocabolario":["Vocara","Müller"]})");
  EXPECT_EQ(r[1].intestazione("Authorization"), "Bearer tok");
}

TEST_F(Servizio, DictationCallsMapQuotaAndExpiredSignIn) {
  struct Caso {
    RispostaFinta risposta;
    const char* tipo;
    const char* testo;
  };
  const Caso casi[] = {
      {RispostaFinta::json(429, nlohmann::ordered_json::object()), "limite", "quota esaurita"},
      {RispostaFinta::json(429, {{"detail", "minuti finiti"}}), "limite", "minuti finiti"},
      {RispostaFinta::json(401, {{"detail", "altro"}}), "401", "login scaduto"},
      {RispostaFinta::json(500, nlohmann::ordered_json::object()), "stato", "500"},
  };
  for (const char* percorso : {"/v1/stt", "/v1/cleanup"}) {
    for (const auto& c : casi) {
      risponde("POST", percorso, c.risposta);
      try {
        if (std::string(percorso) == "/v1/stt")
          trascrivi("tok", wav());
        else
          ripulisci("tok", "x", {});
        ADD_FAILURE() << percorso << " " << c.tipo;
      } catch (const LimiteRaggiunto& e) {
        EXPECT_STREQ(c.tipo, "limite");
        EXPECT_EQ(std::string(e.what()), c.testo);
      } catch (const NonAutorizzato& e) {
        EXPECT_STREQ(c.tipo, "401");
        EXPECT_EQ(std::string(e.what()), c.testo);
      } catch (const http::ErroreStato& e) {
        EXPECT_STREQ(c.tipo, "stato");
        EXPECT_TRUE(std::string(e.what()).starts_with(c.testo));
        EXPECT_EQ(errori::classifica(e), errori::SERVIZIO);
      }
    }
  }
}

TEST_F(Servizio, DictionaryDownloadAndUpload) {
  risponde("GET", "/v1/dizionario",
           RispostaFinta::json(200, {{"parole", {"beta", 3, "gamma"}}, {"aggiornato_il", "x"}}));
  server.prepara("PUT", "/v1/dizionario", RispostaFinta::json(200, {{"ok", true}}));
  EXPECT_EQ(parole_del_dizionario(dizionario_scarica("tok")),
            (std::vector<std::string>{"beta", "gamma"}));
  dizionario_salva("tok", {"alfa", "beta"});
  const auto r = server.richieste();
  EXPECT_EQ(r[1].metodo, "PUT");
  EXPECT_EQ(r[1].corpo, R"({"parole":["alfa","beta"]})");
  EXPECT_EQ(r[1].intestazione("Authorization"), "Bearer tok");
  EXPECT_TRUE(parole_del_dizionario(nlohmann::ordered_json::object()).empty());

  risponde("GET", "/v1/dizionario", RispostaFinta::json(401, {{"detail", "x"}}));
  EXPECT_THROW(dizionario_scarica("tok"), NonAutorizzato);
}

TEST_F(Servizio, UnreachableServiceIsANetworkFailure) {
  test::VariabileAmbiente chiuso(
      "VOCARA_URL_API", ("http://127.0.0.1:" + std::to_string(test::porta_chiusa())).c_str());
  try {
    accedi("a@b.it", "x");
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_EQ(errori::classifica(e), errori::RETE) << e.what();
  }
}

}  // namespace
}  // namespace vocara::account
