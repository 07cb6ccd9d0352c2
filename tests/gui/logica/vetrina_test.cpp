#include <gtest/gtest.h>

#include "gui/logica/vetrina.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {
namespace {

class Vetrina : public testing::Test {
 protected:
  void SetUp() override { traduzioni::imposta_lingua("en"); }
};

TEST_F(Vetrina, TheServiceAnswerBecomesARecordAndBadFieldsCountAsMissing) {
  const config::Json risposta = config::Json::parse(R"({
    "nome": "Giulia",
    "schede": [
      {"titolo": "T1", "testo": "x", "azione": "link", "azione_dato": "https://example.org/"},
      {"titolo": "", "testo": "no title"},
      42,
      {"titolo": "T2", "testo": "y"}
    ],
    "parole_totali": 1234,
    "secondi_totali": 99.5
  })");
  const ContenutoHome c = contenuto_da_json(risposta);
  EXPECT_EQ(c.nome, "Giulia");
  ASSERT_EQ(c.schede.size(), 2u);
  EXPECT_EQ(c.schede[0].azione_dato, "https://example.org/");
  EXPECT_EQ(c.schede[1].titolo, "T2");
  EXPECT_EQ(c.parole_totali, 1234);
  EXPECT_DOUBLE_EQ(c.secondi_totali, 99.5);
  // Through the action queue and back.
  const ContenutoHome ritorno = contenuto_da_json(contenuto_a_json(c));
  EXPECT_EQ(ritorno.nome, c.nome);
  EXPECT_EQ(ritorno.schede.size(), 2u);
  EXPECT_EQ(ritorno.parole_totali, 1234);

  const ContenutoHome storto = contenuto_da_json(
      config::Json::parse(R"({"nome": 7, "schede": "x", "parole_totali": "many"})"));
  EXPECT_FALSE(storto.nome);
  EXPECT_TRUE(storto.schede.empty());
  EXPECT_EQ(storto.parole_totali, 0);
}

TEST_F(Vetrina, LocalCardsInviteToSignInOnlyWhileSignedOut) {
  const ContenutoHome fuori = contenuto_locale(false);
  ASSERT_EQ(fuori.schede.size(), 2u);
  EXPECT_EQ(fuori.schede[0].titolo, traduzioni::t("vet_locale_titolo1"));
  EXPECT_EQ(fuori.schede[0].azione, "account");
  EXPECT_EQ(fuori.schede[1].titolo, traduzioni::t("vet_locale_titolo2"));
  const ContenutoHome dentro = contenuto_locale(true);
  ASSERT_EQ(dentro.schede.size(), 1u);
  EXPECT_EQ(dentro.schede[0].azione, "nessuna");
  EXPECT_FALSE(dentro.nome);
  EXPECT_EQ(dentro.parole_totali, 0);
}

TEST_F(Vetrina, AccountCardsLeadTheBuiltInTipsAndTheRestFollowUpToEight) {
  ContenutoHome c;
  for (int i = 0; i < 10; ++i) {
    const bool account = i == 3 || i == 7;
    c.schede.push_back({"S" + std::to_string(i), "t", account ? "account" : "nessuna", ""});
  }
  const std::vector<Consiglio> consigli = consigli_da_contenuto(c);
  std::vector<std::string> titoli;
  for (const Consiglio& k : consigli) titoli.push_back(k.titolo);
  const std::vector<std::string> attesi = {"S3",
                                           "S7",
                                           traduzioni::t("sap1_titolo"),
                                           traduzioni::t("sap2_titolo"),
                                           traduzioni::t("sap3_titolo"),
                                           traduzioni::t("sap4_titolo"),
                                           "S0",
                                           "S1"};
  EXPECT_EQ(titoli, attesi);
  EXPECT_EQ(consigli[0].bottone, "Sign in");
  EXPECT_EQ(consigli[0].azione, "account");
  EXPECT_TRUE(consigli[6].bottone.empty()) << "a card without action has no button";
}

TEST_F(Vetrina, BuiltInTipsSetWhatTheyDescribe) {
  const std::vector<Consiglio> d = consigli_design();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].kicker, "Did you know?  ·  Translate as you dictate");
  EXPECT_EQ(d[0].bottone, "Turn on Write in: English");
  using Opzioni = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(d[0].opzioni, (Opzioni{{"lingua_uscita", "inglese"}}));
  EXPECT_EQ(d[1].opzioni, (Opzioni{{"modalita", "riassumi"}}));
  EXPECT_EQ(d[2].opzioni, (Opzioni{{"modalita", "pulizia"}}));
  EXPECT_EQ(d[3].opzioni, (Opzioni{{"modalita", "riscrivi"}, {"stile", "informale"}}));
}

TEST_F(Vetrina, ALinkCardWithoutAnAddressHasNoButton) {
  ContenutoHome c;
  c.schede.push_back({"L", "t", "link", ""});
  c.schede.push_back({"M", "t", "link", "https://example.org/a"});
  const std::vector<Consiglio> consigli = consigli_da_contenuto(c);
  EXPECT_TRUE(consigli[4].bottone.empty());
  EXPECT_EQ(consigli[5].bottone, "Discover");
  EXPECT_EQ(consigli[5].dato, "https://example.org/a");
}

}  // namespace
}  // namespace vocara::gui
