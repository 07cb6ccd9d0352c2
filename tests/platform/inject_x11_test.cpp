// A real paste on an X server: the program holds the clipboard (or, as the fallback, xclip takes
// the text) and sends Ctrl+V through XTest, and a small window that has the focus asks the
// clipboard's owner for the text the way every X program does when it gets Ctrl+V.

#include <gtest/gtest.h>
// After GoogleTest: Xlib's None and Bool macros would break its templates.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "comune/cartella_temporanea.h"
#include "platform/piattaforma/appunti_x11.h"
#include "platform/piattaforma/comandi.h"
#include "platform/piattaforma/inject_linux.h"
#include "server_x.h"

namespace vocara::piattaforma {
namespace {

using namespace std::chrono_literals;
using test::aspetta_che;

// A focused top-level window that pastes on Ctrl+V and notes every Ctrl+key it receives.
class FinestraBersaglio {
 public:
  FinestraBersaglio() : sveglia_(::eventfd(0, EFD_CLOEXEC)) {
    filo_ = std::thread([this] { ciclo(); });
  }
  ~FinestraBersaglio() {
    const std::uint64_t uno = 1;
    [[maybe_unused]] auto n = ::write(sveglia_, &uno, sizeof uno);
    filo_.join();
    ::close(sveglia_);
  }

  bool pronta() const { return pronta_; }
  std::string incollato() const {
    std::scoped_lock l(blocco_);
    return incollato_;
  }
  std::string tasti_con_ctrl() const {
    std::scoped_lock l(blocco_);
    return tasti_con_ctrl_;
  }

 private:
  void ciclo() {
    XInitThreads();
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 300, 200, 0, 0, 0);
    XSelectInput(d, w, KeyPressMask | StructureNotifyMask);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom proprieta = XInternAtom(d, "VOCARA_INCOLLATO", False);
    XMapRaised(d, w);
    XFlush(d);
    while (true) {
      while (XPending(d) > 0) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == MapNotify) {
          XSetInputFocus(d, w, RevertToParent, CurrentTime);
          XSync(d, False);
          pronta_ = true;
        } else if (ev.type == KeyPress && (ev.xkey.state & ControlMask)) {
          const KeySym simbolo = XLookupKeysym(&ev.xkey, 0);
          {
            std::scoped_lock l(blocco_);
            if (ev.xkey.state & ShiftMask) tasti_con_ctrl_ += "shift+";
            tasti_con_ctrl_ += XKeysymToString(simbolo) ? XKeysymToString(simbolo) : "?";
          }
          if (simbolo == XK_v) XConvertSelection(d, clipboard, utf8, proprieta, w, ev.xkey.time);
        } else if (ev.type == SelectionNotify && ev.xselection.property != None) {
          Atom tipo;
          int formato;
          unsigned long n, resto;
          unsigned char* dati = nullptr;
          if (XGetWindowProperty(d, w, proprieta, 0, 1 << 20, True, AnyPropertyType, &tipo,
                                 &formato, &n, &resto, &dati) == Success &&
              dati) {
            std::scoped_lock l(blocco_);
            incollato_.append(reinterpret_cast<char*>(dati), n);
          }
          if (dati) XFree(dati);
        }
      }
      pollfd attese[2] = {{ConnectionNumber(d), POLLIN, 0}, {sveglia_, POLLIN, 0}};
      ::poll(attese, 2, 1000);
      if (attese[1].revents & POLLIN) break;
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
  }

  int sveglia_;
  std::thread filo_;
  std::atomic<bool> pronta_{false};
  mutable std::mutex blocco_;
  std::string incollato_;
  std::string tasti_con_ctrl_;
};

class IncollaX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.disponibile()) << "no X display: Xvfb is missing and DISPLAY is not set";
    ASSERT_TRUE(platform::trova_programma("xclip")) << "xclip is missing";
    bersaglio_ = std::make_unique<FinestraBersaglio>();
    ASSERT_TRUE(aspetta_che([&] { return bersaglio_->pronta(); }))
        << "the target window never mapped";
  }

  test::ServerX server_;
  std::unique_ptr<FinestraBersaglio> bersaglio_;
};

const std::string TESTO = "Perché «già» così: naïve ☕ 東京 — ½ € ß";

// What the clipboard's owner gives for `target`, read the way xclip reads it.
std::string leggi_appunti(const std::string& target) {
  const auto xclip = platform::trova_programma("xclip");
  if (!xclip) return "(no xclip)";
  return esegui_con_limite(*xclip, {"-selection", "clipboard", "-o", "-t", target}, 10s, true)
      .uscita;
}

TEST_F(IncollaX11, TheProgramHoldsTheClipboardAndPastesWithoutAnyTool) {
  {
    // No clipboard or key tool on PATH.
    test::CartellaTemporanea vuota;
    test::VariabileAmbiente path("PATH", vuota.percorso().c_str());
    ASSERT_EQ(scrivi_testo(TESTO, MetodoIncolla::tasti_x11), EsitoScrittura::incollato);
  }
  EXPECT_TRUE(aspetta_che([&] { return bersaglio_->incollato() == TESTO; }))
      << "arrived: '" << bersaglio_->incollato() << "'";
  EXPECT_EQ(bersaglio_->tasti_con_ctrl(), "v");
  // Every program can read it, in every form it may ask for.
  EXPECT_EQ(leggi_appunti("UTF8_STRING"), TESTO);
  EXPECT_EQ(leggi_appunti("STRING"), in_latin1(TESTO));
  const std::string obiettivi = leggi_appunti("TARGETS");
  for (const char* t : {"UTF8_STRING", "STRING", "TARGETS", "text/plain;charset=utf-8"}) {
    EXPECT_NE(obiettivi.find(t), std::string::npos) << t << " in " << obiettivi;
  }
  // Another program takes the clipboard; the next paste takes it back.
  ASSERT_TRUE(test::esegui("sh", {"-c", "printf altro | xclip -selection clipboard"}));
  EXPECT_TRUE(aspetta_che([&] { return leggi_appunti("UTF8_STRING") == "altro"; }));
  ASSERT_EQ(scrivi_testo("di nuovo", MetodoIncolla::tasti_x11), EsitoScrittura::incollato);
  EXPECT_TRUE(aspetta_che([&] { return bersaglio_->incollato() == TESTO + "di nuovo"; }))
      << "arrived: '" << bersaglio_->incollato() << "'";
}

// A text larger than one property would need the incremental transfer, which xclip does.
TEST_F(IncollaX11, ATextTooLargeForOnePropertyGoesToTheClipboardToolWhole) {
  const std::size_t massimo = AppuntiX11::istanza().massimo_byte();
  ASSERT_GT(massimo, 0u);
  const std::string grande(massimo + 1, 'a');
  EXPECT_FALSE(AppuntiX11::istanza().copia(grande));
  ASSERT_TRUE(copia_appunti(grande, MetodoIncolla::tasti_x11));
  EXPECT_TRUE(aspetta_che([&] { return leggi_appunti("UTF8_STRING") == grande; }));
  // The text that fits one property is served by the program again.
  ASSERT_TRUE(copia_appunti(TESTO, MetodoIncolla::tasti_x11));
  EXPECT_EQ(leggi_appunti("UTF8_STRING"), TESTO);
}

TEST(Latin1, CharactersLatin1LacksBecomeQuestionMarks) {
  EXPECT_EQ(in_latin1("naïve € ß"), "na\xEFve ? \xDF");
  EXPECT_EQ(in_latin1("東京"), "??");
}

// Once, the paste waited a blind 120 ms for the user to let go of the hotkey: with a key still
// held, Ctrl+V became another shortcut.
TEST_F(IncollaX11, ThePasteIsAPlainCtrlVWhileTheHotkeyIsStillHeld) {
  for (const bool rilascia : {true, false}) {
    SCOPED_TRACE(rilascia ? "Shift released during the wait" : "Shift held past the wait");
    ASSERT_TRUE(test::esegui("xdotool", {"keydown", "shift"}));
    std::thread incolla(
        [] { EXPECT_EQ(scrivi_testo("x", MetodoIncolla::tasti_x11), EsitoScrittura::incollato); });
    if (rilascia) {
      std::this_thread::sleep_for(100ms);
      ASSERT_TRUE(test::esegui("xdotool", {"keyup", "shift"}));
    }
    incolla.join();
    EXPECT_TRUE(aspetta_che([&] { return bersaglio_->tasti_con_ctrl().ends_with("v"); }));
    // Whenever it went out, Shift was not part of it.
    EXPECT_EQ(bersaglio_->tasti_con_ctrl().find("shift"), std::string::npos)
        << bersaglio_->tasti_con_ctrl();
    ASSERT_TRUE(test::esegui("xdotool", {"keyup", "shift"}));
  }
}

TEST_F(IncollaX11, WithTheClipboardToolTheTextArrivesToo) {
  // Only xclip on PATH.
  test::CartellaTemporanea c;
  std::filesystem::create_symlink(*platform::trova_programma("xclip"), c / "xclip");
  test::VariabileAmbiente path("PATH", c.percorso().c_str());
  ASSERT_EQ(scrivi_testo_con_strumenti(TESTO, MetodoIncolla::tasti_x11), EsitoScrittura::incollato);
  EXPECT_TRUE(aspetta_che([&] { return bersaglio_->incollato() == TESTO; }))
      << "arrived: '" << bersaglio_->incollato() << "'";
}

TEST_F(IncollaX11, UndoSendsCtrlZAndLeavesTheClipboardAlone) {
  ASSERT_TRUE(copia_appunti(TESTO, MetodoIncolla::tasti_x11));
  ASSERT_TRUE(annulla(MetodoIncolla::tasti_x11));
  EXPECT_TRUE(aspetta_che([&] { return bersaglio_->tasti_con_ctrl() == "z"; }))
      << bersaglio_->tasti_con_ctrl();
  // And the text is still there for the next paste.
  ASSERT_TRUE(incolla_x11());
  EXPECT_TRUE(aspetta_che([&] { return bersaglio_->incollato() == TESTO; }))
      << "arrived: '" << bersaglio_->incollato() << "'";
}

}  // namespace
}  // namespace vocara::piattaforma
