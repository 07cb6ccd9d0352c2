// The My account page and the account window against a fake service and site on 127.0.0.1:
// sign-in and sign-up, the answers that refuse them, Google through a stand-in browser, what
// follows a sign-in (the dictionary merge, the service route, the rebuilt window) and sign-out.
#include <gtest/gtest.h>

#include "stampa_qt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ambiente_gui.h"
#include "core/file_atomico.h"
#include "core/http.h"
#include "fakes/server_finto.h"
#include "gui/finestra_account.h"
#include "gui/pagine/pagina_account.h"
#include "gui/pagine/pagina_assistenza.h"
#include "gui/testi.h"

namespace vocara::gui {
namespace {

using test::AmbienteFinestra;
using test::RispostaFinta;
using Json = config::Json;

class Account : public ::testing::Test {
 protected:
  test::ServerFinto servizio;
  test::VariabileAmbiente api{"VOCARA_URL_API", servizio.url().c_str()};
  test::VariabileAmbiente sito{"VOCARA_URL_SITO", servizio.url().c_str()};

  static PaginaAccount* pagina(AmbienteFinestra& amb) {
    return static_cast<PaginaAccount*>(amb.finestra->pagina("nav_account"));
  }
  // The account window, opened the way the user does: the page's Sign in button.
  static FinestraAccount* apri(AmbienteFinestra& amb) {
    amb.finestra->mostra_pagina("nav_account");
    pagina(amb)->bottone_accedi()->click();
    return amb.finestra->finestra_account();
  }
  std::vector<test::RichiestaRicevuta> richieste(const std::string& percorso) const {
    std::vector<test::RichiestaRicevuta> r;
    for (auto& q : servizio.richieste()) {
      if (q.percorso == percorso) r.push_back(q);
    }
    return r;
  }
  static Json su_disco(AmbienteFinestra& amb) {
    return Json::parse(file::leggi_testo(amb.config->percorso()).value_or("{}"));
  }
  // The stand-in browser: follows the site's Google flow to the loopback address with `query`.
  static void torna_dal_browser(AmbienteFinestra& amb, const std::string& query) {
    amb.browser = [query](const std::string& indirizzo) {
      const std::string ritorno = indirizzo.substr(indirizzo.find("redirect=") + 9);
      http::invia({.url = ritorno + "?" + query});
    };
  }
};

TEST_F(Account, SigningInWithEmailMergesTheDictionaryAndRebuildsTheWindowForTheServiceRoute) {
  servizio.prepara("POST", "/v1/login", RispostaFinta::json(200, {{"token", "tok-1"}}));
  servizio.prepara("GET", "/v1/dizionario",
                   RispostaFinta::json(200, {{"parole", {"beta", "gamma"}}}));
  servizio.prepara("PUT", "/v1/dizionario", RispostaFinta::json(200, Json::object()));
  servizio.prepara("GET", "/v1/assistenza/mie",
                   RispostaFinta::json(200, {{"ok", true}, {"ticket", Json::array()}}));
  AmbienteFinestra amb({{"vocabolario", {"alfa", "beta"}},
                        {"stt", {{"groq", {{"api_key", "gsk_propria"}, {"modello", "m"}}}}}});
  ASSERT_FALSE(amb.app->usa_servizio());

  QPointer<FinestraAccount> finestra = apri(amb);
  ASSERT_TRUE(finestra);
  EXPECT_TRUE(finestra->isVisible());
  EXPECT_EQ(finestra->windowModality(), Qt::ApplicationModal);
  EXPECT_TRUE(finestra->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(finestra->windowTitle(), QStringLiteral("Vocara"));
  EXPECT_EQ(finestra->campo_email()->placeholderText(), QStringLiteral("Email"));
  EXPECT_EQ(finestra->campo_password()->placeholderText(), QStringLiteral("Password"));
  EXPECT_EQ(finestra->campo_password()->echoMode(), QLineEdit::Password);
  QTest::keyClicks(finestra->campo_email(), QStringLiteral("  Anna.Rossi@Example.IT "));
  QTest::keyClicks(finestra->campo_password(), QStringLiteral("Segreta 1"));
  // Enter in the password field sends the form, like the button.
  QTest::keyClick(finestra->campo_password(), Qt::Key_Return);

  const auto login = richieste("/v1/login");
  ASSERT_EQ(login.size(), 1u);
  EXPECT_EQ(login[0].corpo, R"({"email":"anna.rossi@example.it","password":"Segreta 1"})");
  amb.tick();
  EXPECT_FALSE(finestra) << "the window closes once signed in";
  EXPECT_EQ(amb.config->testo_in("/account/token"), "tok-1");
  EXPECT_EQ(amb.config->testo_in("/account/email"), "anna.rossi@example.it");
  EXPECT_EQ(su_disco(amb)["account"]["token"], "tok-1");

  // The rest runs on a worker, then the window is rebuilt.
  ASSERT_TRUE(amb.attendi([&] { return pagina(amb) && pagina(amb)->bottone_esci(); }));
  EXPECT_EQ(amb.config->lista_testi("vocabolario"),
            (std::vector<std::string>{"beta", "gamma", "alfa"}));
  const auto put = richieste("/v1/dizionario");
  ASSERT_EQ(put.size(), 2u);
  EXPECT_EQ(put[1].metodo, "PUT");
  EXPECT_EQ(put[1].intestazione("Authorization"), "Bearer tok-1");
  EXPECT_EQ(put[1].corpo, R"({"parole":["beta","gamma","alfa"]})");
  EXPECT_TRUE(amb.app->usa_servizio());
  EXPECT_TRUE(amb.nel_log("servizio Vocara del tuo account"));
  EXPECT_EQ(pagina(amb)->findChild<QLabel*>(QStringLiteral("email_account"))->text(),
            QStringLiteral("anna.rossi@example.it"));
  // The Support page of the rebuilt window knows the account.
  auto* assistenza = static_cast<PaginaAssistenza*>(amb.finestra->pagina("nav_assistenza"));
  EXPECT_EQ(assistenza->campo_email()->text(), QStringLiteral("anna.rossi@example.it"));
  EXPECT_TRUE(amb.attendi([&] { return !richieste("/v1/assistenza/mie").empty(); }));
  for (const std::string& riga : amb.finestra->registro().righe()) {
    EXPECT_EQ(riga.find("Segreta 1"), std::string::npos) << riga;
    EXPECT_EQ(riga.find("tok-1"), std::string::npos) << riga;
  }
}

TEST_F(Account, EveryRefusedOrBrokenAnswerGivesThePanelsMessageAndKeepsWhatWasTyped) {
  std::map<std::string, RispostaFinta> attuali;
  for (const char* percorso : {"/v1/login", "/v1/register"}) {
    servizio.prepara("POST", percorso, [&attuali, percorso](const test::RichiestaRicevuta&) {
      return attuali.at(percorso);
    });
  }
  AmbienteFinestra amb(Json{{"account", {{"email", ""}, {"token", ""}}}});
  QPointer<FinestraAccount> finestra = apri(amb);
  ASSERT_TRUE(finestra);
  struct Caso {
    const char* nome;
    ModoAccesso modo;
    RispostaFinta risposta;
    const char* registro;  // in the "[ACCOUNT] " line
  };
  const Caso casi[] = {
      {"wrong password", ModoAccesso::accedi,
       RispostaFinta::json(401, {{"detail", "credenziali non valide"}}), "credenziali non valide"},
      {"server error", ModoAccesso::accedi, RispostaFinta::testo(500, "boom"), "500"},
      {"not JSON", ModoAccesso::accedi, RispostaFinta::testo(200, "<html>maintenance</html>"),
       "[ACCOUNT] "},
      {"no token", ModoAccesso::accedi, RispostaFinta::json(200, {{"token", 5}}), "token"},
      {"silence past the time-out", ModoAccesso::accedi, RispostaFinta::silenzio(), "imeout"},
      {"address taken", ModoAccesso::registrati,
       RispostaFinta::json(409, {{"detail", "email gia' registrata"}}), "409"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    attuali.insert_or_assign(c.modo == ModoAccesso::accedi ? "/v1/login" : "/v1/register",
                             c.risposta);
    if (finestra->modo() != c.modo) finestra->bottone_cambio()->click();
    if (c.modo == ModoAccesso::registrati && finestra->campo_nome()->text().isEmpty()) {
      QTest::keyClicks(finestra->campo_nome(), QStringLiteral("Anna"));
      QTest::keyClicks(finestra->campo_cognome(), QStringLiteral("Rossi"));
    }
    if (finestra->campo_email()->text().isEmpty()) {
      QTest::keyClicks(finestra->campo_email(), QStringLiteral("anna@example.it"));
      QTest::keyClicks(finestra->campo_password(), QStringLiteral("lunga-abbastanza"));
    }
    const std::size_t righe_prima = amb.finestra->registro().righe().size();
    finestra->bottone_principale()->click();
    amb.tick();
    ASSERT_TRUE(finestra) << "a refused form leaves the window open";
    EXPECT_EQ(finestra->riga_esito()->text(),
              tq(c.modo == ModoAccesso::accedi ? "acc_err_credenziali" : "acc_err_registrazione"));
    EXPECT_EQ(finestra->riga_esito()->property("attesa"), false) << "in the error colour";
    EXPECT_EQ(finestra->campo_email()->text(), QStringLiteral("anna@example.it"));
    EXPECT_EQ(finestra->campo_password()->text(), QStringLiteral("lunga-abbastanza"));
    if (c.modo == ModoAccesso::registrati) {
      EXPECT_EQ(finestra->campo_nome()->text(), QStringLiteral("Anna"));
    }
    EXPECT_EQ(amb.config->testo_in("/account/token"), "");
    const auto& righe = amb.finestra->registro().righe();
    ASSERT_GT(righe.size(), righe_prima);
    EXPECT_TRUE(righe.back().starts_with("[ACCOUNT] ")) << righe.back();
    EXPECT_NE(righe.back().find(c.registro), std::string::npos) << righe.back();
    EXPECT_EQ(righe.back().find("lunga-abbastanza"), std::string::npos);
  }
  const auto registra = richieste("/v1/register");
  ASSERT_EQ(registra.size(), 1u);
  EXPECT_EQ(
      registra[0].corpo,
      R"({"email":"anna@example.it","password":"lunga-abbastanza","nome":"Anna","cognome":"Rossi"})");
}

TEST_F(Account, SwitchingModesEmptiesTheFieldsAndTheSignInModeShowsTheConfiguredAddressAgain) {
  AmbienteFinestra amb(Json{{"account", {{"email", "anna@example.it"}, {"token", ""}}}});
  FinestraAccount* finestra = apri(amb);
  ASSERT_TRUE(finestra);
  EXPECT_EQ(finestra->campo_email()->text(), QStringLiteral("anna@example.it"));
  EXPECT_TRUE(finestra->campo_password()->hasFocus() || !finestra->isActiveWindow());
  EXPECT_EQ(finestra->campo_nome(), nullptr);
  ASSERT_NE(finestra->bottone_pw_dimenticata(), nullptr);
  QTest::keyClicks(finestra->campo_password(), QStringLiteral("abc"));

  finestra->bottone_cambio()->click();
  EXPECT_EQ(finestra->modo(), ModoAccesso::registrati);
  EXPECT_EQ(finestra->bottone_principale()->text(), tq("acc_registrati"));
  EXPECT_EQ(finestra->campo_email()->text(), QString());
  EXPECT_EQ(finestra->campo_password()->text(), QString());
  EXPECT_EQ(finestra->campo_password()->placeholderText(), QStringLiteral("Password (min 8)"));
  ASSERT_NE(finestra->campo_nome(), nullptr);
  EXPECT_EQ(finestra->campo_nome()->placeholderText(), QStringLiteral("First name"));
  EXPECT_EQ(finestra->bottone_pw_dimenticata(), nullptr);
  EXPECT_EQ(finestra->bottone_cambio()->text(), tq("acc_accedi"));

  finestra->bottone_cambio()->click();
  EXPECT_EQ(finestra->campo_email()->text(), QStringLiteral("anna@example.it"));
  EXPECT_EQ(finestra->campo_password()->text(), QString());
}

TEST_F(Account, ForgotPasswordOpensTheSitesRecoveryPage) {
  AmbienteFinestra amb;
  FinestraAccount* finestra = apri(amb);
  finestra->bottone_pw_dimenticata()->click();
  EXPECT_EQ(amb.browser_aperti(), std::vector<std::string>{servizio.url() + "/recupera"});
}

TEST_F(Account, GoogleThroughTheBrowserEndsSignedIn) {
  servizio.prepara("POST", "/v1/google-token",
                   RispostaFinta::json(200, {{"token", "tok-g"}, {"email", "g@example.com"}}));
  AmbienteFinestra amb;
  torna_dal_browser(amb, "codice=C-123");
  QPointer<FinestraAccount> finestra = apri(amb);
  finestra->bottone_google()->click();
  ASSERT_TRUE(amb.attendi([&] { return !finestra; }));
  const auto aperti = amb.browser_aperti();
  ASSERT_EQ(aperti.size(), 1u);
  EXPECT_TRUE(aperti[0].starts_with(servizio.url() + "/auth/google?redirect=http://127.0.0.1:"))
      << aperti[0];
  const auto scambio = richieste("/v1/google-token");
  ASSERT_EQ(scambio.size(), 1u);
  EXPECT_EQ(scambio[0].corpo, R"({"codice":"C-123"})");
  EXPECT_EQ(amb.config->testo_in("/account/token"), "tok-g");
  EXPECT_EQ(amb.config->testo_in("/account/email"), "g@example.com");
  EXPECT_TRUE(amb.attendi([&] { return pagina(amb) && pagina(amb)->bottone_esci(); }));
}

TEST_F(Account, AGoogleFailureAfterAWrongPasswordWaitsInGreyThenFailsInTheErrorColour) {
  servizio.prepara("POST", "/v1/login", RispostaFinta::json(401, {{"detail", "no"}}));
  AmbienteFinestra amb;
  FinestraAccount* finestra = apri(amb);
  QTest::keyClicks(finestra->campo_email(), QStringLiteral("anna@example.it"));
  finestra->bottone_principale()->click();
  ASSERT_EQ(finestra->riga_esito()->text(), tq("acc_err_credenziali"));

  // The browser is opened, and comes back only when the test says so.
  finestra->bottone_google()->click();
  EXPECT_EQ(finestra->riga_esito()->text(), tq("acc_google_attesa"));
  EXPECT_EQ(finestra->riga_esito()->property("attesa"), true);
  EXPECT_FALSE(finestra->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
      << "the browser must be able to come in front";
  ASSERT_TRUE(amb.attendi([&] { return !amb.browser_aperti().empty(); }));
  const std::string indirizzo = amb.browser_aperti().back();
  http::invia({.url = indirizzo.substr(indirizzo.find("redirect=") + 9) + "?errore=negato"});
  ASSERT_TRUE(amb.attendi([&] { return finestra->riga_esito()->text() == tq("acc_err_google"); }));
  EXPECT_EQ(finestra->riga_esito()->property("attesa"), false);
  EXPECT_TRUE(finestra->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(amb.nel_log("[ACCOUNT] login Google: negato"));
  EXPECT_EQ(amb.config->testo_in("/account/token"), "");
  EXPECT_TRUE(finestra->isVisible());

  // And a wrong password while a Google attempt waits shows in the error colour.
  finestra->bottone_google()->click();
  finestra->bottone_principale()->click();
  EXPECT_EQ(finestra->riga_esito()->text(), tq("acc_err_credenziali"));
  EXPECT_EQ(finestra->riga_esito()->property("attesa"), false);
  ASSERT_TRUE(amb.attendi([&] { return amb.browser_aperti().size() == 2; }));
  const std::string secondo = amb.browser_aperti().back();
  http::invia({.url = secondo.substr(secondo.find("redirect=") + 9) + "?errore=x"});
}

TEST_F(Account, AGoogleResultArrivingAfterTheWindowClosedIsDropped) {
  servizio.prepara("POST", "/v1/google-token",
                   RispostaFinta::json(200, {{"token", "tok-tardi"}, {"email", "g@example.com"}}));
  AmbienteFinestra amb;
  QPointer<FinestraAccount> finestra = apri(amb);
  finestra->bottone_google()->click();
  ASSERT_TRUE(amb.attendi([&] { return !amb.browser_aperti().empty(); }));
  finestra->close();
  amb.tick();
  ASSERT_FALSE(finestra);
  const std::string indirizzo = amb.browser_aperti().back();
  http::invia({.url = indirizzo.substr(indirizzo.find("redirect=") + 9) + "?codice=tardi"});
  ASSERT_TRUE(amb.attendi([&] { return !richieste("/v1/google-token").empty(); }));
  // The exchange answered; its result reaches the queue and is dropped.
  for (int i = 0; i < 20; ++i) {
    QTest::qWait(10);
    amb.tick();
  }
  EXPECT_EQ(amb.config->testo_in("/account/token"), "");
  EXPECT_EQ(amb.finestra->finestra_account(), nullptr);
}

TEST_F(Account, SigningOutKeepsTheAddressAndGoesBackToTheOwnKeyRoute) {
  AmbienteFinestra amb({{"account", {{"email", "anna@example.it"}, {"token", "tok-1"}}},
                        {"stt", {{"groq", {{"api_key", "gsk_propria"}, {"modello", "m"}}}}}});
  servizio.prepara("GET", "/v1/assistenza/mie",
                   RispostaFinta::json(200, {{"ok", true}, {"ticket", Json::array()}}));
  amb.finestra->mostra_pagina("nav_account");
  ASSERT_NE(pagina(amb)->bottone_esci(), nullptr);
  EXPECT_EQ(pagina(amb)->bottone_accedi(), nullptr);
  EXPECT_EQ(pagina(amb)->bottone_esci()->text(), QStringLiteral("↩  Sign out"));
  pagina(amb)->bottone_esci()->click();
  amb.tick();
  EXPECT_EQ(amb.config->testo_in("/account/token"), "");
  EXPECT_EQ(amb.config->testo_in("/account/email"), "anna@example.it");
  EXPECT_EQ(su_disco(amb)["account"]["token"], "");
  EXPECT_FALSE(amb.app->usa_servizio());
  EXPECT_TRUE(amb.nel_log("Trascrizione: groq/"));
  // Rebuilt at once, on the same page.
  EXPECT_EQ(amb.finestra->pagina_attiva(), "nav_account");
  ASSERT_NE(pagina(amb)->bottone_accedi(), nullptr);
  auto* assistenza = static_cast<PaginaAssistenza*>(amb.finestra->pagina("nav_assistenza"));
  EXPECT_EQ(assistenza->campo_email()->text(), QStringLiteral("anna@example.it"));
  FinestraAccount* finestra = apri(amb);
  EXPECT_EQ(finestra->campo_email()->text(), QStringLiteral("anna@example.it"));
}

TEST_F(Account, SignedInTheAccountWindowShowsTheAddressAndSignsOut) {
  AmbienteFinestra amb(Json{{"account", {{"email", "anna@example.it"}, {"token", "tok-1"}}}});
  servizio.prepara("GET", "/v1/assistenza/mie",
                   RispostaFinta::json(200, {{"ok", true}, {"ticket", Json::array()}}));
  amb.finestra->apri_finestra_account();
  QPointer<FinestraAccount> finestra = amb.finestra->finestra_account();
  ASSERT_TRUE(finestra);
  EXPECT_EQ(finestra->findChild<QLabel*>(QStringLiteral("email_connessa"))->text(),
            QStringLiteral("anna@example.it"));
  ASSERT_NE(finestra->bottone_esci(), nullptr);
  finestra->bottone_esci()->click();
  amb.tick();
  EXPECT_FALSE(finestra);
  EXPECT_EQ(amb.config->testo_in("/account/token"), "");
}

}  // namespace
}  // namespace vocara::gui
