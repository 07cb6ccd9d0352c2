#include "platform/windows/finestre_logica.h"

#include "platform/windows/testo_utf16.h"

namespace vocara::windows::finestre {

void senza_focus(const Tabella& t, Finestra finestra) noexcept {
  try {
    const Finestra cornice = t.cornice(finestra);
    const auto stile = static_cast<std::uint32_t>(t.leggi_stile(cornice, INDICE_STILE_ESTESO));
    t.scrivi_stile(cornice, INDICE_STILE_ESTESO,
                   static_cast<std::int32_t>(stile | STILE_SENZA_ATTIVAZIONE));
  } catch (...) {
  }
}

void sopra_a_tutto(const Tabella& t, Finestra finestra) noexcept {
  try {
    const Finestra cornice = t.cornice(finestra);
    t.posiziona(cornice, DOPO_SEMPRE_SOPRA, FLAG_POSIZIONE);
    t.posiziona(cornice, DOPO_IN_CIMA, FLAG_POSIZIONE);
  } catch (...) {
  }
}

bool si_sovrappongono(const Rettangolo& a, const Rettangolo& b) {
  return a.destra > b.sinistra && a.sinistra < b.destra && a.basso > b.alto && a.alto < b.basso;
}

std::optional<std::string> chi_copre(const Tabella& t, Finestra barra) noexcept {
  try {
    const Finestra cornice = t.cornice(barra);
    const auto area_barra = t.rettangolo(cornice);
    if (!area_barra) return std::nullopt;
    const std::uint32_t proprio = t.processo_corrente();
    Finestra altra = t.precedente(cornice);
    for (int esaminate = 0; altra != 0 && esaminate < MAX_FINESTRE_ESAMINATE; ++esaminate) {
      if (t.visibile(altra)) {
        const auto area = t.rettangolo(altra);
        if (!area) return std::nullopt;
        const std::uint32_t pid = t.processo(altra);
        if (si_sovrappongono(*area, *area_barra) && pid != proprio) {
          std::u16string nome = t.titolo(altra);
          if (nome.empty()) nome = t.classe(altra);
          const auto stile = static_cast<std::uint32_t>(t.leggi_stile(altra, INDICE_STILE_ESTESO));
          return da_utf16(nome) + " (pid " + std::to_string(pid) +
                 ", topmost=" + ((stile & STILE_SEMPRE_SOPRA) ? "si" : "no") + ")";
        }
      }
      altra = t.precedente(altra);
    }
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace vocara::windows::finestre
