#include "platform/piattaforma/combo.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/utf8.h"
#include "platform/debuglog.h"

namespace vocara::piattaforma {

namespace {

constexpr std::string_view CATEGORIA = "HOTKEY";

// Keysyms of the Unicode range: 0x01000000 plus the code point.
constexpr Simbolo UNICODE_KEYSYM = 0x01000000;

std::vector<std::string_view> dividi(std::string_view testo, char separatore) {
  std::vector<std::string_view> parti;
  while (true) {
    const auto fine = testo.find(separatore);
    parti.push_back(testo.substr(0, fine));
    if (fine == std::string_view::npos) return parti;
    testo.remove_prefix(fine + 1);
  }
}

GruppoTasti gruppo_del_nome(const std::string& nome) {
  if (nome == "ctrl") return {XK_Control_L, XK_Control_R};
  if (nome == "shift") return {XK_Shift_L, XK_Shift_R};
  // AltGr is ISO_Level3_Shift in every current keyboard map.
  if (nome == "alt") return {XK_Alt_L, XK_Alt_R, XK_ISO_Level3_Shift};
  if (nome == "windows" || nome == "win") return {XK_Super_L, XK_Super_R};
  if (nome == "space" || nome == "spazio") return {XK_space};
  for (Simbolo n = 1; n <= 12; ++n) {
    if (nome == "f" + std::to_string(n)) return {XK_F1 + n - 1};
  }
  if (utf8::valido(nome)) {
    const std::u32string punti = utf8::decodifica(nome);
    if (punti.size() == 1) {
      GruppoTasti g = simboli_del_carattere(punti[0]);
      if (!g.empty()) return g;
    }
  }
  throw std::invalid_argument("Tasto non supportato nella hotkey: '" + nome + "'");
}

void scrivi_log(std::string_view messaggio) {
  platform::debuglog::log(CATEGORIA, messaggio);
}

void chiama(const std::function<void()>& gestore, std::string_view nome) {
  if (!gestore) return;
  // A handler that fails must not take the listener's thread down with it: the next hold of the
  // combination has to work again.
  try {
    gestore();
  } catch (const std::exception& e) {
    scrivi_log(std::string("errore in ") + std::string(nome) + "(): " + e.what());
  } catch (...) {
    scrivi_log(std::string("errore in ") + std::string(nome) + "()");
  }
}

}  // namespace

GruppoTasti simboli_del_carattere(char32_t carattere) {
  // Control characters and white space are not keys one can name in a combination.
  if (carattere < 0x20 || carattere == 0x7f || (carattere >= 0x80 && carattere < 0xa0) ||
      utf8::e_spazio(carattere) || carattere == utf8::SOSTITUTO || carattere > 0x10ffff) {
    return {};
  }
  GruppoTasti g;
  for (char32_t variante : {carattere, utf8::minuscola(carattere), utf8::maiuscola(carattere)}) {
    if ((variante >= 0x20 && variante <= 0x7e) || (variante >= 0xa0 && variante <= 0xff)) {
      g.push_back(static_cast<Simbolo>(variante));  // Latin-1 keysyms are the code points
    } else if (variante >= 0x100) {
      g.push_back(UNICODE_KEYSYM + static_cast<Simbolo>(variante));
    }
  }
  // With Num Lock on the keypad types the digits too.
  if (carattere >= U'0' && carattere <= U'9') g.push_back(XK_KP_0 + (carattere - U'0'));
  std::sort(g.begin(), g.end());
  g.erase(std::unique(g.begin(), g.end()), g.end());
  return g;
}

std::vector<GruppoTasti> analizza_combo(std::string_view combo) {
  const std::string minuscolo = utf8::in_minuscolo(combo);
  std::vector<GruppoTasti> gruppi;
  for (std::string_view nome : dividi(minuscolo, '+')) {
    gruppi.push_back(gruppo_del_nome(utf8::senza_spazi_ai_lati(nome)));
  }
  return gruppi;
}

ComboScomposta scomponi_combo(std::string_view combo) {
  ComboScomposta c;
  std::string ultimo_modificatore;
  const std::string minuscolo = utf8::in_minuscolo(combo);
  for (std::string_view parte : dividi(minuscolo, '+')) {
    const std::string nome = utf8::senza_spazi_ai_lati(parte);
    const GruppoTasti gruppo = gruppo_del_nome(nome);  // throws on an unsupported name
    if (nome == "ctrl") {
      c.ctrl = true, ultimo_modificatore = nome;
    } else if (nome == "shift") {
      c.shift = true, ultimo_modificatore = nome;
    } else if (nome == "alt") {
      c.alt = true, ultimo_modificatore = nome;
    } else if (nome == "windows" || nome == "win") {
      c.super = true, ultimo_modificatore = "windows";
    } else {
      // A letter is named by its lower-case symbol, whatever the case it was written in.
      Simbolo simbolo = gruppo.front();
      const std::u32string punti = utf8::decodifica(nome);
      if (punti.size() == 1) {
        const char32_t minuscola = utf8::minuscola(punti[0]);
        simbolo = minuscola <= 0xff ? static_cast<Simbolo>(minuscola)
                                    : UNICODE_KEYSYM + static_cast<Simbolo>(minuscola);
      }
      const char* s = XKeysymToString(static_cast<KeySym>(simbolo));
      c.tasto = s ? s : nome;
    }
  }
  if (c.tasto.empty()) {
    if (ultimo_modificatore == "ctrl") c.ctrl = false, c.tasto = "Control_L";
    if (ultimo_modificatore == "shift") c.shift = false, c.tasto = "Shift_L";
    if (ultimo_modificatore == "alt") c.alt = false, c.tasto = "Alt_L";
    if (ultimo_modificatore == "windows") c.super = false, c.tasto = "Super_L";
  }
  return c;
}

bool ComboScomposta::solo_modificatori() const {
  return tasto == "Control_L" || tasto == "Shift_L" || tasto == "Alt_L" || tasto == "Super_L";
}

std::string modificatori(const ComboScomposta& c, const NomiModificatori& nomi,
                         std::string_view dopo, bool con_il_tasto) {
  const struct {
    bool tenuto;
    const char* tasto;
    const char* nome;
  } voci[] = {{c.ctrl, "Control_L", nomi.ctrl},
              {c.alt, "Alt_L", nomi.alt},
              {c.shift, "Shift_L", nomi.shift},
              {c.super, "Super_L", nomi.super}};
  std::string s;
  for (const auto& v : voci) {
    if (v.tenuto || (con_il_tasto && c.tasto == v.tasto)) (s += v.nome) += dopo;
  }
  return s;
}

bool combo_soddisfatta(std::string_view combo, const std::vector<std::vector<Simbolo>>& premuti) {
  std::vector<GruppoTasti> gruppi;
  try {
    gruppi = analizza_combo(combo);
  } catch (const std::invalid_argument&) {
    return false;
  }
  return std::all_of(gruppi.begin(), gruppi.end(), [&](const GruppoTasti& gruppo) {
    return std::any_of(premuti.begin(), premuti.end(), [&](const std::vector<Simbolo>& tasto) {
      return std::find_first_of(tasto.begin(), tasto.end(), gruppo.begin(), gruppo.end()) !=
             tasto.end();
    });
  });
}

StatoCombo::StatoCombo(std::function<std::string()> leggi_combo, std::function<void()> su_pressione,
                       std::function<void()> su_rilascio)
    : leggi_combo_(std::move(leggi_combo)),
      su_pressione_(std::move(su_pressione)),
      su_rilascio_(std::move(su_rilascio)) {}

std::string StatoCombo::combo_attuale() const {
  // A getter that fails leaves no combination to satisfy.
  try {
    return leggi_combo_ ? leggi_combo_() : std::string();
  } catch (...) {
    return {};
  }
}

bool tasto_della_combo(std::string_view combo, const std::vector<Simbolo>& simboli) {
  std::vector<GruppoTasti> gruppi;
  try {
    gruppi = analizza_combo(combo);
  } catch (const std::invalid_argument&) {
    return false;
  }
  return std::any_of(gruppi.begin(), gruppi.end(), [&](const GruppoTasti& gruppo) {
    return std::find_first_of(simboli.begin(), simboli.end(), gruppo.begin(), gruppo.end()) !=
           simboli.end();
  });
}

bool StatoCombo::soddisfatta(const std::string& combo) const {
  std::vector<std::vector<Simbolo>> tasti;
  tasti.reserve(premuti_.size());
  for (const auto& [chiave, simboli] : premuti_) tasti.push_back(simboli);
  return combo_soddisfatta(combo, tasti);
}

void StatoCombo::tasto_giu(std::uint32_t chiave, std::vector<Simbolo> simboli,
                           std::string_view nome) {
  // A key held down repeats its press many times a second; only the first one is a key going down.
  const auto [dove, nuovo] = premuti_.emplace(chiave, std::move(simboli));
  if (!nuovo) return;
  const std::string combo = combo_attuale();
  const bool ok = soddisfatta(combo);
  // The log names only the keys of the combination: the others are what the user types, passwords
  // included.
  if (platform::debuglog::attivo() && tasto_della_combo(combo, dove->second)) {
    scrivi_log("press " + std::string(nome) + " combo='" + combo +
               "' soddisfatta=" + (ok ? "True" : "False"));
  }
  if (ok && !combo_attiva_) {
    combo_attiva_ = true;
    scrivi_log("COMBO ATTIVA -> su_pressione()");
    chiama(su_pressione_, "su_pressione");
  }
}

void StatoCombo::tasto_su(std::uint32_t chiave) {
  premuti_.erase(chiave);
  if (combo_attiva_ && !soddisfatta(combo_attuale())) {
    combo_attiva_ = false;
    scrivi_log("COMBO RILASCIATA -> su_rilascio()");
    chiama(su_rilascio_, "su_rilascio");
  }
}

}  // namespace vocara::piattaforma
