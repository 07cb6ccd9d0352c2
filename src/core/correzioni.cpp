#include "core/correzioni.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "core/utf8.h"

namespace vocara::correzioni {

namespace {

struct Regola {
  const char* espressione;
  const char* sostituzione;
};

// Each rule replaces every non-overlapping match from left to right, in this order. The first
// rule consumes the "a capo" inside "punto e a capo" before the second one looks for it.
constexpr Regola REGOLE[] = {
    {R"([,.]?\s*\bpunto\s+e\s+a\s+capo\b[,.]?\s*)", ".\n"},
    {R"([,.]?\s*\b(?:vai\s+a\s+capo|a\s+capo)\b[,.]?\s*)", "\n"},
    {R"([,.]?\s*\bnuovo\s+paragrafo\b[,.]?\s*)", "\n\n"},
    {R"(\b(\w{3,})\b(?:[\s,]+\b\1\b)+)", "$1"},
};

using Codice = std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)>;

const std::vector<Codice>& codici() {
  static const std::vector<Codice> compilati = [] {
    std::vector<Codice> v;
    for (const Regola& r : REGOLE) {
      int errore = 0;
      PCRE2_SIZE posizione = 0;
      pcre2_code* c =
          pcre2_compile(reinterpret_cast<PCRE2_SPTR>(r.espressione), PCRE2_ZERO_TERMINATED,
                        PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS, &errore, &posizione, nullptr);
      if (!c) throw std::logic_error(std::string("bad correction pattern: ") + r.espressione);
      v.emplace_back(c, &pcre2_code_free);
    }
    return v;
  }();
  return compilati;
}

std::string sostituisci(const pcre2_code* codice, const char* sostituzione,
                        const std::string& testo) {
  std::string uscita(testo.size() + 16, '\0');
  for (int tentativo = 0; tentativo < 8; ++tentativo) {
    PCRE2_SIZE lunghezza = uscita.size();
    const int rc = pcre2_substitute(
        codice, reinterpret_cast<PCRE2_SPTR>(testo.data()), testo.size(), 0,
        PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_NO_UTF_CHECK, nullptr,
        nullptr, reinterpret_cast<PCRE2_SPTR>(sostituzione), PCRE2_ZERO_TERMINATED,
        reinterpret_cast<PCRE2_UCHAR*>(uscita.data()), &lunghezza);
    if (rc >= 0) {
      uscita.resize(lunghezza);
      return uscita;
    }
    if (rc != PCRE2_ERROR_NOMEMORY) break;
    uscita.resize(lunghezza);  // PCRE2 told us the size it needs
  }
  return testo;  // a match limit hit on a pathological text: leave that rule out
}

std::string maiuscola_iniziale(std::string_view riga) {
  std::u32string punti = utf8::decodifica(utf8::senza_spazi_ai_lati(riga));
  if (!punti.empty() && utf8::e_minuscola(punti.front()))
    punti.front() = utf8::maiuscola(punti.front());
  return utf8::codifica(punti);
}

}  // namespace

std::string applica(std::string_view ingresso) {
  std::string testo = utf8::ripara(ingresso);
  const auto& c = codici();
  for (std::size_t i = 0; i < c.size(); ++i)
    testo = sostituisci(c[i].get(), REGOLE[i].sostituzione, testo);

  std::string uscita;
  std::string_view resto = testo;
  for (bool prima = true;; prima = false) {
    const auto fine = resto.find('\n');
    if (!prima) uscita += '\n';
    uscita += maiuscola_iniziale(resto.substr(0, fine));
    if (fine == std::string_view::npos) break;
    resto.remove_prefix(fine + 1);
  }
  return utf8::senza_spazi_ai_lati(uscita);
}

}  // namespace vocara::correzioni
