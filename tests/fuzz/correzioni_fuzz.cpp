// The local corrections: any bytes give valid UTF-8, trimmed, within the match limits.

#include "bersaglio.h"
#include "core/correzioni.h"
#include "core/utf8.h"

using namespace vocara;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::string uscita = correzioni::applica(fuzz::come_testo(dati, n));
  fuzz::promessa(utf8::valido(uscita), "the result is valid UTF-8");
  fuzz::promessa(uscita == utf8::senza_spazi_ai_lati(uscita), "the result is trimmed");
  return 0;
}
