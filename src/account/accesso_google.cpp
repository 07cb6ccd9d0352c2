#include "account/accesso_google.h"

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "account/servizio.h"
#include "core/indirizzi.h"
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

// What the browser brought back. The first request that carries a code or an error is the one
// that counts: the browser asking for the page's icon afterwards must not wipe it.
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
  Ritorno ritorno;
  httplib::Server server;
  server.Get(".*", [&ritorno](const httplib::Request& q, httplib::Response& r) {
    ritorno.ricevi(q);
    r.set_content(pagina_ritorno_google(), "text/html; charset=utf-8");
  });
  // Loopback only: no other host may hand us a code.
  const int porta = server.bind_to_any_port("127.0.0.1");
  if (porta <= 0) throw std::runtime_error("login Google: impossibile aprire il server locale");
  std::thread servitore([&server] { server.listen_after_bind(); });

  bool arrivato = false;
  try {
    const std::string ritorno_locale = "http://127.0.0.1:" + std::to_string(porta) + "/";
    if (opzioni.apri_browser) {
      opzioni.apri_browser(indirizzi::url_sito() + "/auth/google?redirect=" + ritorno_locale);
    }
    std::unique_lock l(ritorno.blocco);
    arrivato = ritorno.segnale.wait_for(l, opzioni.attesa, [&] { return ritorno.arrivato; });
  } catch (...) {
    server.stop();
    servitore.join();
    throw;
  }
  server.stop();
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
