#pragma once
// The Home page's content: the greeting name, the cards and the all-time totals the account
// service sends (or the local cards without an account), and the rotating tips made from them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/configurazione.h"

namespace vocara::gui {

struct Scheda {
  std::string titolo, testo, azione, azione_dato;
};

struct ContenutoHome {
  std::optional<std::string> nome;
  std::vector<Scheda> schede;
  std::int64_t parole_totali = 0;
  double secondi_totali = 0;
};

// The record from the service's answer: fields of the wrong type count as missing, cards without
// a title and a text are dropped.
ContenutoHome contenuto_da_json(const config::Json& risposta);
config::Json contenuto_a_json(const ContenutoHome& contenuto);

// Without an account (or when the service does not answer): the invitation to sign in while
// signed out, then the card about dictating anywhere. No name, no totals.
ContenutoHome contenuto_locale(bool connesso);

// One tip of the "Did you know?" card. Its button (absent when `bottone` is empty) either sets
// options as if the user had chosen them on the Home selectors (`opzioni`: configuration key and
// code, in order), opens the account (`azione` "account") or opens `dato` in the browser
// (`azione` "link").
struct Consiglio {
  std::string kicker, titolo, testo, bottone;
  std::vector<std::pair<std::string, std::string>> opzioni;
  std::string azione, dato;
};

inline constexpr std::size_t MAX_CONSIGLI = 8;

// The four tips built into the program, in the interface language.
std::vector<Consiglio> consigli_design();

// The account's cards first, then the built-in tips, then the other cards, at most MAX_CONSIGLI.
std::vector<Consiglio> consigli_da_contenuto(const ContenutoHome& contenuto);

}  // namespace vocara::gui
