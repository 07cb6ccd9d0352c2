#include "traduzioni/traduzioni.h"

#include <atomic>
#include <vector>

#include "vocara_traduzioni_incorporati.h"

namespace vocara::traduzioni {

namespace {

constexpr std::size_t indice_di(std::string_view codice) {
  for (std::size_t i = 0; i < NOMI_NATIVI.size(); ++i) {
    if (NOMI_NATIVI[i].codice == codice) return i;
  }
  return NOMI_NATIVI.size();
}

constexpr std::size_t INDICE_INGLESE = indice_di("en");
static_assert(INDICE_INGLESE < NOMI_NATIVI.size());
static_assert(indice_di(LINGUA_INIZIALE) < NOMI_NATIVI.size());

// An index into NOMI_NATIVI: read by every thread that shows a text, written by the window.
std::atomic<std::size_t> indice_corrente{indice_di(LINGUA_INIZIALE)};

std::string_view codice_corrente() {
  return NOMI_NATIVI[indice_corrente.load(std::memory_order_relaxed)].codice;
}

const NomeLingua* riga_di(std::string_view codice) {
  for (const auto& riga : NOMI_LINGUE) {
    if (riga.codice == codice) return &riga;
  }
  return nullptr;
}

}  // namespace

const Catalogo& catalogo() {
  // Built on first use; the initialisation of a local static is thread-safe and the catalogue is
  // never changed afterwards, so readers need no lock.
  static const Catalogo incorporato({
      {"it", file_catalogo::it()},
      {"en", file_catalogo::en()},
      {"de", file_catalogo::de()},
      {"fr", file_catalogo::fr()},
      {"es", file_catalogo::es()},
      {"pt", file_catalogo::pt()},
      {"hi", file_catalogo::hi()},
  });
  return incorporato;
}

void imposta_lingua(std::string_view codice) {
  std::size_t indice = indice_di(codice);
  if (indice >= NOMI_NATIVI.size()) indice = INDICE_INGLESE;
  indice_corrente.store(indice, std::memory_order_relaxed);
}

std::string lingua_corrente() {
  return std::string(codice_corrente());
}

std::string t(std::string_view chiave) {
  return catalogo().testo(codice_corrente(), chiave);
}

bool esiste_chiave(std::string_view chiave) {
  return catalogo().ha_chiave(chiave);
}

std::string etichetta_lingua(std::string_view nativo, std::string_view codice) {
  const std::size_t interfaccia = indice_corrente.load(std::memory_order_relaxed);
  std::string_view tradotto;
  if (const NomeLingua* riga = riga_di(codice)) {
    tradotto = riga->nomi[interfaccia];
    if (tradotto.empty()) tradotto = riga->nomi[INDICE_INGLESE];
  }
  if (tradotto.empty() || tradotto == nativo) return std::string(nativo);
  std::string etichetta(nativo);
  etichetta.append(" (").append(tradotto).append(")");
  return etichetta;
}

std::string riempi(std::string_view testo, std::string_view nome, std::string_view valore) {
  std::string segnaposto = "{";
  segnaposto.append(nome).append("}");
  std::string risultato;
  std::size_t da = 0;
  for (std::size_t trovato; (trovato = testo.find(segnaposto, da)) != std::string_view::npos;
       da = trovato + segnaposto.size()) {
    risultato.append(testo.substr(da, trovato - da)).append(valore);
  }
  risultato.append(testo.substr(da));
  return risultato;
}

}  // namespace vocara::traduzioni
