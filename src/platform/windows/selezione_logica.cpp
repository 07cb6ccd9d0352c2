#include "platform/windows/selezione_logica.h"

#include <thread>

#include "platform/windows/testo_utf16.h"

namespace vocara::windows::selezione {

bool classe_edit(std::u16string_view classe) {
  return classe.find(u"Edit") != std::u16string_view::npos;
}

std::u16string selezione_edit_classico(const Tabella& t, bool verifica_classe) {
  const Finestra primo_piano = t.finestra_primo_piano();
  if (primo_piano == 0) return {};
  const std::uint32_t thread = t.thread_della_finestra(primo_piano);
  if (thread == 0) return {};
  const Finestra controllo = t.finestra_con_focus(thread);
  if (controllo == 0) return {};
  if (verifica_classe && !classe_edit(t.classe_finestra(controllo))) return {};
  const auto intervallo = t.selezione_edit(controllo);
  if (!intervallo) return {};
  const auto [inizio, fine] = *intervallo;
  if (fine <= inizio) return {};
  const std::int64_t lunghezza = t.lunghezza_testo(controllo);
  if (lunghezza <= 0) return {};
  const std::u16string testo = t.testo(controllo, static_cast<std::size_t>(lunghezza) + 1);
  if (inizio >= testo.size()) return {};
  return testo.substr(inizio, std::min<std::size_t>(fine, testo.size()) - inizio);
}

std::optional<std::string> leggi_selezione_grezza(const Tabella& t) noexcept {
  try {
    if (t.processo_primo_piano() == t.processo_corrente()) return std::nullopt;
  } catch (...) {
    // Without knowing who is in front, saying nothing is safer than reporting an empty selection.
    return std::nullopt;
  }
  std::string testo;
  try {
    std::optional<ElementoFocus> elemento;
    bool con_automazione = true;
    try {
      elemento = t.elemento_con_focus();
    } catch (...) {
      // No UI Automation here (its class is not registered, as in a stock Wine prefix, or the call
      // failed): a classic edit control still answers its own messages.
      con_automazione = false;
    }
    if (!con_automazione) {
      testo = da_utf16(selezione_edit_classico(t, true));
    } else if (elemento) {
      std::optional<std::vector<std::u16string>> intervalli;
      try {
        intervalli = elemento->intervalli_selezionati(MAX_PER_INTERVALLO);
      } catch (...) {
        intervalli.reset();  // falls through to the classic edit control
      }
      if (intervalli) {
        std::u16string unito;
        for (const auto& parte : *intervalli) unito += parte;
        testo = da_utf16(unito);
      } else if (classe_edit(elemento->nome_classe())) {
        testo = da_utf16(selezione_edit_classico(t));
      }
    }
  } catch (...) {
    testo.clear();
  }
  return primi_caratteri(testo, MAX_CARATTERI);
}

std::string leggi_ora(const Tabella& t) noexcept {
  try {
    return leggi_selezione_grezza(t).value_or(std::string());
  } catch (...) {
    return {};
  }
}

Osservatore::Osservatore(Callback callback, Lettore leggi, std::chrono::milliseconds intervallo)
    : stato_(std::make_shared<Stato>()) {
  stato_->callback = std::move(callback);
  stato_->leggi = std::move(leggi);
  stato_->intervallo = intervallo;
}

void Osservatore::passo(Stato& s) {
  try {
    const std::optional<std::string> letto = s.leggi();
    if (!letto) return;
    {
      std::scoped_lock l(s.blocco);
      if (*letto == s.precedente) return;
      s.precedente = *letto;
    }
    s.callback(*letto);
  } catch (...) {
  }
}

void Osservatore::passo() {
  passo(*stato_);
}

std::string Osservatore::precedente() const {
  std::scoped_lock l(stato_->blocco);
  return stato_->precedente;
}

void Osservatore::avvia() {
  std::thread([stato = stato_] {
    for (;;) {
      {
        std::scoped_lock l(stato->blocco);
        if (!stato->attivo) return;
      }
      passo(*stato);
      std::unique_lock l(stato->blocco);
      stato->sveglia.wait_for(l, stato->intervallo, [&] { return !stato->attivo; });
      if (!stato->attivo) return;
    }
  }).detach();
}

void Osservatore::ferma() {
  {
    std::scoped_lock l(stato_->blocco);
    stato_->attivo = false;
  }
  stato_->sveglia.notify_all();
}

}  // namespace vocara::windows::selezione
