#include "platform/windows/desktop_remoto_logica.h"

#include <algorithm>

#include "platform/windows/testo_utf16.h"

namespace vocara::windows::desktop_remoto {

std::u16string_view nome_file(std::u16string_view percorso) {
  const auto barra = percorso.find_last_of(u"\\/");
  return barra == std::u16string_view::npos ? percorso : percorso.substr(barra + 1);
}

bool attivo_client_desktop_remoto(const Tabella& t) noexcept {
  try {
    const Finestra finestra = t.finestra_primo_piano();
    if (finestra == 0) return false;
    const std::u16string classe = t.nome_classe(finestra);
    if (std::ranges::find(CLASSI_DESKTOP_REMOTO, classe) != CLASSI_DESKTOP_REMOTO.end()) {
      return true;
    }
    const std::uint32_t pid = t.processo_della_finestra(finestra);
    if (pid == 0) return false;
    const Maniglia processo = t.apri_processo_limitato(pid);
    if (processo == 0) return false;
    std::optional<std::u16string> percorso;
    try {
      percorso = t.percorso_immagine(processo);
    } catch (...) {
      t.chiudi(processo);
      throw;
    }
    t.chiudi(processo);
    if (!percorso) return false;
    const std::u16string nome = minuscolo_ascii(nome_file(*percorso));
    return std::ranges::find(PROCESSI_DESKTOP_REMOTO, nome) != PROCESSI_DESKTOP_REMOTO.end();
  } catch (...) {
    return false;
  }
}

}  // namespace vocara::windows::desktop_remoto
