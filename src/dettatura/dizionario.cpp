// The personal dictionary: kept in the configuration, and in step with the account's copy when
// signed in (at start-up, after sign-in and every hour). Synchronisation is silent: without
// network the local list simply waits for the next attempt.
#include <algorithm>

#include "account/servizio.h"
#include "core/utf8.h"
#include "dettatura/app_dettatura.h"

namespace vocara::dettatura {

namespace {

// The account's words in the account's order, then every local word the account lacks.
std::vector<std::string> unisci(const std::vector<std::string>& account,
                                const std::vector<std::string>& locale) {
  std::vector<std::string> unita = account;
  for (const auto& parola : locale) {
    if (std::find(account.begin(), account.end(), parola) == account.end()) unita.push_back(parola);
  }
  return unita;
}

}  // namespace

std::vector<std::string> vocabolario_da_inviare(const std::vector<std::string>& parole) {
  std::vector<std::string> scelte;
  std::size_t caratteri = 0;
  // From the newest word back, without gaps: the page adds new words at the end.
  for (auto it = parole.rbegin(); it != parole.rend(); ++it) {
    if (scelte.size() == MAX_PAROLE_INVIATE) break;
    const std::size_t lunghezza = utf8::lunghezza(*it);
    if (lunghezza > MAX_CARATTERI_INVIATI) continue;  // could never go
    // The separator ", " counts too.
    const std::size_t costo = lunghezza + (scelte.empty() ? 0 : 2);
    if (caratteri + costo > MAX_CARATTERI_INVIATI) break;
    caratteri += costo;
    scelte.push_back(*it);
  }
  std::reverse(scelte.begin(), scelte.end());
  return scelte;
}

bool AppDettatura::salva_dizionario(const std::vector<std::string>& parole) {
  // Saved and uploaded as one step: a synchronisation pass in between would upload a list merged
  // from a stale copy of the account and could bring back a word the user has just removed.
  std::scoped_lock sincronia(blocco_dizionario_);
  config_.con_blocco([&](config::Json& dati) {
    dati["vocabolario"] = parole;
    config_.salva();
  });
  const std::string token = token_account();
  if (token.empty()) return true;
  try {
    account::dizionario_salva(token, parole);
    return true;
  } catch (...) {
    return false;
  }
}

void AppDettatura::sincronizza_dizionario() noexcept {
  try {
    const std::string token = token_account();
    if (token.empty()) return;
    std::scoped_lock sincronia(blocco_dizionario_);
    const std::vector<std::string> dell_account =
        account::parole_del_dizionario(account::dizionario_scarica(token));
    // The network calls run outside the configuration lock; the merge reads and replaces the list
    // under it, so a word saved meanwhile by the page is merged, not lost.
    bool cambiata = false;
    const std::vector<std::string> unita = config_.con_blocco([&](config::Json&) {
      const std::vector<std::string> locale = config_.lista_testi("vocabolario");
      const std::vector<std::string> risultato = unisci(dell_account, locale);
      if (risultato != locale) {
        cambiata = true;
        config_.imposta("vocabolario", risultato);
        try {
          config_.salva();
        } catch (...) {
          // written with the next save
        }
      }
      return risultato;
    });
    if (cambiata) {
      // The Dictionary page shows the words that arrived.
      std::function<void()> avvisa;
      {
        std::scoped_lock l(blocco_hook_);
        avvisa = hook_.dizionario_cambiato;
      }
      if (avvisa) avvisa();
    }
    if (unita != dell_account) account::dizionario_salva(token, unita);
  } catch (...) {
    // silent: the next pass tries again
  }
}

void AppDettatura::ciclo_dizionario() {
  std::unique_lock l(blocco_ciclo_);
  while (!fermo_) {
    l.unlock();
    sincronizza_dizionario();
    l.lock();
    sveglia_ciclo_.wait_for(l, servizi_.intervallo_dizionario, [this] { return fermo_; });
  }
}

}  // namespace vocara::dettatura
