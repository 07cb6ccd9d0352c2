#include "processing/prompt.h"

#include <algorithm>

#include "core/utf8.h"
#include "vocara_processing_incorporati.h"

namespace vocara::cleanup {

namespace {

// An embedded file without the line break that ends every text file.
std::string blocco(std::string_view file) {
  if (file.ends_with("\r\n"))
    file.remove_suffix(2);
  else if (file.ends_with('\n'))
    file.remove_suffix(1);
  return std::string(file);
}

std::string sostituisci_lingua(std::string testo, std::string_view lingua) {
  static constexpr std::string_view SEGNAPOSTO = "{lingua_uscita}";
  for (auto pos = testo.find(SEGNAPOSTO); pos != std::string::npos;
       pos = testo.find(SEGNAPOSTO, pos + lingua.size())) {
    testo.replace(pos, SEGNAPOSTO.size(), lingua);
  }
  return testo;
}

bool una_di(std::string_view valore, std::initializer_list<std::string_view> valori) {
  return std::find(valori.begin(), valori.end(), valore) != valori.end();
}

// Translation clauses and closing notes: each begins with a line break.
const std::string CLAUSOLA_LETTERALE_INGLESE = "\n" + blocco(testi::clausola_letterale_inglese());
const std::string CLAUSOLA_LETTERALE = "\n" + blocco(testi::clausola_letterale());
const std::string CLAUSOLA_NATURALE = "\n" + blocco(testi::clausola_naturale());
const std::string CLAUSOLA_STESSA_LINGUA = "\n" + blocco(testi::clausola_stessa_lingua());
const std::string CHIUSURA_INGLESE = "\n" + blocco(testi::chiusura_inglese());
const std::string CHIUSURA = "\n" + blocco(testi::chiusura());

}  // namespace

const std::string INTRO = blocco(testi::intro()) + "\n";
const std::string REGOLE_DETTATURA = blocco(testi::regole_dettatura()) + "\n";
const std::string REGOLE_LINGUA = blocco(testi::regole_lingua()) + "\n";
const std::string COMPITO_PULIZIA = blocco(testi::compito_pulizia());
const std::string COMPITO_NESSUNO = blocco(testi::compito_nessuno());
const std::string COMPITO_RISCRIVI = blocco(testi::compito_riscrivi());
const std::string COMPITO_RIASSUMI = blocco(testi::compito_riassumi());
const std::string COMPITO_CODING = blocco(testi::compito_coding());
const std::string PROMEMORIA = "\n\n" + blocco(testi::promemoria());
const std::string CODA_UTENTE = "\n" + blocco(testi::coda_utente());
const std::map<std::string, std::string, std::less<>> NOTE_LINGUA{
    {"hinglish", "\n" + blocco(testi::nota_hinglish())},
};

std::string chiave_lingua(std::string_view lingua_uscita) {
  const std::u32string punti = utf8::decodifica(lingua_uscita);
  std::size_t inizio = 0;
  while (inizio < punti.size() && utf8::e_spazio(punti[inizio])) ++inizio;
  std::size_t fine = inizio;
  while (fine < punti.size() && !utf8::e_spazio(punti[fine])) ++fine;
  return utf8::in_minuscolo(
      utf8::codifica(std::u32string_view(punti).substr(inizio, fine - inizio)));
}

std::string prompt_per_modalita(std::string_view modalita, std::string_view lingua_uscita,
                                std::string_view stile) {
  std::string compito = modalita == "riscrivi"   ? COMPITO_RISCRIVI
                        : modalita == "riassumi" ? COMPITO_RIASSUMI
                        : modalita == "coding"   ? COMPITO_CODING
                        : modalita == "nessuna"  ? COMPITO_NESSUNO
                                                 : COMPITO_PULIZIA;

  const bool con_stile = std::find(MODALITA_CON_STILE.begin(), MODALITA_CON_STILE.end(),
                                   modalita) != MODALITA_CON_STILE.end();
  for (const auto& [chiave, testo] : STILI) {
    if (con_stile && chiave == stile) (compito += '\n') += testo;
  }

  std::string chiusura;
  // A name made of blanks alone names no language: the text stays in its own.
  const std::string chiave = chiave_lingua(lingua_uscita);
  if (!chiave.empty()) {
    const bool letterale = una_di(modalita, {"nessuna", "pulizia"});
    const bool inglese = una_di(chiave, {"en", "english", "inglese"});
    if (letterale && inglese) {
      compito += sostituisci_lingua(CLAUSOLA_LETTERALE_INGLESE, lingua_uscita);
      chiusura = CHIUSURA_INGLESE;
    } else if (letterale) {
      compito += sostituisci_lingua(CLAUSOLA_LETTERALE, lingua_uscita);
      chiusura = sostituisci_lingua(CHIUSURA, lingua_uscita);
    } else {
      compito += sostituisci_lingua(CLAUSOLA_NATURALE, lingua_uscita);
    }
    if (const auto nota = NOTE_LINGUA.find(chiave); nota != NOTE_LINGUA.end()) {
      (chiusura += '\n') += nota->second;
    }
  } else {
    compito += CLAUSOLA_STESSA_LINGUA;
  }

  return INTRO + REGOLE_DETTATURA + REGOLE_LINGUA + compito + PROMEMORIA + chiusura;
}

std::string riga_vocabolario(const std::vector<std::string>& vocabolario) {
  if (vocabolario.empty()) return {};
  std::string riga = "\n- Vocabolario utente, scrivi questi termini esattamente cosi': ";
  for (std::size_t i = 0; i < vocabolario.size(); ++i) {
    if (i > 0) riga += ", ";
    riga += vocabolario[i];
  }
  return riga;
}

std::string testo_sistema(std::string_view modalita, std::string_view lingua_uscita,
                          std::string_view stile, const std::vector<std::string>& vocabolario) {
  return prompt_per_modalita(modalita, lingua_uscita, stile) + riga_vocabolario(vocabolario);
}

std::string messaggio_utente(std::string_view testo) {
  std::string m = "<dettato>\n";
  m += testo;
  m += "\n</dettato>";
  m += CODA_UTENTE;
  return m;
}

}  // namespace vocara::cleanup
