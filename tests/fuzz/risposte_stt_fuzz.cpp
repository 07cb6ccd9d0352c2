// The transcription services' answers: any body of a successful answer gives a trimmed text or a
// failure of the answer itself, for the multipart providers (verbose format, noise check) and
// for the raw-body one.

#include "bersaglio.h"
#include "core/utf8.h"
#include "processing/stt.h"

using namespace vocara;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const http::Risposta r =
      fuzz::risposta_riuscita(dati, n, "http://127.0.0.1/v1/audio/transcriptions");
  for (const char* provider : {"groq", "deepgram"}) {
    try {
      const std::string testo = stt::testo_della_risposta(provider, r);
      fuzz::promessa(testo == utf8::senza_spazi_ai_lati(testo), "the transcript is trimmed");
    } catch (const http::ErroreRisposta& e) {
      fuzz::testo_del_programma(e);
    }
  }
  return 0;
}
