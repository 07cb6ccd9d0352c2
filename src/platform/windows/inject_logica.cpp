#include "platform/windows/inject_logica.h"

#include "platform/windows/testo_utf16.h"

namespace vocara::windows::inject {

namespace {

bool giu(const Tabella& t, int vk) {
  return (static_cast<std::uint16_t>(t.stato_tasto(vk)) & BIT_PREMUTO) != 0;
}

bool evento(const Tabella& t, int vk, std::uint32_t flag) noexcept {
  try {
    return t.evento_tasto(vk, flag);
  } catch (...) {
    return false;
  }
}

// Every event is sent even after one failed, so that Ctrl is never left down.
bool premi_con_ctrl(const Tabella& t, int tasto) {
  if (incolla_bloccato(t)) return false;
  aspetta_rilascio_modificatori(t);
  t.dormi(PAUSA_PRIMA_DI_INCOLLARE);
  bool riuscito = evento(t, TASTO_CTRL, 0);
  riuscito = evento(t, tasto, 0) && riuscito;
  t.dormi(TENUTA_TASTO);
  riuscito = evento(t, tasto, FLAG_RILASCIO) && riuscito;
  riuscito = evento(t, TASTO_CTRL, FLAG_RILASCIO) && riuscito;
  return riuscito;
}

}  // namespace

std::optional<bool> processo_elevato(const TabellaToken& t, Maniglia processo) noexcept {
  try {
    const Maniglia token = t.apri_token(processo);
    if (token == 0) return std::nullopt;
    std::optional<std::uint32_t> valore;
    try {
      valore = t.elevazione(token);
    } catch (...) {
      valore.reset();
    }
    t.chiudi(token);
    if (!valore) return std::nullopt;
    return *valore != 0;
  } catch (...) {
    return std::nullopt;
  }
}

bool incolla_bloccato(const Tabella& t) noexcept {
  try {
    const Finestra finestra = t.finestra_primo_piano();
    if (finestra == 0) return true;
    const std::uint32_t pid = t.processo_della_finestra(finestra);
    const Maniglia processo = t.apri_processo_limitato(pid);
    if (processo == 0) return true;
    std::optional<bool> altro;
    try {
      altro = t.processo_elevato(processo);
    } catch (...) {
      t.chiudi(processo);
      throw;
    }
    t.chiudi(processo);
    const std::optional<bool> proprio = t.processo_elevato(t.processo_corrente());
    return altro == true && proprio == false;
  } catch (...) {
    return false;
  }
}

void aspetta_rilascio_modificatori(const Tabella& t) {
  static constexpr int MODIFICATORI[] = {TASTO_CTRL, TASTO_ALT, TASTO_SHIFT, TASTO_WIN_SINISTRO,
                                         TASTO_WIN_DESTRO};
  const auto scadenza = t.adesso() + ATTESA_RILASCIO_MAX;
  while (t.adesso() < scadenza) {
    bool qualcuno_giu = false;
    for (const int vk : MODIFICATORI) {
      if (giu(t, vk)) {
        qualcuno_giu = true;
        break;
      }
    }
    if (!qualcuno_giu) return;
    t.dormi(PASSO_ATTESA);
  }
}

bool scrivi_testo(const Tabella& t, std::string_view testo) {
  if (testo.empty()) return true;
  t.copia_appunti(a_utf16(testo));
  return premi_con_ctrl(t, TASTO_V);
}

bool annulla(const Tabella& t) {
  return premi_con_ctrl(t, TASTO_Z);
}

}  // namespace vocara::windows::inject
