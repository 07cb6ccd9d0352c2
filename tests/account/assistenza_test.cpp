#include "account/assistenza.h"

#include <gtest/gtest.h>

#include "comune/cartella_temporanea.h"
#include "fakes/server_finto.h"

namespace vocara::account {
namespace {

using test::RispostaFinta;

TEST(Assistenza, SubjectIsTheFirstLineWithTextCutTo60Characters) {
  const std::string lunga(75, 'x');
  struct Caso {
    std::string messaggio;
    std::string oggetto;
  };
  const Caso casi[] = {
      {lunga + "\nseconda", std::string(60, 'x')},
      {"\n\n  prima riga  \nseconda", "prima riga  "},  // the message is trimmed, not its line
      {"riga\r\naltra", "riga"},
      {"   ", ""},
      {std::string(59, 'a') + "èèè", std::string(59, 'a') + "è"},  // characters, not bytes
  };
  for (const auto& c : casi) EXPECT_EQ(oggetto_ticket(c.messaggio), c.oggetto) << c.messaggio;
}

TEST(Assistenza, TicketFieldsInOrderWithAndWithoutSignIn) {
  test::ServerFinto server;
  test::VariabileAmbiente api("VOCARA_URL_API", server.url().c_str());
  server.prepara("POST", "/v1/assistenza",
                 RispostaFinta::json(200, {{"ok", true}, {"numero", 12}}));
  const std::string messaggio = std::string(75, 'm') + "\naltro";
  EXPECT_EQ(apri_ticket("a@b.it", messaggio, "problema", "1.19")["numero"], 12);
  nlohmann::ordered_json dettatura = {{"lingua", "it"}, {"quando", "14:32"}};
  apri_ticket("a@b.it", "grazie mille!", "grazie", "1.19", "tok", dettatura);

  const auto r = server.richieste();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_FALSE(r[0].ha_intestazione("Authorization"));
  nlohmann::ordered_json atteso = nlohmann::ordered_json::object();
  atteso["email"] = "a@b.it";
  atteso["messaggio"] = messaggio;
  atteso["oggetto"] = std::string(60, 'm');
  atteso["categoria"] = "problema";
  atteso["piattaforma"] = "linux";
  atteso["versione"] = "1.19";
  EXPECT_EQ(r[0].corpo, atteso.dump());
  EXPECT_EQ(r[1].intestazione("Authorization"), "Bearer tok");
  EXPECT_EQ(r[1].json()["dettatura"], dettatura);
  EXPECT_EQ(r[1].json().back(), dettatura);  // the last field
}

TEST(Assistenza, ListAndReply) {
  test::ServerFinto server;
  test::VariabileAmbiente api("VOCARA_URL_API", server.url().c_str());
  RispostaFinta lista =
      RispostaFinta::json(200, {{"ok", true}, {"ticket", nlohmann::ordered_json::array()}});
  server.prepara("GET", "/v1/assistenza/mie",
                 [&](const test::RichiestaRicevuta&) { return lista; });
  server.prepara("POST", "/v1/assistenza/42/rispondi", RispostaFinta::json(200, {{"ok", true}}));
  EXPECT_TRUE(richieste_assistenza("tok")["ok"].get<bool>());
  rispondi_assistenza("tok", 42, "va meglio");
  const auto r = server.richieste();
  EXPECT_EQ(r[0].intestazione("Authorization"), "Bearer tok");
  EXPECT_EQ(r[1].corpo, R"({"testo":"va meglio"})");
  lista = RispostaFinta::json(401, {{"detail", "x"}});
  try {
    richieste_assistenza("tok");
    ADD_FAILURE();
  } catch (const NonAutorizzato& e) {
    EXPECT_STREQ(e.what(), "login scaduto");
  }
}

}  // namespace
}  // namespace vocara::account
