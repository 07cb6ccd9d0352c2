// The selection reader of an X11 session: which bytes count as text and which programs are
// terminals, then real reads on an X server of the test's own from a program that holds the
// primary selection (proprietario_selezione) with text, binary data, a huge text, a terminal's
// window class, or no answer at all.

#include <gtest/gtest.h>
// After GoogleTest: Xlib's None and Bool macros would break its templates.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comune/cartella_temporanea.h"
#include "core/utf8.h"
#include "platform/piattaforma/selezione_regole.h"
#include "platform/processi.h"
#include "platform/selezione.h"
#include "server_x.h"

extern char** environ;

namespace vocara::piattaforma::selezione {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using platform::selezione::MAX_CARATTERI;

TEST(SelezioneRegole, OnlyUtf8TextWithoutControlCharactersIsText) {
  struct Caso {
    const char* nome;
    std::string byte;
    bool troncati;
    std::optional<std::string> atteso;
  };
  const std::string lungo(MAX_CARATTERI + 10, 'a');
  // "è" is two bytes: a read that stops after the first of them cut the character in two.
  const std::string taglio_a_meta = std::string(10, 'a') + "\xC3";
  const Caso casi[] = {
      {"plain text", "ciao mondo", false, "ciao mondo"},
      {"lines and tabs", "uno\tdue\r\ntre\n", false, "uno\tdue\r\ntre\n"},
      {"accents and Devanagari", "perché नमस्ते", false, "perché नमस्ते"},
      {"empty", "", false, ""},
      {"a NUL byte", std::string("ab\0cd", 5), false, std::nullopt},
      {"another control character", "ab\x1b[0m", false, std::nullopt},
      {"DEL", "ab\x7f", false, std::nullopt},
      {"invalid UTF-8", "ab\xff\xfe", false, std::nullopt},
      {"PNG header", "\x89PNG\r\n\x1a\n", false, std::nullopt},
      {"a sequence cut by the read", taglio_a_meta, true, std::string(10, 'a')},
      {"the same bytes when the owner sent no more", taglio_a_meta, false, std::nullopt},
      {"longer than the cut", lungo, true, std::string(MAX_CARATTERI, 'a')},
  };
  for (const Caso& c : casi) EXPECT_EQ(testo_da_byte(c.byte, c.troncati), c.atteso) << c.nome;
}

TEST(SelezioneRegole, TerminalsAreToldByTheirWindowClass) {
  const std::pair<const char*, bool> casi[] = {
      {"xterm", true},           {"XTerm", true},    {"gnome-terminal-server", true},
      {"Gnome-terminal", true},  {"konsole", true},  {"Alacritty", true},
      {"kitty", true},           {"URxvt", true},    {"org.wezfurlong.wezterm", true},
      {"gedit", false},          {"firefox", false}, {"kate", false},
      {"terminal-notes", false}, {"", false},
  };
  for (const auto& [classe, terminale] : casi)
    EXPECT_EQ(classe_terminale(classe), terminale) << classe;
}

// A program of its own holding PRIMARY on a focused window: the reader must tell it apart from
// the test's own process, as it tells Vocara's windows apart from the others.
class Proprietario {
 public:
  Proprietario(const fs::path& cartella, const std::string& dati,
               std::vector<std::string> opzioni = {}) {
    const fs::path file_dati = cartella / "dati";
    pronto_ = cartella / "pronto";
    fs::remove(pronto_);
    std::ofstream(file_dati, std::ios::binary) << dati;
    std::vector<std::string> argomenti = {PROGRAMMA, "--dati", file_dati.string(), "--pronto",
                                          pronto_.string()};
    argomenti.insert(argomenti.end(), opzioni.begin(), opzioni.end());
    std::vector<char*> argv;
    for (auto& a : argomenti) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, PROGRAMMA, nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~Proprietario() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int stato = 0;
    ::waitpid(pid_, &stato, 0);
  }
  bool pronto() const {
    return pid_ > 0 && test::aspetta_che([&] { return fs::exists(pronto_); }, 30s);
  }

  static inline const char* PROGRAMMA = std::getenv("VOCARA_PROPRIETARIO_SELEZIONE");

 private:
  pid_t pid_ = -1;
  fs::path pronto_;
};

class SelezioneX11 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new test::ServerX; }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_->disponibile() || !Proprietario::PROGRAMMA) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(platform::selezione::disponibile()) << "XFixes and X-Resource on the server";
  }

  // leggi_ora on a thread of its own: a reader that hung would fail here instead of stalling the
  // whole run.
  static std::string leggi() {
    auto esito = std::async(std::launch::async, [] { return platform::selezione::leggi_ora(); });
    if (esito.wait_for(10s) != std::future_status::ready) {
      ADD_FAILURE() << "the read never ended";
      std::abort();
    }
    return esito.get();
  }

  test::CartellaTemporanea cartella_;
  static inline test::ServerX* server_ = nullptr;
};

TEST_F(SelezioneX11, ReadsTheFocusedProgramsSelection) {
  Proprietario p(cartella_.percorso(), "testo selezionato, più parole");
  ASSERT_TRUE(p.pronto());
  EXPECT_EQ(leggi(), "testo selezionato, più parole");
}

TEST_F(SelezioneX11, BadSelectionsAreNotOffered) {
  std::string parole;
  for (int i = 0; i < 100000; ++i) parole += "parola ";
  struct Caso {
    const char* nome;
    std::string dati;
    std::vector<std::string> opzioni;
    std::string atteso;
  };
  const Caso casi[] = {
      // Cut as every read is: far more than the satellite's word limit, so it says so.
      {"100,000 words", parole, {}, utf8::primi_caratteri(parole, MAX_CARATTERI)},
      {"binary data", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {}, ""},
      {"a terminal", "ls -la", {"--classe", "xterm"}, ""},
      {"an owner that never answers", "mai", {"--muto"}, ""},
  };
  for (const Caso& c : casi) {
    Proprietario p(cartella_.percorso(), c.dati, c.opzioni);
    ASSERT_TRUE(p.pronto()) << c.nome;
    EXPECT_EQ(leggi(), c.atteso) << c.nome;
  }
}

TEST_F(SelezioneX11, OnlyTheFocusedProgramsOwnSelectionIsRead) {
  Proprietario p(cartella_.percorso(), "rimasto altrove");
  ASSERT_TRUE(p.pronto());
  ASSERT_EQ(leggi(), "rimasto altrove");
  // Another client takes PRIMARY while the focus stays: a paste would land where nothing is
  // selected.
  const auto xclip = platform::trova_programma("xclip");
  ASSERT_TRUE(xclip) << "xclip (scripts/install-deps.sh)";
  std::ofstream(cartella_.percorso() / "altro") << "di un altro programma";
  std::vector<std::string> argomenti = {
      "xclip", "-quiet", "-selection", "primary", "-i", (cartella_.percorso() / "altro").string()};
  std::vector<char*> argv;
  for (auto& a : argomenti) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(::posix_spawn(&pid, xclip->c_str(), nullptr, nullptr, argv.data(), environ), 0);
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(test::aspetta_che([&] {
    const Window proprietario = XGetSelectionOwner(d, XA_PRIMARY);
    return proprietario != None && leggi().empty();
  }));

  // The focus on a window of the reading process, as on one of Vocara's own: nothing is read.
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(d, w);
  XSync(d, False);
  ASSERT_TRUE(test::aspetta_che([&] {
    XWindowAttributes a{};
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
  }));
  XSetSelectionOwner(d, XA_PRIMARY, w, CurrentTime);
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  EXPECT_EQ(leggi(), "");
  XCloseDisplay(d);
  ::kill(pid, SIGTERM);
  int stato = 0;
  ::waitpid(pid, &stato, 0);
}

TEST_F(SelezioneX11, TheWatcherReportsOnlyWhileARewriteCanBeOffered) {
  std::mutex blocco;
  std::vector<std::string> visti;
  platform::selezione::Osservatore o([&](const std::string& t) {
    std::scoped_lock l(blocco);
    visti.push_back(t);
  });
  const auto quanti = [&] {
    std::scoped_lock l(blocco);
    return visti.size();
  };
  o.avvia();
  Proprietario primo(cartella_.percorso(), "prima selezione");
  ASSERT_TRUE(primo.pronto());
  // Nothing is read while the interface cannot offer the command.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(quanti(), 0u);
  o.offri(true);
  ASSERT_TRUE(test::aspetta_che([&] { return quanti() == 1; }));
  {
    std::scoped_lock l(blocco);
    EXPECT_EQ(visti.back(), "prima selezione");
  }
  // A new owner is reported without being asked.
  fs::create_directories(cartella_.percorso() / "secondo");
  Proprietario secondo(cartella_.percorso() / "secondo", "seconda selezione");
  ASSERT_TRUE(secondo.pronto());
  ASSERT_TRUE(test::aspetta_che([&] { return quanti() == 2; }));
  {
    std::scoped_lock l(blocco);
    EXPECT_EQ(visti.back(), "seconda selezione");
  }
  // The owner's text grows without a new owner, as a GTK field's does when Shift+Right extends
  // it: the key's release brings the new text.
  std::ofstream(cartella_.percorso() / "secondo" / "dati") << "seconda selezione, estesa";
  ASSERT_TRUE(test::esegui("xdotool", {"key", "shift"}));
  ASSERT_TRUE(test::aspetta_che([&] { return quanti() == 3; }));
  {
    std::scoped_lock l(blocco);
    EXPECT_EQ(visti.back(), "seconda selezione, estesa");
  }
  // One of the reading process's own windows takes the focus, as Vocara's Settings would: the
  // next key's read says nothing, and the selection reported stays (no empty text comes).
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(d, w);
  XSync(d, False);
  ASSERT_TRUE(test::aspetta_che([&] {
    XWindowAttributes a{};
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
  }));
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(test::esegui("xdotool", {"key", "shift"}));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(quanti(), 3u);
  XCloseDisplay(d);
  o.ferma();
}

}  // namespace
}  // namespace vocara::piattaforma::selezione
