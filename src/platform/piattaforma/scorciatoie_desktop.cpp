#include "platform/scorciatoie_desktop.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/piattaforma/combo.h"
#include "platform/sistema.h"

namespace vocara::platform {

namespace {

// Every desktop below starts the command through a shell: a path with blanks or quotes goes in
// single quotes.
std::string tra_apici(std::string_view testo) {
  const bool semplice = !testo.empty() && testo.find_first_not_of(
                                              "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789_/.-+:=@%,") == std::string_view::npos;
  if (semplice) return std::string(testo);
  std::string s = "'";
  for (char c : testo) {
    if (c == '\'')
      s += "'\\''";
    else
      s += c;
  }
  return s + "'";
}

}  // namespace

GuidaScorciatoia guida_scorciatoia(const SceltaSessione& scelta, std::string_view combo,
                                   std::string_view comando) {
  if (scelta.tipo == TipoSessione::x11) return {"scorc_x11", {}};
  const std::string cmd = tra_apici(comando);
  const std::string premi = cmd + " --ptt press", rilascia = cmd + " --ptt release",
                    alterna = cmd + " --ptt toggle";

  piattaforma::ComboScomposta c;
  bool scritta = false;
  try {
    c = piattaforma::scomponi_combo(combo);
    scritta = !c.tasto.empty();
  } catch (const std::invalid_argument&) {
  }

  switch (scelta.desktop) {
    case Desktop::sway: {
      if (!scritta) return {"scorc_sway", {}};
      // --no-repeat: a held key repeats its binding; --release: sway runs it when the key comes
      // up, even after the modifiers went up first.
      const piattaforma::NomiModificatori nomi{"Ctrl", "Mod1", "Shift", "Mod4"};
      std::vector<std::string> righe;
      auto lega = [&](const piattaforma::ComboScomposta& k) {
        const std::string tasti = piattaforma::modificatori(k, nomi, "+") + k.tasto;
        righe.push_back("bindsym --no-repeat " + tasti + " exec " + premi);
        righe.push_back("bindsym --release " + tasti + " exec " + rilascia);
      };
      lega(c);
      // Modifiers alone: sway binds the last key pressed with the others held, so each order of
      // pressing them needs its own pair of lines.
      for (auto [tenuto, tasto] : {std::pair{&piattaforma::ComboScomposta::ctrl, "Control_L"},
                                   std::pair{&piattaforma::ComboScomposta::alt, "Alt_L"},
                                   std::pair{&piattaforma::ComboScomposta::shift, "Shift_L"},
                                   std::pair{&piattaforma::ComboScomposta::super, "Super_L"}}) {
        if (!c.solo_modificatori() || !(c.*tenuto)) continue;
        piattaforma::ComboScomposta k = c;
        k.ctrl = k.ctrl || k.tasto == "Control_L";
        k.alt = k.alt || k.tasto == "Alt_L";
        k.shift = k.shift || k.tasto == "Shift_L";
        k.super = k.super || k.tasto == "Super_L";
        k.*tenuto = false;
        k.tasto = tasto;
        lega(k);
      }
      // Vocara's own small windows (notices, the bar) would otherwise be tiled by sway and take
      // the focus away from the field the text is meant for.
      righe.push_back("for_window [app_id=\"vocara\"] floating enable");
      righe.push_back("no_focus [app_id=\"vocara\"]");
      return {"scorc_sway", std::move(righe)};
    }
    case Desktop::hyprland: {
      if (!scritta) return {"scorc_hyprland", {}};
      // When a modifier is the key itself, Hyprland counts it among the modifiers held as it
      // comes up.
      const piattaforma::NomiModificatori nomi{"CTRL", "ALT", "SHIFT", "SUPER"};
      auto mod = [&](bool con_il_tasto) {
        std::string m = piattaforma::modificatori(c, nomi, " ", con_il_tasto);
        if (!m.empty()) m.pop_back();
        return m;
      };
      return {"scorc_hyprland",
              {"bind = " + mod(false) + ", " + c.tasto + ", exec, " + premi,
               "bindr = " + mod(true) + ", " + c.tasto + ", exec, " + rilascia}};
    }
    case Desktop::gnome:
    case Desktop::kde:
    case Desktop::altro: break;
  }
  // The portal already gives hold-to-talk; a shortcut that runs the command is the way round a
  // portal the user declined.
  if (scelta.tipo == TipoSessione::wayland_portale) return {"scorc_portale", {alterna}};
  if (scelta.desktop == Desktop::gnome) return {"scorc_gnome", {alterna}};
  if (scelta.desktop == Desktop::kde) return {"scorc_kde", {alterna}};
  return {"scorc_altro", {premi, rilascia, alterna}};
}

std::string comando_vocara() {
  if (const char* a = std::getenv("APPIMAGE"); a && *a) return a;
  return percorso_eseguibile().string();
}

GuidaScorciatoia guida_di_questa_sessione(std::string_view combo) {
  return guida_scorciatoia(scelta_sessione(), combo, comando_vocara());
}

}  // namespace vocara::platform
