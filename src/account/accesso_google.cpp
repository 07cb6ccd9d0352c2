#include "account/accesso_google.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "account/server_ritorno.h"
#include "account/servizio.h"
#include "core/indirizzi.h"
#include "platform/casuale.h"
#include "platform/processi.h"

namespace vocara::account {

const std::string& pagina_ritorno_google() {
  static const std::string pagina = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Vocara</title></head>
<body style="background:#faf7f2;color:#1d1d1f;font-family:'Segoe UI',sans-serif;display:flex;justify-content:center;margin:0;padding-top:18vh;text-align:center">
<div><div style="font-size:44px">✓</div><h2>Accesso completato</h2>
<p>Puoi chiudere questa scheda e tornare a Vocara.<br><span style="color:#8a8a8e">You can close this tab and return to Vocara.</span></p></div>
</body></html>
)";
  return pagina;
}

namespace {

// The secret of one sign-in: 128 random bits in the path of the address the browser comes back
// to. Only the browser, sent there by the site, knows it; any other local program that finds the
// port can only guess.
constexpr std::size_t BYTE_SEGRETO = 16;

// Compared in a time that does not depend on where the first difference lies.
bool stesso_segreto(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diversi = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diversi |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diversi == 0;
}

// What the browser brought back. The first request that carries a code or an error is the one
// that counts: the browser asking for the page again must not wipe it.
struct Ritorno {
  std::mutex blocco;
  std::condition_variable segnale;
  bool arrivato = false;
  std::string codice;
  std::string errore;

  void ricevi(const httplib::Request& richiesta) {
    std::scoped_lock l(blocco);
    const bool porta_esito = !codice.empty() || !errore.empty();
    if (!porta_esito) {
      // cpp-httplib keeps repeated keys in arrival order: the first value is the first one sent.
      codice = richiesta.has_param("codice") ? richiesta.get_param_value("codice", 0) : "";
      errore = richiesta.has_param("errore") ? richiesta.get_param_value("errore", 0) : "";
    }
    arrivato = true;
    segnale.notify_all();
  }
};

}  // namespace

AccessoGoogle accedi_google(const OpzioniGoogle& opzioni) {
  const std::string percorso = "/" + platform::esadecimale_casuale(BYTE_SEGRETO);
  Ritorno ritorno;
  ServerRitorno server;
  // Everything is decided before a body is read: only a GET on the secret path counts; any other
  // request is answered and forgotten, and neither ends nor disturbs the wait.
  server.set_pre_routing_handler([&](const httplib::Request& q, httplib::Response& r) {
    if (q.method != "GET") {
      r.status = 405;
      r.set_header("Allow", "GET");
    } else if (!stesso_segreto(q.path, percorso)) {
      r.status = 404;
    } else {
      ritorno.ricevi(q);
      r.set_content(pagina_ritorno_google(), "text/html; charset=utf-8");
    }
    return httplib::Server::HandlerResponse::Handled;
  });
  // Loopback only: no other host may hand us a code.
  const int porta = server.bind_to_any_port("127.0.0.1");
  if (porta <= 0) throw std::runtime_error("login Google: impossibile aprire il server locale");
  std::thread servitore([&server] { server.listen_after_bind(); });

  bool arrivato = false;
  try {
    // The site sends the browser back to this address with "?codice=" or "?errore=" appended.
    // Hex digits, ':' and '/' stand in a query as they are, so it goes unencoded, as the site
    // expects it.
    const std::string ritorno_locale = "http://127.0.0.1:" + std::to_string(porta) + percorso;
    if (opzioni.apri_browser) {
      opzioni.apri_browser(indirizzi::url_sito() + "/auth/google?redirect=" + ritorno_locale);
    }
    std::unique_lock l(ritorno.blocco);
    arrivato = ritorno.segnale.wait_for(l, opzioni.attesa, [&] { return ritorno.arrivato; });
  } catch (...) {
    server.ferma();
    servitore.join();
    throw;
  }
  server.ferma();
  servitore.join();

  if (!arrivato) throw std::runtime_error("login Google: tempo scaduto");
  if (ritorno.codice.empty()) {
    throw std::runtime_error("login Google: " +
                             (ritorno.errore.empty() ? std::string("annullato") : ritorno.errore));
  }
  Json corpo = Json::object();
  corpo["codice"] = ritorno.codice;
  const Json risposta = post_json("/v1/google-token", corpo);
  AccessoGoogle esito;
  if (!risposta.is_object() || !risposta.contains("token") || !risposta["token"].is_string()) {
    throw http::ErroreRisposta("risposta del servizio senza token");
  }
  esito.token = risposta["token"].get<std::string>();
  if (risposta.contains("email") && risposta["email"].is_string())
    esito.email = risposta["email"].get<std::string>();
  return esito;
}

AccessoGoogle accedi_google() {
  OpzioniGoogle o;
  o.apri_browser = [](const std::string& indirizzo) { platform::apri_nel_browser(indirizzo); };
  return accedi_google(o);
}

}  // namespace vocara::account
