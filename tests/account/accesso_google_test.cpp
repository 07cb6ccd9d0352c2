#include "account/accesso_google.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <mutex>
#include <regex>

#include "account/servizio.h"
#include "comune/cartella_temporanea.h"
#include "fakes/server_finto.h"

namespace vocara::account {
namespace {

using namespace std::chrono_literals;
using test::RispostaFinta;

// Plays the browser: receives the address the program opens and visits the loopback redirect.
class Browser {
 public:
  using Visita = std::function<void(httplib::Client& client)>;
  explicit Browser(Visita visita) : visita_(std::move(visita)) {}

  OpzioniGoogle opzioni(std::chrono::milliseconds attesa = 5s) {
    OpzioniGoogle o;
    o.attesa = attesa;
    o.apri_browser = [this](const std::string& indirizzo) {
      std::scoped_lock l(blocco_);
      aperto_ = indirizzo;
      std::smatch m;
      static const std::regex ritorno(R"(redirect=http://127\.0\.0\.1:(\d+)/$)");
      if (!std::regex_search(aperto_, m, ritorno)) return;
      porta_ = std::stoi(m[1]);
      if (!visita_) return;
      // The browser comes back on its own, while the program waits.
      lavoro_ = std::async(std::launch::async, [this, porta = porta_] {
        httplib::Client c("127.0.0.1", porta);
        c.set_connection_timeout(2);
        visita_(c);
      });
    };
    return o;
  }
  std::string aperto() {
    std::scoped_lock l(blocco_);
    return aperto_;
  }
  int porta() {
    std::scoped_lock l(blocco_);
    return porta_;
  }
  void fine() {
    if (lavoro_.valid()) lavoro_.get();
  }

 private:
  Visita visita_;
  std::mutex blocco_;
  std::string aperto_;
  int porta_ = 0;
  std::future<void> lavoro_;
};

class Google : public ::testing::Test {
 protected:
  test::ServerFinto servizio;
  test::VariabileAmbiente api{"VOCARA_URL_API", servizio.url().c_str()};
  test::VariabileAmbiente sito{"VOCARA_URL_SITO", "https://sito.example"};
};

TEST_F(Google, CodeIsExchangedForTokenAndTheBrowserSeesTheAnswerPage) {
  servizio.prepara("POST", "/v1/google-token",
                   RispostaFinta::json(200, {{"token", "tok"}, {"email", "a@b.it"}}));
  std::optional<httplib::Response> pagina;
  Browser browser([&](httplib::Client& c) {
    if (auto r = c.Get("/?codice=abc&errore=ignorato&codice=secondo")) pagina = *r;
    c.Get("/favicon.ico");  // must not wipe the code
  });
  const AccessoGoogle esito = accedi_google(browser.opzioni());
  browser.fine();
  EXPECT_EQ(esito.token, "tok");
  EXPECT_EQ(esito.email, "a@b.it");
  EXPECT_TRUE(
      browser.aperto().starts_with("https://sito.example/auth/google?redirect=http://127.0.0.1:"));
  ASSERT_TRUE(pagina);
  EXPECT_EQ(pagina->status, 200);
  EXPECT_EQ(pagina->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(pagina->body, pagina_ritorno_google());
  const auto r = servizio.richieste();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].corpo, R"({"codice":"abc"})");
  EXPECT_FALSE(r[0].ha_intestazione("Authorization"));
}

TEST_F(Google, OutcomesWithoutACode) {
  struct Caso {
    const char* percorso;
    const char* errore;
  };
  const Caso casi[] = {
      {"/?errore=accesso%20negato", "login Google: accesso negato"},
      {"/?codice=", "login Google: annullato"},
      {"/altro/percorso", "login Google: annullato"},
  };
  for (const auto& c : casi) {
    Browser browser([&](httplib::Client& client) { client.Get(c.percorso); });
    try {
      accedi_google(browser.opzioni());
      ADD_FAILURE() << c.percorso;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.errore);
    }
    browser.fine();
  }
  EXPECT_EQ(servizio.numero_richieste(), 0u);
}

TEST_F(Google, TimeOutStopsTheServerAndASecondSignInUsesANewPort) {
  Browser assente(nullptr);
  try {
    accedi_google(assente.opzioni(200ms));
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "login Google: tempo scaduto");
  }
  httplib::Client dopo("127.0.0.1", assente.porta());
  dopo.set_connection_timeout(1);
  EXPECT_FALSE(dopo.Get("/?codice=tardi"));  // nobody listens any more

  servizio.prepara("POST", "/v1/google-token",
                   RispostaFinta::json(200, {{"token", "t2"}, {"email", "e"}}));
  Browser browser([](httplib::Client& c) { c.Get("/?codice=xyz"); });
  EXPECT_EQ(accedi_google(browser.opzioni()).token, "t2");
  browser.fine();
}

TEST_F(Google, ExchangeRefusedKeepsTheServiceDetail) {
  servizio.prepara("POST", "/v1/google-token",
                   RispostaFinta::json(401, {{"detail", "codice scaduto"}}));
  Browser browser([](httplib::Client& c) { c.Get("/?codice=abc"); });
  try {
    accedi_google(browser.opzioni());
    ADD_FAILURE();
  } catch (const NonAutorizzato& e) {
    EXPECT_STREQ(e.what(), "codice scaduto");
  }
  browser.fine();
}

TEST_F(Google, OnlyGetRequestsCarryTheOutcome) {
  servizio.prepara("POST", "/v1/google-token",
                   RispostaFinta::json(200, {{"token", "t"}, {"email", "e"}}));
  int stato_post = 0;
  Browser browser([&](httplib::Client& c) {
    if (auto r = c.Post("/?codice=rubato", "", "text/plain")) stato_post = r->status;
    c.Get("/?codice=buono");
  });
  accedi_google(browser.opzioni());
  browser.fine();
  EXPECT_NE(stato_post, 200);
  EXPECT_EQ(servizio.richieste().at(0).corpo, R"({"codice":"buono"})");
}

}  // namespace
}  // namespace vocara::account
