#pragma once
// The hold-to-talk combination on Linux, apart from the X connection that reports the keys: which
// keys each name of the combination accepts, whether the keys held now satisfy it, and the state
// that turns key events into one press and one release call.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vocara::piattaforma {

// An X keysym (the symbols a key carries in the keyboard map).
using Simbolo = std::uint32_t;

// The symbols any one of which a held key must carry to satisfy one name of the combination.
using GruppoTasti = std::vector<Simbolo>;

// One group per name, in the order of the string: the string lower-cased, split on "+", each name
// stripped of blanks. Throws std::invalid_argument "Tasto non supportato nella hotkey: '{nome}'"
// for a name that is not a modifier, space, F1 to F12 or a single character.
std::vector<GruppoTasti> analizza_combo(std::string_view combo);

// The combination as the desktops' own shortcut settings take it: the modifiers held, and one key
// that is not a modifier, named as XKB names its symbol ("d", "F8", "space", "comma"). A
// combination of modifiers alone ("shift+windows") has its last modifier as the key, the left one
// of its pair ("Super_L"). Throws like analizza_combo; an empty key means an empty combination.
struct ComboScomposta {
  bool ctrl = false, shift = false, alt = false, super = false;
  std::string tasto;
  // The key is itself a modifier: a combination of modifiers alone.
  bool solo_modificatori() const;
};
ComboScomposta scomponi_combo(std::string_view combo);

// How a desktop writes each modifier.
struct NomiModificatori {
  const char *ctrl, *alt, *shift, *super;
};
// The modifiers of `c` in the order Ctrl, Alt, Shift, Super, each followed by `dopo`
// ("CTRL+ALT+"); `con_il_tasto` counts a modifier that is the key itself among them.
std::string modificatori(const ComboScomposta& c, const NomiModificatori& nomi,
                         std::string_view dopo, bool con_il_tasto = false);

// The symbols of a key that types `carattere` (Latin-1 and Unicode keysyms, both cases; for a
// digit also the keypad key).
GruppoTasti simboli_del_carattere(char32_t carattere);

// True when the key carrying `simboli` can satisfy one name of the combination.
bool tasto_della_combo(std::string_view combo, const std::vector<Simbolo>& simboli);

// True when every group has a held key that carries one of its symbols. `premuti` lists, for each
// key held now, all the symbols its key carries. An unsupported name makes it false.
bool combo_soddisfatta(std::string_view combo, const std::vector<std::vector<Simbolo>>& premuti);

// The held keys and the "combination active" flag of the listener, and the calls they cause.
// Keys are told apart by `chiave` (device and key code): a press of a key already held is the
// keyboard's auto-repeat and changes nothing. The combination is read through `leggi_combo` at
// every press and at every release while it is active. Everything runs on the caller's thread;
// the handlers are called there, press and release strictly alternating.
class StatoCombo {
 public:
  StatoCombo(std::function<std::string()> leggi_combo, std::function<void()> su_pressione,
             std::function<void()> su_rilascio);

  // `nome` is how the key appears in the debug log.
  void tasto_giu(std::uint32_t chiave, std::vector<Simbolo> simboli, std::string_view nome);
  void tasto_su(std::uint32_t chiave);

  bool attiva() const { return combo_attiva_; }
  bool premuto(std::uint32_t chiave) const { return premuti_.count(chiave) != 0; }

 private:
  bool soddisfatta(const std::string& combo) const;
  std::string combo_attuale() const;

  std::function<std::string()> leggi_combo_;
  std::function<void()> su_pressione_;
  std::function<void()> su_rilascio_;
  std::map<std::uint32_t, std::vector<Simbolo>> premuti_;
  bool combo_attiva_ = false;
};

}  // namespace vocara::piattaforma
