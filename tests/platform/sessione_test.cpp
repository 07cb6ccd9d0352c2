// The session decision and what hangs on it: which triggers and which paste method each kind of
// session gets, the desktop's name, ydotool's service, and the lines the user adds to the
// desktop's own shortcut settings.

#include "platform/sessione.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "comune/cartella_temporanea.h"
#include "platform/piattaforma/combo.h"
#include "platform/piattaforma/portale_scorciatoie.h"
#include "platform/piattaforma/sessione_linux.h"
#include "platform/scorciatoie_desktop.h"
#include "platform/sistema.h"

namespace vocara::piattaforma {
namespace {

using platform::Desktop;
using platform::MetodoIncolla;
using platform::SceltaSessione;
using platform::TipoSessione;

TEST(DecisioneSessione, TriggersAndPasteFollowTheFacts) {
  struct Caso {
    const char* descrizione;
    FattiSessione fatti;
    TipoSessione tipo;
    bool ascolto_x11, portale;
    MetodoIncolla incolla;
  };
  const std::vector<Caso> casi = {
      {"X11: the keyboard and synthetic keys are ours",
       {.wayland = false},
       TipoSessione::x11,
       true,
       false,
       MetodoIncolla::tasti_x11},
      // What a Wayland compositor offers never matters under X11 (an X session started from
      // inside a Wayland one still pastes with X tools).
      {"X11 with stray Wayland facts",
       {.wayland = false, .tastiera_virtuale = true, .portale_scorciatoie = true},
       TipoSessione::x11,
       true,
       false,
       MetodoIncolla::tasti_x11},
      {"sway: no portal, a virtual keyboard",
       {.wayland = true, .tastiera_virtuale = true, .desktop = Desktop::sway},
       TipoSessione::wayland_wlroots,
       false,
       false,
       MetodoIncolla::wtype},
      {"Hyprland: portal and virtual keyboard",
       {.wayland = true, .tastiera_virtuale = true, .portale_scorciatoie = true},
       TipoSessione::wayland_portale,
       false,
       true,
       MetodoIncolla::wtype},
      {"KDE with ydotool's service",
       {.wayland = true, .portale_scorciatoie = true, .demone_ydotool = true},
       TipoSessione::wayland_portale,
       false,
       true,
       MetodoIncolla::ydotool},
      {"GNOME 48 without ydotool: the text waits on the clipboard",
       {.wayland = true, .portale_scorciatoie = true},
       TipoSessione::wayland_portale,
       false,
       true,
       MetodoIncolla::solo_appunti},
      {"a virtual keyboard wins over ydotool",
       {.wayland = true, .tastiera_virtuale = true, .demone_ydotool = true},
       TipoSessione::wayland_wlroots,
       false,
       false,
       MetodoIncolla::wtype},
      {"older GNOME: neither",
       {.wayland = true},
       TipoSessione::wayland_nudo,
       false,
       false,
       MetodoIncolla::solo_appunti},
      {"older GNOME with ydotool's service",
       {.wayland = true, .demone_ydotool = true},
       TipoSessione::wayland_nudo,
       false,
       false,
       MetodoIncolla::ydotool},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.descrizione);
    const SceltaSessione s = decidi_sessione(c.fatti);
    EXPECT_EQ(s.tipo, c.tipo);
    EXPECT_EQ(s.ascolto_x11, c.ascolto_x11);
    EXPECT_EQ(s.portale, c.portale);
    EXPECT_EQ(s.incolla, c.incolla);
    EXPECT_EQ(s.desktop, c.fatti.desktop);
  }
}

TEST(DecisioneSessione, WaylandFromTheSessionTypeOrAWaylandDisplay) {
  struct Caso {
    const char* tipo;
    const char* wayland_display;
    bool wayland;
  };
  const std::vector<Caso> casi = {
      {"wayland", nullptr, true},   {"Wayland", "", true},
      {"WAYLAND", nullptr, true},   {"x11", "wayland-0", true},
      {nullptr, "wayland-1", true}, {"x11", "", false},
      {"x11", nullptr, false},      {"tty", nullptr, false},
      {nullptr, nullptr, false},    {"", "", false},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(wayland_da_ambiente(c.tipo, c.wayland_display), c.wayland)
        << (c.tipo ? c.tipo : "(unset)") << " / "
        << (c.wayland_display ? c.wayland_display : "(unset)");
  }
}

TEST(DecisioneSessione, KdeAndGnomeWindowsGoThroughXWayland) {
  struct Caso {
    bool wayland;
    Desktop desktop;
    const char* display;
    const char* qpa;
    const char* attesa;
  };
  const std::vector<Caso> casi = {
      {true, Desktop::kde, ":0", nullptr, "xcb"},
      {true, Desktop::gnome, ":1", "", "xcb"},
      // The user's own choice stands.
      {true, Desktop::kde, ":0", "wayland", ""},
      // No XWayland: the Wayland windows are all there is.
      {true, Desktop::kde, nullptr, nullptr, ""},
      {true, Desktop::gnome, "", nullptr, ""},
      // sway's own lines keep its windows in place; an unknown desktop keeps Qt's choice.
      {true, Desktop::sway, ":0", nullptr, ""},
      {true, Desktop::altro, ":0", nullptr, ""},
      // An X11 session is X11 already.
      {false, Desktop::kde, ":0", nullptr, ""},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(piattaforma_qt_da_ambiente(c.wayland, c.desktop, c.display, c.qpa), c.attesa)
        << c.wayland << " " << static_cast<int>(c.desktop) << " "
        << (c.display ? c.display : "(unset)") << " " << (c.qpa ? c.qpa : "(unset)");
  }
}

TEST(DecisioneSessione, TheDesktopIsNamedByTheFirstKnownNameOfTheList) {
  struct Caso {
    const char* correnti;
    const char* sessione;
    Desktop desktop;
  };
  const std::vector<Caso> casi = {
      {"sway", "", Desktop::sway},
      {"Hyprland", "hyprland", Desktop::hyprland},
      {"ubuntu:GNOME", "ubuntu", Desktop::gnome},
      {"GNOME-Classic:GNOME", "", Desktop::gnome},
      {"KDE", "plasmawayland", Desktop::kde},
      {"", "plasma", Desktop::kde},
      {"", "sway", Desktop::sway},
      {"X-Cinnamon", "", Desktop::altro},
      {"river", "river", Desktop::altro},
      {"", "", Desktop::altro},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(platform::desktop_da_nomi(c.correnti, c.sessione), c.desktop)
        << c.correnti << " / " << c.sessione;
  }
}

TEST(DecisioneSessione, WithoutACompositorThereIsNoVirtualKeyboard) {
  test::CartellaTemporanea cartella;
  test::VariabileAmbiente runtime("XDG_RUNTIME_DIR", cartella.percorso().c_str());
  test::VariabileAmbiente display("WAYLAND_DISPLAY", "nessun-compositor");
  EXPECT_FALSE(compositor_con_tastiera_virtuale());
}

// A socket bound at `percorso` of the given type; -1 when it could not be made.
int socket_in_ascolto(const std::filesystem::path& percorso, int tipo) {
  const int fd = ::socket(AF_UNIX, tipo, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, percorso.c_str(), sizeof a.sun_path - 1);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  if (tipo == SOCK_STREAM) ::listen(fd, 1);
  return fd;
}

TEST(ServizioYdotool, CountsOnlyWhenSomethingListensOnItsSocket) {
  test::CartellaTemporanea cartella;
  const auto datagrammi = cartella / "dgram", flusso = cartella / "stream",
             lasciato = cartella / "lasciato", file = cartella / "file";
  const int a = socket_in_ascolto(datagrammi, SOCK_DGRAM);
  const int b = socket_in_ascolto(flusso, SOCK_STREAM);
  const int c = socket_in_ascolto(lasciato, SOCK_STREAM);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_GE(c, 0);
  ::close(c);  // the service ended and left its socket file behind
  test::scrivi_file(file, "");
  EXPECT_TRUE(demone_in_ascolto(datagrammi));
  EXPECT_TRUE(demone_in_ascolto(flusso));
  EXPECT_FALSE(demone_in_ascolto(lasciato));
  EXPECT_FALSE(demone_in_ascolto(file));
  EXPECT_FALSE(demone_in_ascolto(cartella / "assente"));
  ::close(a);
  ::close(b);

  test::VariabileAmbiente indicato("YDOTOOL_SOCKET", datagrammi.c_str());
  EXPECT_EQ(socket_ydotool(), datagrammi);
}

TEST(ComboPerIDesktop, ModifiersAndOneKeyNamedAsXkbNamesIt) {
  struct Caso {
    const char* combo;
    bool ctrl, shift, alt, super;
    const char* tasto;
    const char* portale;
  };
  const std::vector<Caso> casi = {
      // Modifiers alone: the desktop is offered the same modifiers with D.
      {"shift+windows", false, true, false, false, "Super_L", "SHIFT+LOGO+d"},
      {"ctrl+windows", true, false, false, false, "Super_L", "CTRL+LOGO+d"},
      {"Windows + Ctrl", false, false, false, true, "Control_L", "CTRL+LOGO+d"},
      {"ctrl+alt+D", true, false, true, false, "d", "CTRL+ALT+d"},
      {"ctrl+shift+spazio", true, true, false, false, "space", "CTRL+SHIFT+space"},
      {"f8", false, false, false, false, "F8", "F8"},
      {"alt+windows", false, false, true, false, "Super_L", "ALT+LOGO+d"},
      {"ctrl+,", true, false, false, false, "comma", "CTRL+comma"},
      {"shift+1", false, true, false, false, "1", "SHIFT+1"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.combo);
    const ComboScomposta s = scomponi_combo(c.combo);
    EXPECT_EQ(s.ctrl, c.ctrl);
    EXPECT_EQ(s.shift, c.shift);
    EXPECT_EQ(s.alt, c.alt);
    EXPECT_EQ(s.super, c.super);
    EXPECT_EQ(s.tasto, c.tasto);
    EXPECT_EQ(attivatore_preferito(c.combo), c.portale);
    EXPECT_EQ(solo_modificatori(c.combo), std::string_view(c.portale).ends_with("LOGO+d"));
  }
  EXPECT_THROW(scomponi_combo("ctrl+tab"), std::invalid_argument);
  EXPECT_EQ(attivatore_preferito("ctrl+tab"), "");
}

TEST(GuidaScorciatoia, ExactLinesForEachDesktop) {
  struct Caso {
    const char* descrizione;
    TipoSessione tipo;
    Desktop desktop;
    const char* combo;
    const char* comando;
    const char* chiave;
    std::vector<std::string> righe;
  };
  const std::vector<Caso> casi = {
      {"sway, the default combination",
       TipoSessione::wayland_wlroots,
       Desktop::sway,
       "shift+windows",
       "/usr/bin/vocara",
       "scorc_sway",
       {"bindsym --no-repeat Shift+Super_L exec /usr/bin/vocara --ptt press",
        "bindsym --release Shift+Super_L exec /usr/bin/vocara --ptt release",
        // Super pressed first
        "bindsym --no-repeat Mod4+Shift_L exec /usr/bin/vocara --ptt press",
        "bindsym --release Mod4+Shift_L exec /usr/bin/vocara --ptt release",
        "for_window [app_id=\"vocara\"] floating enable", "no_focus [app_id=\"vocara\"]"}},
      {"sway, a key with modifiers",
       TipoSessione::wayland_wlroots,
       Desktop::sway,
       "ctrl+alt+d",
       "/usr/bin/vocara",
       "scorc_sway",
       {"bindsym --no-repeat Ctrl+Mod1+d exec /usr/bin/vocara --ptt press",
        "bindsym --release Ctrl+Mod1+d exec /usr/bin/vocara --ptt release",
        "for_window [app_id=\"vocara\"] floating enable", "no_focus [app_id=\"vocara\"]"}},
      {"Hyprland: the modifier that is the key counts as held when it comes up",
       TipoSessione::wayland_portale,
       Desktop::hyprland,
       "shift+windows",
       "/usr/bin/vocara",
       "scorc_hyprland",
       {"bind = SHIFT, Super_L, exec, /usr/bin/vocara --ptt press",
        "bindr = SHIFT SUPER, Super_L, exec, /usr/bin/vocara --ptt release"}},
      {"Hyprland, an F key",
       TipoSessione::wayland_wlroots,
       Desktop::hyprland,
       "f8",
       "/usr/bin/vocara",
       "scorc_hyprland",
       {"bind = , F8, exec, /usr/bin/vocara --ptt press",
        "bindr = , F8, exec, /usr/bin/vocara --ptt release"}},
      {"GNOME without the portal runs commands on key-down only",
       TipoSessione::wayland_nudo,
       Desktop::gnome,
       "ctrl+alt+d",
       "/usr/bin/vocara",
       "scorc_gnome",
       {"/usr/bin/vocara --ptt toggle"}},
      {"KDE without the portal",
       TipoSessione::wayland_nudo,
       Desktop::kde,
       "f9",
       "/usr/bin/vocara",
       "scorc_kde",
       {"/usr/bin/vocara --ptt toggle"}},
      {"GNOME 48, the portal",
       TipoSessione::wayland_portale,
       Desktop::gnome,
       "shift+windows",
       "/usr/bin/vocara",
       "scorc_portale",
       {"/usr/bin/vocara --ptt toggle"}},
      {"another compositor: both ways",
       TipoSessione::wayland_wlroots,
       Desktop::altro,
       "f8",
       "/usr/bin/vocara",
       "scorc_altro",
       {"/usr/bin/vocara --ptt press", "/usr/bin/vocara --ptt release",
        "/usr/bin/vocara --ptt toggle"}},
      {"a path the shell would split or expand",
       TipoSessione::wayland_nudo,
       Desktop::gnome,
       "f8",
       "/home/ann/My Apps/it's $HOME/vocara",
       "scorc_gnome",
       {"'/home/ann/My Apps/it'\\''s $HOME/vocara' --ptt toggle"}},
      {"a combination sway cannot be told",
       TipoSessione::wayland_wlroots,
       Desktop::sway,
       "ctrl+tab",
       "/usr/bin/vocara",
       "scorc_sway",
       {}},
      {"X11: nothing to add",
       TipoSessione::x11,
       Desktop::gnome,
       "shift+windows",
       "/usr/bin/vocara",
       "scorc_x11",
       {}},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.descrizione);
    SceltaSessione s;
    s.tipo = c.tipo;
    s.desktop = c.desktop;
    const auto guida = platform::guida_scorciatoia(s, c.combo, c.comando);
    EXPECT_EQ(guida.chiave_testo, c.chiave);
    EXPECT_EQ(guida.righe, c.righe);
  }
}

TEST(GuidaScorciatoia, TheCommandIsTheAppImageWhenItRunsFromOne) {
  {
    test::VariabileAmbiente appimage("APPIMAGE", "/home/ann/Vocara.AppImage");
    EXPECT_EQ(platform::comando_vocara(), "/home/ann/Vocara.AppImage");
  }
  test::VariabileAmbiente appimage("APPIMAGE", nullptr);
  EXPECT_EQ(platform::comando_vocara(), platform::percorso_eseguibile().string());
}

}  // namespace
}  // namespace vocara::piattaforma
