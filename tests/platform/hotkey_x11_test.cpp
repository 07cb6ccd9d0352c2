// The global listener on a real X server: xdotool holds and releases keys through XTest, exactly
// as the server reports a keyboard, and the test counts the handler calls.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/hotkey.h"
#include "platform/piattaforma/ascolto_tasti.h"
#include "server_x.h"

namespace vocara::piattaforma {
namespace {

using namespace std::chrono_literals;
using test::aspetta_che;
using test::esegui;

class Chiamate {
 public:
  void pressione() { aggiungi('P'); }
  void rilascio() { aggiungi('R'); }
  std::string sequenza() const {
    std::scoped_lock l(blocco_);
    return sequenza_;
  }
  void imposta_combo(std::string c) {
    std::scoped_lock l(blocco_);
    combo_ = std::move(c);
  }
  std::string combo() const {
    std::scoped_lock l(blocco_);
    return combo_;
  }

 private:
  void aggiungi(char c) {
    std::scoped_lock l(blocco_);
    sequenza_ += c;
  }
  mutable std::mutex blocco_;
  std::string sequenza_;
  std::string combo_;
};

class AscoltoX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.disponibile()) << "no X display: Xvfb is missing and DISPLAY is not set";
    ASSERT_TRUE(platform::trova_programma("xdotool")) << "xdotool is missing";
  }

  void TearDown() override {
    // A key left down by a failed check would stay down for whoever uses the display next.
    for (const auto& t : giu_) esegui("xdotool", {"keyup", t});
  }

  void avvia(const std::string& combo) {
    chiamate_.imposta_combo(combo);
    ascolto_ = std::make_unique<AscoltoTastiX11>([this] { return chiamate_.combo(); },
                                                 [this] { chiamate_.pressione(); },
                                                 [this] { chiamate_.rilascio(); });
    ascolto_->avvia();
    ASSERT_TRUE(ascolto_->in_ascolto());
  }

  void giu(const std::string& tasto) {
    giu_.insert(tasto);
    ASSERT_TRUE(esegui("xdotool", {"keydown", tasto}))
        << "xdotool keydown " << tasto << " on " << display();
  }
  void su(const std::string& tasto) {
    ASSERT_TRUE(esegui("xdotool", {"keyup", tasto}))
        << "xdotool keyup " << tasto << " on " << display();
    giu_.erase(tasto);
  }
  static std::string display() {
    const char* d = std::getenv("DISPLAY");
    return d ? d : "(no display)";
  }

  // Returns once the listener has handled every key event sent before: a key outside every
  // combination of these tests goes down and up, and the listener's count passes it.
  void barriera() {
    const auto prima = ascolto_->eventi_elaborati();
    giu("F12");
    su("F12");
    ASSERT_TRUE(aspetta_che([&] { return ascolto_->eventi_elaborati() >= prima + 2; }))
        << "the listener stopped handling key events (listening: " << ascolto_->in_ascolto()
        << ", events: " << ascolto_->eventi_elaborati() << ", display " << display() << ")";
  }

  bool aspetta_sequenza(const std::string& attesa) {
    return aspetta_che([&] { return chiamate_.sequenza() == attesa; });
  }

  test::ServerX server_;
  Chiamate chiamate_;
  std::unique_ptr<AscoltoTastiX11> ascolto_;
  std::set<std::string> giu_;
};

TEST_F(AscoltoX11, ShiftWindowsFiresAtTheSecondKeyAndEndsAtTheFirstRelease) {
  avvia("shift+windows");
  giu("shift");
  barriera();
  EXPECT_EQ(chiamate_.sequenza(), "");
  giu("super");
  EXPECT_TRUE(aspetta_sequenza("P")) << chiamate_.sequenza();
  su("shift");
  EXPECT_TRUE(aspetta_sequenza("PR")) << chiamate_.sequenza();
  su("super");
  barriera();
  EXPECT_EQ(chiamate_.sequenza(), "PR");

  // The other way round: Windows first, and Windows is the first key let go.
  giu("super");
  giu("shift");
  EXPECT_TRUE(aspetta_sequenza("PRP")) << chiamate_.sequenza();
  su("super");
  EXPECT_TRUE(aspetta_sequenza("PRPR")) << chiamate_.sequenza();
  su("shift");
  barriera();
  EXPECT_EQ(chiamate_.sequenza(), "PRPR");
}

TEST_F(AscoltoX11, ExtraKeysHeldStillCount) {
  avvia("ctrl+alt+d");
  giu("shift");  // not part of the combination
  giu("ctrl");
  giu("alt");
  barriera();
  EXPECT_EQ(chiamate_.sequenza(), "");
  giu("d");
  EXPECT_TRUE(aspetta_sequenza("P")) << chiamate_.sequenza();
  su("shift");
  giu("F9");
  su("F9");
  barriera();
  EXPECT_EQ(chiamate_.sequenza(), "P");
  su("d");
  EXPECT_TRUE(aspetta_sequenza("PR")) << chiamate_.sequenza();
  su("alt");
  su("ctrl");
  barriera();
  EXPECT_EQ(chiamate_.sequenza(), "PR");
}

TEST_F(AscoltoX11, AltGrSatisfiesAlt) {
  // The server's default keyboard map carries AltGr as ISO_Level3_Shift; a German map puts it on
  // the right Alt key. Either way the listener sees the symbol.
  avvia("alt+windows");
  giu("ISO_Level3_Shift");
  giu("super");
  EXPECT_TRUE(aspetta_sequenza("P")) << chiamate_.sequenza();
  su("ISO_Level3_Shift");
  EXPECT_TRUE(aspetta_sequenza("PR")) << chiamate_.sequenza();
  su("super");
  barriera();
  EXPECT_EQ(chiamate_.sequenza(), "PR");
}

TEST_F(AscoltoX11, ANewCombinationTakesEffectAtTheNextKey) {
  avvia("f8");
  giu("F9");
  su("F9");
  barriera();
  EXPECT_EQ(chiamate_.sequenza(), "");
  chiamate_.imposta_combo("f9");
  giu("F9");
  EXPECT_TRUE(aspetta_sequenza("P")) << chiamate_.sequenza();
  su("F9");
  EXPECT_TRUE(aspetta_sequenza("PR")) << chiamate_.sequenza();
  giu("F8");
  su("F8");
  barriera();
  EXPECT_EQ(chiamate_.sequenza(), "PR");
}

TEST_F(AscoltoX11, AnUnsupportedNameNeverFires) {
  avvia("shift+hyper");
  giu("shift");
  giu("super");
  giu("ctrl");
  giu("alt");
  su("alt");
  su("ctrl");
  su("super");
  su("shift");
  barriera();
  EXPECT_EQ(chiamate_.sequenza(), "");
}

TEST_F(AscoltoX11, AKeyHeldForTwoSecondsFiresOncePressAndOnceRelease) {
  ASSERT_TRUE(esegui("xset", {"r", "on"}));
  ASSERT_TRUE(esegui("xset", {"r", "rate", "200", "30"}));
  avvia("f8");
  const auto prima = ascolto_->eventi_elaborati();
  giu("F8");
  EXPECT_TRUE(aspetta_sequenza("P")) << chiamate_.sequenza();
  // Xvfb does not repeat the keys XTest holds, so the repeats come the way a keyboard with its own
  // auto-repeat, or a remote-desktop client, delivers them: further presses of the key already
  // down, about 30 a second.
  int ripetizioni = 0;
  const auto fine = std::chrono::steady_clock::now() + 2s;
  while (std::chrono::steady_clock::now() < fine) {
    giu("F8");
    ++ripetizioni;
    std::this_thread::sleep_for(30ms);
  }
  su("F8");
  EXPECT_TRUE(aspetta_sequenza("PR")) << chiamate_.sequenza();
  barriera();
  // Every repeat reached the listener, and none of them made a call.
  EXPECT_GE(ascolto_->eventi_elaborati(), prima + 2 + static_cast<std::uint64_t>(ripetizioni));
  EXPECT_EQ(chiamate_.sequenza(), "PR");
}

TEST_F(AscoltoX11, TheDisplayGoingAwayOnlyStopsTheListener) {
  ASSERT_TRUE(server_.privato()) << "needs a server of its own to end";
  avvia("f8");
  server_.ferma();
  EXPECT_TRUE(aspetta_che([&] { return !ascolto_->in_ascolto(); }));
  ascolto_.reset();  // the thread ends and is joined
  EXPECT_EQ(chiamate_.sequenza(), "");
}

TEST_F(AscoltoX11, TheProgramsWatcherHearsTheCombinationAndStopsWhenDestroyed) {
  std::atomic<int> pressioni{0}, rilasci{0};
  {
    platform::SorvegliaCombo sorveglia([] { return std::string("Ctrl + F9"); },
                                       [&] { ++pressioni; }, [&] { ++rilasci; });
    sorveglia.avvia();
    giu("ctrl");
    giu("F9");
    EXPECT_TRUE(aspetta_che([&] { return pressioni == 1; }));
    su("F9");
    EXPECT_TRUE(aspetta_che([&] { return rilasci == 1; }));
    su("ctrl");
  }
  EXPECT_EQ(pressioni, 1);
  EXPECT_EQ(rilasci, 1);
}

}  // namespace
}  // namespace vocara::piattaforma
