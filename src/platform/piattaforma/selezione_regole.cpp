#include "platform/piattaforma/selezione_regole.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "core/utf8.h"
#include "platform/selezione.h"

namespace vocara::piattaforma::selezione {

namespace {

// How many bytes the sequence starting with `primo` takes (0 for a byte that cannot start one).
std::size_t lunghezza_sequenza(unsigned char primo) {
  if (primo < 0x80) return 1;
  if ((primo & 0xE0) == 0xC0) return 2;
  if ((primo & 0xF0) == 0xE0) return 3;
  if ((primo & 0xF8) == 0xF0) return 4;
  return 0;
}

// The WM_CLASS names of the terminal emulators of the common Linux desktops, lower case. A program
// missing here is offered the command; a paste there then types the text after the prompt, which
// the user sees and can take back with the undo.
constexpr std::string_view TERMINALI[] = {
    "xterm",
    "uxterm",
    "rxvt",
    "urxvt",
    "urxvt-unicode",
    "gnome-terminal",
    "gnome-terminal-server",
    "org.gnome.console",
    "kgx",
    "org.gnome.ptyxis",
    "ptyxis",
    "konsole",
    "org.kde.konsole",
    "yakuake",
    "xfce4-terminal",
    "mate-terminal",
    "lxterminal",
    "qterminal",
    "terminator",
    "tilix",
    "com.gexperts.tilix",
    "guake",
    "tilda",
    "sakura",
    "terminology",
    "alacritty",
    "kitty",
    "foot",
    "wezterm",
    "org.wezfurlong.wezterm",
    "st",
    "st-256color",
    "com.mitchellh.ghostty",
    "io.elementary.terminal",
    "deepin-terminal",
    "cool-retro-term",
    "eterm",
};

}  // namespace

std::optional<std::string> testo_da_byte(std::string_view byte, bool troncati) {
  if (troncati) {
    // Drop a last sequence the read cut short; a wrong byte stays and is judged below.
    std::size_t inizio = byte.size();
    for (std::size_t indietro = 0; indietro < 4 && inizio > 0; ++indietro) {
      const auto c = static_cast<unsigned char>(byte[inizio - 1]);
      --inizio;
      if ((c & 0xC0) != 0x80) {
        const std::size_t serve = lunghezza_sequenza(c);
        if (serve > byte.size() - inizio) byte = byte.substr(0, inizio);
        break;
      }
    }
  }
  if (!utf8::valido(byte)) return std::nullopt;
  for (const char c : byte) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F) return std::nullopt;
  }
  return utf8::primi_caratteri(byte, platform::selezione::MAX_CARATTERI);
}

bool classe_terminale(std::string_view nome) {
  std::string minuscolo(nome);
  std::transform(minuscolo.begin(), minuscolo.end(), minuscolo.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(std::begin(TERMINALI), std::end(TERMINALI), minuscolo) != std::end(TERMINALI);
}

}  // namespace vocara::piattaforma::selezione
