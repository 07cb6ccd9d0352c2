// The account service's answers: the first byte chooses the status, the rest is the body. Every
// reader gives its value or a failure the dictation knows (allowance used up, sign-in expired, a
// status, an unusable answer), never anything else.

#include "account/avviso.h"
#include "account/servizio.h"
#include "bersaglio.h"
#include "core/http.h"
#include "core/utf8.h"

using namespace vocara;
using account::Json;

namespace {

constexpr int STATI[] = {200, 401, 429, 500};

void leggi_come_dettatura(const http::Risposta& r) {
  try {
    account::verifica_dettatura(r);
  } catch (const account::LimiteRaggiunto&) {
    fuzz::promessa(r.stato == 429, "the allowance is used up only on 429");
    return;
  } catch (const account::NonAutorizzato&) {
    fuzz::promessa(r.stato == 401, "the sign-in expires only on 401");
    return;
  } catch (const http::ErroreStato& e) {
    fuzz::promessa(e.stato() == r.stato && r.stato >= 400, "a status failure keeps its status");
    return;
  }
  try {
    // What the dictation does with it.
    const std::string testo = account::trascrizione_della_risposta(r)["testo"].get<std::string>();
    fuzz::promessa(testo == utf8::senza_spazi_ai_lati(testo), "the transcript is trimmed");
  } catch (const http::ErroreRisposta& e) {
    fuzz::testo_del_programma(e);
  }
  try {
    account::ripulito_della_risposta(r);
  } catch (const http::ErroreRisposta& e) {
    fuzz::testo_del_programma(e);
  }
}

void leggi_come_account(const http::Risposta& r) {
  Json j;
  try {
    j = r.json();
  } catch (const http::ErroreRisposta& e) {
    fuzz::testo_del_programma(e);
    return;
  }
  try {
    account::token_della_risposta(j);
  } catch (const http::ErroreRisposta& e) {
    fuzz::testo_del_programma(e);
  }
  account::parole_del_dizionario(j);
  for (const Json& visto : {Json(), Json(1), Json("7"), Json::array()}) {
    if (const auto avviso = avviso::da_mostrare(j, visto)) {
      fuzz::promessa(avviso->is_object(), "a notice to show is a record");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  if (n == 0) return 0;
  http::Risposta r;
  r.stato = STATI[dati[0] % std::size(STATI)];
  r.metodo = http::Metodo::post;
  r.indirizzo = "http://127.0.0.1/v1/stt";
  r.corpo = fuzz::come_testo(dati + 1, n - 1);
  leggi_come_dettatura(r);
  if (r.stato == 200) leggi_come_account(r);
  return 0;
}
