#include <atomic>

#include "banco_dettatura.h"

namespace vocara::dettatura::test {
namespace {

using namespace std::chrono_literals;
using Dizionario = BancoDettatura;

std::vector<std::string> parole(const config::Configurazione& c) {
  return c.lista_testi("vocabolario");
}

struct Unione {
  const char* nome;
  std::vector<std::string> locale, account, atteso;
  bool scrive, carica;
};

class UnioneDizionario : public BancoDettatura, public ::testing::WithParamInterface<Unione> {};

TEST_P(UnioneDizionario, MergesTheAccountFirstAndWritesOnlyWhatDiffers) {
  const Unione& u = GetParam();
  config->imposta("vocabolario", u.locale);
  config->imposta_in("/account/token", "tok");
  config->salva();
  const auto prima = std::filesystem::last_write_time(cartella / "config.json");
  risponde(servizio, "GET", "/v1/dizionario", RispostaFinta::json(200, {{"parole", u.account}}));
  risponde(servizio, "PUT", "/v1/dizionario", RispostaFinta::json(200, {{"ok", true}}));
  std::filesystem::last_write_time(cartella / "config.json", prima - 1h);
  avvia();
  app->sincronizza_dizionario();
  EXPECT_EQ(parole(*config), u.atteso);
  const bool scritto = std::filesystem::last_write_time(cartella / "config.json") != prima - 1h;
  EXPECT_EQ(scritto, u.scrive);
  std::vector<std::string> caricati;
  for (const auto& r : servizio.richieste()) {
    if (r.metodo == "PUT") caricati.push_back(r.corpo);
  }
  if (u.carica) {
    ASSERT_FALSE(caricati.empty());
    EXPECT_EQ(caricati.back(), Json({{"parole", u.atteso}}).dump());
  } else {
    EXPECT_TRUE(caricati.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, UnioneDizionario,
    ::testing::Values(
        Unione{"both_sides_add",
               {"alfa", "beta"},
               {"beta", "gamma"},
               {"beta", "gamma", "alfa"},
               true,
               true},
        Unione{"equal", {"alfa", "beta"}, {"alfa", "beta"}, {"alfa", "beta"}, false, false},
        Unione{"only_local", {"alfa"}, {}, {"alfa"}, false, true},
        Unione{"only_account", {}, {"Müller", "API"}, {"Müller", "API"}, true, false},
        Unione{"case_counts", {"api"}, {"API"}, {"API", "api"}, true, true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Dizionario, AMergeThatChangesTheListTellsTheInterface) {
  avvia();  // signed out: the loop's first pass does nothing
  std::atomic<int> avvisi = 0;
  Hook hook;
  hook.dizionario_cambiato = [&] { ++avvisi; };
  app->collega(std::move(hook));
  config->imposta("vocabolario", std::vector<std::string>{"alfa"});
  config->imposta_in("/account/token", "tok");
  risponde(servizio, "GET", "/v1/dizionario", RispostaFinta::json(200, {{"parole", {"beta"}}}));
  risponde(servizio, "PUT", "/v1/dizionario", RispostaFinta::json(200, {{"ok", true}}));
  app->sincronizza_dizionario();
  EXPECT_EQ(avvisi, 1);
  // The account now holds what this computer holds: a pass that changes nothing says nothing.
  risponde(servizio, "GET", "/v1/dizionario",
           RispostaFinta::json(200, {{"parole", {"beta", "alfa"}}}));
  app->sincronizza_dizionario();
  EXPECT_EQ(avvisi, 1);
}

TEST_F(Dizionario, SignedOutTheLoopDoesNothingAndSavingIsLocal) {
  avvia(50ms);
  EXPECT_TRUE(app->salva_dizionario({"Vocara", "Zürich"}));
  EXPECT_EQ(parole(*config), (std::vector<std::string>{"Vocara", "Zürich"}));
  EXPECT_EQ(Json::parse(vocara::test::leggi_file(cartella / "config.json"))["vocabolario"],
            Json::array({"Vocara", "Zürich"}));
  app.reset();  // the loop ran a few passes meanwhile
  EXPECT_EQ(servizio.numero_richieste(), 0u);
}

TEST_F(Dizionario, SavingWhileSignedInUploadsAndReportsAnOfflineAccount) {
  config->imposta_in("/account/token", "tok");
  risponde(servizio, "GET", "/v1/dizionario",
           RispostaFinta::json(200, {{"parole", Json::array()}}));
  risponde(servizio, "PUT", "/v1/dizionario", RispostaFinta::json(200, {{"ok", true}}));
  avvia();
  // The first synchronisation pass has asked for the account's list: the save waits for that
  // pass to end, which finds nothing to upload, and then uploads once.
  ASSERT_TRUE(servizio.attendi_richieste(1, 10s));
  EXPECT_TRUE(app->salva_dizionario({"uno"}));
  std::vector<vocara::test::RichiestaRicevuta> caricate;
  for (const auto& r : servizio.richieste()) {
    if (r.metodo == "PUT") caricate.push_back(r);
  }
  ASSERT_EQ(caricate.size(), 1u);
  EXPECT_EQ(caricate[0].corpo, R"({"parole":["uno"]})");
  EXPECT_EQ(caricate[0].intestazione("Authorization"), "Bearer tok");

  risponde(servizio, "PUT", "/v1/dizionario", RispostaFinta::chiudi());
  EXPECT_FALSE(app->salva_dizionario({"uno", "due"}));
  EXPECT_EQ(parole(*config), (std::vector<std::string>{"uno", "due"}));
}

TEST_F(Dizionario, UnreachableAccountLeavesTheLocalListAndTheLoopTriesAgain) {
  config->imposta("vocabolario", Json::array({"alfa"}));
  config->imposta_in("/account/token", "tok");
  risponde(servizio, "GET", "/v1/dizionario", RispostaFinta::chiudi());
  avvia(30ms);
  ASSERT_TRUE(servizio.attendi_richieste(3, 10s));  // one pass at start, then one per interval
  EXPECT_EQ(parole(*config), (std::vector<std::string>{"alfa"}));
  EXPECT_TRUE(log().empty());
}

TEST_F(Dizionario, AFailedConfigurationWriteReachesThePage) {
  avvia();
  std::filesystem::remove_all(cartella.percorso());
  EXPECT_THROW(app->salva_dizionario({"x"}), std::system_error);
  std::filesystem::create_directories(cartella.percorso());
}

// Once, the whole dictionary went with every dictation: 100,000 words, 1.4 MB, in each request.
TEST(VocabolarioDaInviare, KeepsTheUsersNewestWordsWithinBothBounds) {
  const std::string lunga(MAX_CARATTERI_INVIATI + 1, 'x');
  std::vector<std::string> molte;
  for (int i = 0; i < 100'000; ++i) molte.push_back("parola" + std::to_string(i));
  const struct {
    const char* nome;
    std::vector<std::string> parole;
    std::vector<std::string> attese;
  } casi[] = {
      {"short list, whole", {"Zebrafish", "Müller"}, {"Zebrafish", "Müller"}},
      {"empty", {}, {}},
      {"a word too long for the bound is skipped, the one before still goes",
       {"alfa", lunga, "beta"},
       {"alfa", "beta"}},
      // 100 words of 2 code points and their separators: 398, within both bounds.
      {"count bound", std::vector<std::string>(150, "ab"), std::vector<std::string>(100, "ab")},
      // 5 code points and 10 bytes each: counted in code points all 100 fit (5 + 7 × 99 = 698);
      // counted in bytes only 66 would.
      {"code points, not bytes", std::vector<std::string>(120, "ööööö"),
       std::vector<std::string>(100, "ööööö")},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(vocabolario_da_inviare(c.parole), c.attese);
  }
  const auto inviate = vocabolario_da_inviare(molte);
  ASSERT_FALSE(inviate.empty());
  EXPECT_LE(inviate.size(), MAX_PAROLE_INVIATE);
  std::size_t caratteri = 0;
  for (const auto& p : inviate) caratteri += p.size() + 2;
  EXPECT_LE(caratteri - 2, MAX_CARATTERI_INVIATI);
  EXPECT_TRUE(std::equal(inviate.rbegin(), inviate.rend(), molte.rbegin()));
  // Long words fill the characters before the count: 20-letter words, 22 with the separator.
  const auto lunghe = vocabolario_da_inviare(std::vector<std::string>(200, std::string(20, 'w')));
  EXPECT_EQ(lunghe.size(), (MAX_CARATTERI_INVIATI + 2) / 22);
}

TEST_F(Dizionario, AHugeDictionaryReachesTheProvidersBounded) {
  std::vector<std::string> molte;
  for (int i = 0; i < 100'000; ++i) molte.push_back("Termine" + std::to_string(i));
  config->imposta("vocabolario", molte);
  avvia();
  trascrive("ciao");
  risponde_ai("Ciao.");
  detta();
  ASSERT_EQ(incollati(), (std::vector<std::string>{"Ciao."}));
  std::string prompt;
  std::string chat;
  for (const auto& r : provider.richieste()) {
    for (const auto& p : r.parti) {
      if (p.nome == "prompt") prompt = p.contenuto;
    }
    if (r.percorso.ends_with("/chat/completions")) chat = r.corpo;
  }
  // The newest words, last in the list, are the ones sent.
  EXPECT_TRUE(prompt.ends_with("Termine99998, Termine99999")) << prompt;
  EXPECT_LT(prompt.size(), MAX_CARATTERI_INVIATI + 100);
  EXPECT_EQ(prompt.find("Termine0,"), std::string::npos);
  EXPECT_NE(chat.find("Termine99999"), std::string::npos);
  EXPECT_EQ(chat.find("Termine0,"), std::string::npos);
  EXPECT_LT(chat.size(), 20'000u) << "the AI step's request still carries the whole dictionary";
  // The configuration keeps every word.
  EXPECT_EQ(parole(*config).size(), 100'000u);
}

}  // namespace
}  // namespace vocara::dettatura::test
