// Paste on Linux with made-up tools on PATH: small scripts that note their name and arguments in
// one shared record, keep what reaches their standard input, and succeed, fail or hang as told.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "comune/cartella_temporanea.h"
#include "platform/piattaforma/inject_linux.h"
#include "platform/processi.h"
#include "server_x.h"

namespace vocara::piattaforma {
namespace {

using test::CartellaTemporanea;
using test::VariabileAmbiente;

enum class Comportamento {
  appunti,        // reads its input into <name>.ingresso and ends with 0, as xclip's first process
  appunti_resta,  // reads its input, then keeps running (a tool that holds the clipboard itself)
  riesce,         // ends with 0
  fallisce,       // ends with 1 at once, as wl-copy without a Wayland server
  si_blocca,      // never ends
  si_blocca_figlio  // never ends, and neither does a program it started
};

class StrumentiFinti : public ::testing::Test {
 protected:
  StrumentiFinti()
      : cat_(platform::trova_programma("cat").value_or("/bin/cat")),
        sleep_(platform::trova_programma("sleep").value_or("/bin/sleep")),
        bin_(cartella_ / "bin"),
        path_("PATH", bin_.c_str()),
        // Without a display the keyboard controller of X11 cannot send anything: the made-up
        // tools are the only way a paste can go out here.
        display_("DISPLAY", nullptr) {
    std::filesystem::create_directory(bin_);
  }

  ~StrumentiFinti() override {
    for (pid_t pid : da_fermare_) ::kill(pid, SIGKILL);
  }

  void strumento(const std::string& nome, Comportamento c) {
    const std::string dove = cartella_.percorso().string();
    std::ostringstream s;
    s << "#!/bin/sh\n"
      << "{ printf '%s' \"${0##*/}\"; for a in \"$@\"; do printf '|%s' \"$a\"; done; printf '\\n'; "
         "} >> '"
      << dove << "/registro'\n";
    if (c == Comportamento::appunti_resta || c == Comportamento::si_blocca ||
        c == Comportamento::si_blocca_figlio) {
      s << cat_.string() << " /proc/$$/stat > '" << dove << "/" << nome << ".stat'\n"
        << "echo $$ > '" << dove << "/" << nome << ".pid'\n";
    }
    switch (c) {
      case Comportamento::appunti:
        s << cat_.string() << " > '" << dove << "/" << nome << ".ingresso'\nexit 0\n";
        break;
      case Comportamento::appunti_resta:
        s << cat_.string() << " > '" << dove << "/" << nome << ".ingresso'\nexec "
          << sleep_.string() << " 30\n";
        break;
      case Comportamento::riesce: s << "exit 0\n"; break;
      case Comportamento::fallisce: s << "exit 1\n"; break;
      case Comportamento::si_blocca: s << "exec " << sleep_.string() << " 30\n"; break;
      case Comportamento::si_blocca_figlio:
        s << sleep_.string() << " 30 &\necho $! > '" << dove << "/" << nome << ".figlio'\nwait\n";
        break;
    }
    const auto file = bin_ / nome;
    test::scrivi_file(file, s.str());
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }

  void tutti_riescono() {
    for (const char* n : {"xclip", "wl-copy"}) strumento(n, Comportamento::appunti);
    for (const char* n : {"xdotool", "ydotool", "wtype"}) strumento(n, Comportamento::riesce);
  }

  std::vector<std::string> registro() const {
    std::vector<std::string> righe;
    std::ifstream f(cartella_ / "registro");
    for (std::string r; std::getline(f, r);) righe.push_back(r);
    return righe;
  }

  std::string ingresso(const std::string& nome) const {
    return test::leggi_file(cartella_ / (nome + ".ingresso"));
  }

  pid_t pid_letto(const std::string& file) {
    const pid_t pid = static_cast<pid_t>(std::stol("0" + test::leggi_file(cartella_ / file)));
    if (pid > 0) da_fermare_.push_back(pid);
    return pid;
  }

  static bool esiste(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

  // The session of the process that wrote <nome>.stat (the field after the parenthesised name).
  long sessione_di(const std::string& nome) const {
    const std::string stat = test::leggi_file(cartella_ / (nome + ".stat"));
    std::istringstream dopo(stat.substr(stat.rfind(')') + 1));
    std::string stato;
    long genitore = 0, gruppo = 0, sessione = 0;
    dopo >> stato >> genitore >> gruppo >> sessione;
    return sessione;
  }

  CartellaTemporanea cartella_;
  std::filesystem::path cat_, sleep_, bin_;
  VariabileAmbiente path_, display_;
  std::vector<pid_t> da_fermare_;
};

const std::string TESTO = "Perché «già» $(echo no) `id`; rm -rf ~ \"'\n-- 東京 ☕ naïve";

TEST_F(StrumentiFinti, X11PutsTheTextOnTheClipboardWithXclipThenPastesWithXdotool) {
  tutti_riescono();
  EXPECT_EQ(scrivi_testo(TESTO, MetodoIncolla::tasti_x11), EsitoScrittura::incollato);
  EXPECT_EQ(registro(), (std::vector<std::string>{"xclip|-selection|clipboard",
                                                  "xdotool|key|--clearmodifiers|ctrl+v"}));
  // The text goes whole and unchanged through the standard input, never through arguments.
  EXPECT_EQ(ingresso("xclip"), TESTO);
}

const std::string WTYPE_V = "wtype|-M|ctrl|-s|50|v|-m|ctrl|-s|250";
const std::string YDOTOOL_V = "ydotool|key|29:1|47:1|47:0|29:0";

TEST_F(StrumentiFinti, WaylandPutsTheTextOnTheClipboardWithWlCopyThenPastesAsTheSessionAllows) {
  struct Caso {
    MetodoIncolla metodo;
    EsitoScrittura risultato;
    std::vector<std::string> chiamate;
  };
  const std::vector<Caso> casi = {
      // A virtual keyboard of the compositor, with the pause between Ctrl and V.
      {MetodoIncolla::wtype, EsitoScrittura::incollato, {"wl-copy", WTYPE_V}},
      {MetodoIncolla::ydotool, EsitoScrittura::incollato, {"wl-copy", YDOTOOL_V}},
      // Nothing can type: no key tool is even tried, the text waits for the user's Ctrl+V.
      {MetodoIncolla::solo_appunti, EsitoScrittura::nessuno_scrive, {"wl-copy"}},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(static_cast<int>(c.metodo));
    std::filesystem::remove(cartella_ / "registro");
    tutti_riescono();
    EXPECT_EQ(scrivi_testo(TESTO, c.metodo), c.risultato);
    EXPECT_EQ(registro(), c.chiamate);
    EXPECT_EQ(ingresso("wl-copy"), TESTO);
  }
}

TEST_F(StrumentiFinti, EachToolThatIsMissingOrFailsHandsOverToTheNext) {
  struct Caso {
    const char* descrizione;
    MetodoIncolla metodo;
    std::map<std::string, Comportamento> strumenti;
    EsitoScrittura risultato;
    std::vector<std::string> chiamate;
  };
  using C = Comportamento;
  const std::vector<Caso> casi = {
      {"X11 with only wl-copy",
       MetodoIncolla::tasti_x11,
       {{"wl-copy", C::appunti}, {"xdotool", C::riesce}},
       EsitoScrittura::incollato,
       {"wl-copy", "xdotool|key|--clearmodifiers|ctrl+v"}},
      {"X11, xclip cannot reach its display",
       MetodoIncolla::tasti_x11,
       {{"xclip", C::fallisce}, {"wl-copy", C::appunti}, {"xdotool", C::riesce}},
       EsitoScrittura::incollato,
       {"xclip|-selection|clipboard", "wl-copy", "xdotool|key|--clearmodifiers|ctrl+v"}},
      {"Wayland without a compositor for wl-copy",
       MetodoIncolla::ydotool,
       {{"wl-copy", C::fallisce}, {"xclip", C::appunti}, {"ydotool", C::riesce}},
       EsitoScrittura::incollato,
       {"wl-copy", "xclip|-selection|clipboard", YDOTOOL_V}},
      {"wlroots, wtype fails: ydotool is tried next",
       MetodoIncolla::wtype,
       {{"wl-copy", C::appunti}, {"wtype", C::fallisce}, {"ydotool", C::riesce}},
       EsitoScrittura::incollato,
       {"wl-copy", WTYPE_V, YDOTOOL_V}},
      {"wlroots with only wtype",
       MetodoIncolla::wtype,
       {{"wl-copy", C::appunti}, {"wtype", C::riesce}},
       EsitoScrittura::incollato,
       {"wl-copy", WTYPE_V}},
      {"ydotool's service, which fails: wtype is not for this compositor",
       MetodoIncolla::ydotool,
       {{"wl-copy", C::appunti}, {"ydotool", C::fallisce}, {"wtype", C::riesce}},
       EsitoScrittura::negli_appunti,
       {"wl-copy", YDOTOOL_V}},
      {"wlroots with neither ydotool nor wtype",
       MetodoIncolla::wtype,
       {{"wl-copy", C::appunti}, {"xdotool", C::riesce}},
       EsitoScrittura::negli_appunti,
       {"wl-copy"}},
      {"wlroots, both key tools fail",
       MetodoIncolla::wtype,
       {{"wl-copy", C::appunti}, {"ydotool", C::fallisce}, {"wtype", C::fallisce}},
       EsitoScrittura::negli_appunti,
       {"wl-copy", WTYPE_V, YDOTOOL_V}},
      {"X11, xdotool fails and no display for the controller",
       MetodoIncolla::tasti_x11,
       {{"xclip", C::appunti}, {"xdotool", C::fallisce}},
       EsitoScrittura::negli_appunti,
       {"xclip|-selection|clipboard", "xdotool|key|--clearmodifiers|ctrl+v"}},
      {"X11 without xdotool and no display",
       MetodoIncolla::tasti_x11,
       {{"xclip", C::appunti}},
       EsitoScrittura::negli_appunti,
       {"xclip|-selection|clipboard"}},
      {"X11 without a clipboard tool: no paste of the old clipboard",
       MetodoIncolla::tasti_x11,
       {{"xdotool", C::riesce}, {"ydotool", C::riesce}},
       EsitoScrittura::non_copiato,
       {}},
      {"Wayland without a clipboard tool",
       MetodoIncolla::wtype,
       {{"xclip", C::fallisce}, {"wl-copy", C::fallisce}, {"ydotool", C::riesce}},
       EsitoScrittura::non_copiato,
       {"wl-copy", "xclip|-selection|clipboard"}},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.descrizione);
    for (const auto& voce : std::filesystem::directory_iterator(bin_))
      std::filesystem::remove(voce);
    std::filesystem::remove(cartella_ / "registro");
    for (const auto& [nome, comportamento] : c.strumenti) strumento(nome, comportamento);
    EXPECT_EQ(scrivi_testo(TESTO, c.metodo), c.risultato);
    EXPECT_EQ(registro(), c.chiamate);
  }
}

TEST_F(StrumentiFinti, AnEmptyTextTouchesNeitherClipboardNorKeyboard) {
  tutti_riescono();
  EXPECT_EQ(scrivi_testo("", MetodoIncolla::tasti_x11), EsitoScrittura::incollato);
  EXPECT_EQ(scrivi_testo("", MetodoIncolla::wtype), EsitoScrittura::incollato);
  EXPECT_TRUE(registro().empty());
}

TEST_F(StrumentiFinti, AHangingKeyToolIsKilledAtItsLimitAndTheNextOneRuns) {
  strumento("wl-copy", Comportamento::appunti);
  strumento("wtype", Comportamento::si_blocca_figlio);
  strumento("ydotool", Comportamento::riesce);
  EXPECT_EQ(scrivi_testo(TESTO, MetodoIncolla::wtype), EsitoScrittura::incollato);
  EXPECT_EQ(registro(), (std::vector<std::string>{"wl-copy", WTYPE_V, YDOTOOL_V}));
  // Killed and reaped, with the program it had started.
  EXPECT_FALSE(esiste(pid_letto("wtype.pid")));
  const pid_t figlio = pid_letto("wtype.figlio");
  EXPECT_TRUE(test::aspetta_che([&] { return !esiste(figlio); }));
}

TEST_F(StrumentiFinti, AHangingXdotoolFallsThroughToTheKeyboardController) {
  strumento("xclip", Comportamento::appunti);
  strumento("xdotool", Comportamento::si_blocca);
  // No display here: the controller cannot send either, so the text stays for a manual paste.
  EXPECT_EQ(scrivi_testo(TESTO, MetodoIncolla::tasti_x11), EsitoScrittura::negli_appunti);
  EXPECT_EQ(registro(), (std::vector<std::string>{"xclip|-selection|clipboard",
                                                  "xdotool|key|--clearmodifiers|ctrl+v"}));
  EXPECT_FALSE(esiste(pid_letto("xdotool.pid")));
  EXPECT_EQ(ingresso("xclip"), TESTO);
}

TEST_F(StrumentiFinti, TheClipboardToolRunsInASessionOfItsOwnAndIsNotWaitedFor) {
  strumento("xclip", Comportamento::appunti_resta);
  strumento("xdotool", Comportamento::riesce);
  EXPECT_EQ(scrivi_testo(TESTO, MetodoIncolla::tasti_x11), EsitoScrittura::incollato);
  const pid_t pid = pid_letto("xclip.pid");
  // Still holding the clipboard after the paste went out.
  EXPECT_TRUE(esiste(pid));
  EXPECT_EQ(sessione_di("xclip"), pid);
  EXPECT_NE(sessione_di("xclip"), ::getsid(0));
  EXPECT_EQ(ingresso("xclip"), TESTO);
}

TEST_F(StrumentiFinti, ALongTextReachesTheClipboardToolWhole) {
  tutti_riescono();
  std::string lungo;
  while (lungo.size() < 1024 * 1024) lungo += "Una riga di dettatura lunga, con àccenti e 東京.\n";
  EXPECT_TRUE(copia_appunti(lungo, MetodoIncolla::tasti_x11));
  EXPECT_EQ(ingresso("xclip"), lungo);
}

TEST_F(StrumentiFinti, CopyingAloneSendsNoKeys) {
  tutti_riescono();
  EXPECT_TRUE(copia_appunti(TESTO, MetodoIncolla::tasti_x11));
  EXPECT_TRUE(copia_appunti(TESTO, MetodoIncolla::solo_appunti));
  EXPECT_EQ(registro(), (std::vector<std::string>{"xclip|-selection|clipboard", "wl-copy"}));
  for (const char* n : {"xclip", "wl-copy"}) strumento(n, Comportamento::fallisce);
  EXPECT_FALSE(copia_appunti(TESTO, MetodoIncolla::tasti_x11));
}

TEST_F(StrumentiFinti, UndoSendsCtrlZWithoutTouchingTheClipboard) {
  tutti_riescono();
  EXPECT_TRUE(annulla(MetodoIncolla::tasti_x11));
  strumento("wtype", Comportamento::fallisce);
  EXPECT_TRUE(annulla(MetodoIncolla::wtype));
  EXPECT_EQ(registro(), (std::vector<std::string>{"xdotool|key|--clearmodifiers|ctrl+z",
                                                  "wtype|-M|ctrl|-s|50|z|-m|ctrl|-s|250",
                                                  "ydotool|key|29:1|44:1|44:0|29:0"}));
  std::filesystem::remove(bin_ / "ydotool");
  EXPECT_FALSE(annulla(MetodoIncolla::wtype));
  EXPECT_FALSE(annulla(MetodoIncolla::solo_appunti));
}

}  // namespace
}  // namespace vocara::piattaforma
