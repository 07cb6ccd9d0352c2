// A real paste on an X server: xclip takes the text, xdotool (or the XTest controller) sends
// Ctrl+V, and a small window that has the focus asks the clipboard's owner for the text the way
// every X program does when it gets Ctrl+V.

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

TEST_F(IncollaX11, XclipAndXdotoolPasteTheTextIntoTheFocusedWindow) {
  ASSERT_TRUE(platform::trova_programma("xdotool")) << "xdotool is missing";
  ASSERT_TRUE(scrivi_testo(TESTO, MetodoIncolla::tasti_x11));
  EXPECT_TRUE(aspetta_che([&] { return bersaglio_->incollato() == TESTO; }))
      << "arrived: '" << bersaglio_->incollato() << "'";
  EXPECT_EQ(bersaglio_->tasti_con_ctrl(), "v");
}

TEST_F(IncollaX11, WithoutXdotoolTheKeyboardControllerPastes) {
  // Only xclip on PATH.
  test::CartellaTemporanea c;
  std::filesystem::create_symlink(*platform::trova_programma("xclip"), c / "xclip");
  test::VariabileAmbiente path("PATH", c.percorso().c_str());
  ASSERT_TRUE(scrivi_testo(TESTO, MetodoIncolla::tasti_x11));
  EXPECT_TRUE(aspetta_che([&] { return bersaglio_->incollato() == TESTO; }))
      << "arrived: '" << bersaglio_->incollato() << "'";
}

TEST_F(IncollaX11, UndoSendsCtrlZAndLeavesTheClipboardAlone) {
  ASSERT_TRUE(copia_appunti(TESTO, MetodoIncolla::tasti_x11));
  ASSERT_TRUE(annulla(MetodoIncolla::tasti_x11));
  EXPECT_TRUE(aspetta_che([&] { return bersaglio_->tasti_con_ctrl() == "z"; }))
      << bersaglio_->tasti_con_ctrl();
  // And the text is still there for the next paste.
  ASSERT_TRUE(ctrl_piu_tasto_xtest(XK_v));
  EXPECT_TRUE(aspetta_che([&] { return bersaglio_->incollato() == TESTO; }))
      << "arrived: '" << bersaglio_->incollato() << "'";
}

}  // namespace
}  // namespace vocara::piattaforma
