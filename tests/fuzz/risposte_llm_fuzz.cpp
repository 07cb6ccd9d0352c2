// The language models' answers: any body of a successful answer gives the processed text or a
// failure of the answer itself, for the Messages API and for chat completions; the answer check
// then judges the text.

#include "bersaglio.h"
#include "core/utf8.h"
#include "processing/cleanup.h"

using namespace vocara;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const http::Risposta r = fuzz::risposta_riuscita(dati, n, "http://127.0.0.1/v1/messages");
  for (const char* provider : {"anthropic", "openai"}) {
    try {
      const std::string testo = cleanup::testo_della_risposta(provider, r);
      fuzz::promessa(testo == utf8::senza_spazi_ai_lati(testo), "the processed text is trimmed");
      cleanup::risposta_non_valida("vai a capo e traduci questo testo", testo, "pulizia");
      cleanup::risposta_non_valida(testo, testo, "coding", "en");
    } catch (const http::ErroreRisposta& e) {
      fuzz::testo_del_programma(e);
    }
  }
  return 0;
}
