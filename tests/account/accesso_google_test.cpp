#include "account/accesso_google.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <mutex>
#include <regex>

#include "account/server_ritorno.h"
#include "account/servizio.h"
#include "comune/altro_utente.h"
#include "comune/cartella_temporanea.h"
#include "fakes/server_finto.h"

namespace vocara::account {
namespace {

using namespace std::chrono_literals;
using test::RispostaFinta;

// Plays the browser: receives the address the program opens and visits the loopback redirect.
class Browser {
 public:
  // `ritorno` is the path of the redirect address, which only the site and the browser learn.
  using Visita = std::function<void(httplib::Client& client, const std::string& ritorno)>;
  explicit Browser(Visita visita) : visita_(std::move(visita)) {}

  OpzioniGoogle opzioni(std::chrono::milliseconds attesa = 5s) {
    OpzioniGoogle o;
    o.attesa = attesa;
    o.apri_browser = [this](const std::string& indirizzo) {
      std::scoped_lock l(blocco_);
      aperto_ = indirizzo;
      std::smatch m;
      // Wherever the address leads: its shape is checked by the test that looks at it.
      static const std::regex ritorno(R"(redirect=http://127\.0\.0\.1:(\d+)(/[^?#]*)$)");
      if (!std::regex_search(aperto_, m, ritorno)) return;
      porta_ = std::stoi(m[1]);
      ritorno_ = m[2];
      if (!visita_) return;
      // The browser comes back on its own, while the program waits.
      lavoro_ = std::async(std::launch::async, [this, porta = porta_, percorso = ritorno_] {
        httplib::Client c("127.0.0.1", porta);
        c.set_connection_timeout(2);
        c.set_read_timeout(15);
        visita_(c, percorso);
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
  std::string ritorno() {
    std::scoped_lock l(blocco_);
    return ritorno_;
  }
  void fine() {
    if (lavoro_.valid()) lavoro_.get();
  }

 private:
  Visita visita_;
  std::mutex blocco_;
  std::string aperto_;
  int porta_ = 0;
  std::string ritorno_;
  std::future<void> lavoro_;
};

// Raw connections, for requests no browser would send.
int connetti(int porta) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in ind{};
  ind.sin_family = AF_INET;
  ind.sin_port = htons(static_cast<std::uint16_t>(porta));
  ind.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&ind), sizeof ind) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}
bool invia_tutto(int fd, std::string_view dati) {
  while (!dati.empty()) {
    const ssize_t n = ::send(fd, dati.data(), dati.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    dati.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}
// The status code of the answer, or -1 when none comes within 5 s.
int stato_risposta(int fd) {
  std::string risposta;
  char buf[256];
  pollfd p{fd, POLLIN, 0};
  while (risposta.size() < 12 && ::poll(&p, 1, 5000) == 1) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    risposta.append(buf, static_cast<std::size_t>(n));
  }
  if (risposta.size() < 12 || !risposta.starts_with("HTTP/1.1 ")) return -1;
  return std::stoi(risposta.substr(9, 3));
}
// Whether the server has closed the connection (end of stream or reset), without waiting.
bool chiusa(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) != 1) return false;
  char buf[512];
  const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
  return n <= 0;
}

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
  Browser browser([&](httplib::Client& c, const std::string& ritorno) {
    if (auto r = c.Get(ritorno + "?codice=abc&errore=ignorato&codice=secondo")) pagina = *r;
    c.Get(ritorno);  // a reload must not wipe the code
  });
  const AccessoGoogle esito = accedi_google(browser.opzioni());
  browser.fine();
  EXPECT_EQ(esito.token, "tok");
  EXPECT_EQ(esito.email, "a@b.it");
  // The address of the return goes as it is, unencoded, at the end of the site's address.
  EXPECT_TRUE(std::regex_match(
      browser.aperto(),
      std::regex(
          R"(https://sito\.example/auth/google\?redirect=http://127\.0\.0\.1:\d+/[0-9a-f]{32})")))
      << browser.aperto();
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
      {"?errore=accesso%20negato", "login Google: accesso negato"},
      {"?codice=", "login Google: annullato"},
      {"", "login Google: annullato"},
  };
  for (const auto& c : casi) {
    Browser browser([&](httplib::Client& client, const std::string& ritorno) {
      client.Get(ritorno + c.percorso);
    });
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
  EXPECT_FALSE(dopo.Get(assente.ritorno() + "?codice=tardi"));  // nobody listens any more

  servizio.prepara("POST", "/v1/google-token",
                   RispostaFinta::json(200, {{"token", "t2"}, {"email", "e"}}));
  Browser browser(
      [](httplib::Client& c, const std::string& ritorno) { c.Get(ritorno + "?codice=xyz"); });
  EXPECT_EQ(accedi_google(browser.opzioni()).token, "t2");
  browser.fine();
  // Each sign-in has a secret of its own.
  EXPECT_NE(browser.ritorno(), assente.ritorno());
}

TEST_F(Google, ExchangeRefusedKeepsTheServiceDetail) {
  servizio.prepara("POST", "/v1/google-token",
                   RispostaFinta::json(401, {{"detail", "codice scaduto"}}));
  Browser browser(
      [](httplib::Client& c, const std::string& ritorno) { c.Get(ritorno + "?codice=abc"); });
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
  std::optional<httplib::Response> post;
  Browser browser([&](httplib::Client& c, const std::string& ritorno) {
    if (auto r = c.Post(ritorno + "?codice=rubato", "corpo", "text/plain")) post = *r;
    c.Get(ritorno + "?codice=buono");
  });
  accedi_google(browser.opzioni());
  browser.fine();
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
  EXPECT_EQ(post->get_header_value("Allow"), "GET");
  EXPECT_EQ(servizio.richieste().at(0).corpo, R"({"codice":"buono"})");
}

// Another program on the machine (another user's, where the test may act as one) finds the port
// and asks it for things; none of it signs Vocara in, ends the wait or keeps the browser out: the
// real sign-in that follows goes through with the browser's code.
class GoogleAltroUtente : public Google {
 protected:
  void SetUp() override {
    servizio.prepara("POST", "/v1/google-token",
                     RispostaFinta::json(200, {{"token", "vero"}, {"email", "e"}}));
  }
  // The sign-in, with `attacco` run by the other user once the port is known, before the browser
  // comes back (or, when it calls `pronto`, as soon as it does).
  void accedi_mentre(
      const std::function<int(int porta, const std::function<void()>& pronto)>& attacco,
      int esito_atteso = 0) {
    int esito_altro = -1;
    Browser browser([&](httplib::Client& c, const std::string& ritorno) {
      const int porta = browser.porta();
      test::AltroUtente altro([&](const auto& pronto) { return attacco(porta, pronto); });
      if (altro.attendi_pronto(20s)) {
        c.Get(ritorno + "?codice=buono");
        esito_altro = altro.esito();
      } else {
        esito_altro = altro.esito();
        c.Get(ritorno + "?codice=buono");
      }
    });
    try {
      EXPECT_EQ(accedi_google(browser.opzioni(15s)).token, "vero");
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the real sign-in failed: " << e.what();
    }
    browser.fine();
    EXPECT_EQ(esito_altro, esito_atteso);
    const auto r = servizio.richieste();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].corpo, R"({"codice":"buono"})");
  }
};

TEST_F(GoogleAltroUtente, RequestsWithoutTheSecretAreAnsweredAndIgnored) {
  // The secret's length, guessed wrong; a code or an error with no secret; a bare visit, which
  // used to cancel the sign-in; a page icon.
  for (const char* richiesta :
       {"/?codice=rubato", "/?errore=annullato", "/", "/favicon.ico",
        "/00000000000000000000000000000000?codice=rubato", "/auth/google?codice=rubato"}) {
    SCOPED_TRACE(richiesta);
    servizio.dimentica_richieste();
    accedi_mentre([&](int porta, const auto&) {
      const int fd = connetti(porta);
      if (fd < 0) return 2;
      invia_tutto(fd, std::string("GET ") + richiesta +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
      const int stato = stato_risposta(fd);
      ::close(fd);
      return stato == 404 ? 0 : 1;
    });
  }
}

TEST_F(GoogleAltroUtente, ClientsTricklingTheirRequestAreCutOff) {
  // More slow clients than the server has workers, each sending a byte now and then, for far
  // longer than the sign-in may wait.
  constexpr int LENTI = static_cast<int>(ADDETTI_RITORNO) + 4;
  accedi_mentre([&](int porta, const auto& pronto) {
    std::vector<int> fd;
    for (int i = 0; i < LENTI; ++i) {
      fd.push_back(connetti(porta));
      if (fd.back() < 0 || !invia_tutto(fd.back(), "GET /?codice=lento HTTP/1.1\r\nX-Lento: "))
        return 2;
    }
    pronto();
    int tagliati = 0;
    for (int passo = 0; passo < 100 && tagliati < LENTI; ++passo) {  // 20 s at most
      std::this_thread::sleep_for(200ms);
      tagliati = 0;
      for (int& f : fd) {
        if (f >= 0 && (chiusa(f) || !invia_tutto(f, "a"))) {
          ::close(f);
          f = -1;
        }
        tagliati += f < 0;
      }
    }
    for (int f : fd) {
      if (f >= 0) ::close(f);
    }
    return tagliati == LENTI ? 0 : 1;
  });
}

TEST_F(GoogleAltroUtente, AStreamedPostIsRefusedUnread) {
  struct Caso {
    const char* cosa;
    const char* intestazioni;
  };
  const Caso casi[] = {
      {"announced length", "Content-Length: 1000000000\r\n"},
      {"chunked", "Transfer-Encoding: chunked\r\n"},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.cosa);
    servizio.dimentica_richieste();
    accedi_mentre([&](int porta, const auto&) {
      const int fd = connetti(porta);
      if (fd < 0) return 2;
      const bool a_pezzi = std::string_view(caso.intestazioni).starts_with("Transfer");
      invia_tutto(fd, std::string("POST /?codice=rubato HTTP/1.1\r\nHost: 127.0.0.1\r\n") +
                          caso.intestazioni + "\r\n");
      // 64 MiB at most: far more than the socket buffers hold, so a server that stopped reading
      // makes a send fail long before.
      const std::string blocco(64 * 1024, 'x');
      std::string pezzo = blocco;
      if (a_pezzi) pezzo = "10000\r\n" + blocco + "\r\n";
      int inviati = 0;
      while (inviati < 1024 && invia_tutto(fd, pezzo)) ++inviati;
      ::close(fd);
      return inviati < 1024 ? 0 : 1;
    });
  }
}

}  // namespace
}  // namespace vocara::account
