// The keyboards read directly: recorded event streams (evemu-record's text format, in
// fixtures/evdev) are written as the kernel's input_event records into pipes, which the reader
// reads as it reads devices. The end of a stream is a keyboard unplugged.

#include "platform/piattaforma/tastiere_evdev.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "comune/cartella_temporanea.h"
#include "comune/registro_chiamate.h"
#include "server_x.h"

namespace vocara::piattaforma {
namespace {

using test::aspetta_che;

std::vector<input_event> leggi_registrazione(const std::string& nome) {
  const char* cartella = std::getenv("VOCARA_TEST_FIXTURES");
  std::ifstream f(std::filesystem::path(cartella ? cartella : "fixtures") / "evdev" / nome);
  std::vector<input_event> eventi;
  for (std::string riga; std::getline(f, riga);) {
    if (!riga.starts_with("E: ")) continue;
    std::istringstream s(riga.substr(3));
    std::string tempo;
    unsigned tipo = 0, codice = 0;
    int valore = 0;
    s >> tempo >> std::hex >> tipo >> codice >> std::dec >> valore;
    input_event e{};
    const auto punto = tempo.find('.');
    e.input_event_sec = std::stol(tempo.substr(0, punto));
    e.input_event_usec = std::stol(tempo.substr(punto + 1));
    e.type = static_cast<std::uint16_t>(tipo);
    e.code = static_cast<std::uint16_t>(codice);
    e.value = valore;
    eventi.push_back(e);
  }
  return eventi;
}

// The reading end of a pipe, read the way the kernel hands out a device's records.
class SorgenteTubo : public Sorgente {
 public:
  explicit SorgenteTubo(int fd) : fd_(fd) {}
  ~SorgenteTubo() override { ::close(fd_); }
  int fd() const override { return fd_; }
  std::string nome() const override { return "tubo " + std::to_string(fd_); }
  bool leggi(const std::function<void(const input_event&)>& evento) override {
    char blocco[sizeof(input_event) * 16];
    while (true) {
      const ssize_t n = ::read(fd_, blocco, sizeof blocco);
      if (n < 0 && errno == EAGAIN) return true;
      if (n <= 0) return false;
      resto_.append(blocco, static_cast<std::size_t>(n));
      while (resto_.size() >= sizeof(input_event)) {
        input_event e;
        std::memcpy(&e, resto_.data(), sizeof e);
        resto_.erase(0, sizeof e);
        evento(e);
      }
    }
  }

 private:
  int fd_;
  std::string resto_;
};

struct Tubo {
  int leggi = -1, scrivi = -1;
  Tubo() {
    int fd[2];
    if (::pipe2(fd, O_CLOEXEC) == 0) leggi = fd[0], scrivi = fd[1];
    ::fcntl(leggi, F_SETFL, O_NONBLOCK);
  }
  ~Tubo() { chiudi(); }
  void manda(const std::vector<input_event>& eventi) const {
    for (const auto& e : eventi) ASSERT_EQ(::write(scrivi, &e, sizeof e), ssize_t(sizeof e));
  }
  void chiudi() {
    if (scrivi >= 0) ::close(scrivi);
    scrivi = -1;
  }
};

class Tastiere : public ::testing::Test {
 protected:
  void avvia(const std::string& combo, std::vector<int> fd) {
    lettore_ =
        std::make_unique<LettoreTastiere>([combo] { return combo; }, registro_.gestore("giu"),
                                          registro_.gestore("su"), registro_.log());
    std::vector<std::unique_ptr<Sorgente>> sorgenti;
    for (int f : fd) sorgenti.push_back(std::make_unique<SorgenteTubo>(f));
    lettore_->avvia(std::move(sorgenti));
  }

  // Until the reader has handled `n` events, a stream that ended counting as one.
  bool elaborati(std::uint64_t n) {
    return aspetta_che([&] { return lettore_->eventi_elaborati() >= n; });
  }

  std::vector<std::string> voci() const { return registro_.voci(); }

  // Fixed keyboard map: the machine's own setting must not decide what the keys are.
  test::VariabileAmbiente mappa_{"XKB_DEFAULT_LAYOUT", "us"};
  test::RegistroChiamate registro_;
  std::unique_ptr<LettoreTastiere> lettore_;
};

using Voci = std::vector<std::string>;

TEST_F(Tastiere, AutoRepeatIsNoNewPressAndEitherKeyUpReleases) {
  Tubo t;
  const auto eventi = leggi_registrazione("shift_super_ripetuti.evemu");
  ASSERT_EQ(eventi.size(), 18u);
  avvia("shift+windows", {t.leggi});
  t.manda(eventi);
  ASSERT_TRUE(elaborati(eventi.size()));
  EXPECT_EQ(voci(), (Voci{"giu", "su"}));
  // Unplugged afterwards, with nothing held: nothing more to say to the handlers.
  t.chiudi();
  ASSERT_TRUE(elaborati(eventi.size() + 1));
  EXPECT_EQ(lettore_->sorgenti_attive(), 0u);
  EXPECT_EQ(voci().size(), 3u);
  EXPECT_NE(voci()[2].find("tastiera scollegata"), std::string::npos) << voci()[2];
}

TEST_F(Tastiere, AKeyboardUnpluggedMidHoldReleasesTheCombination) {
  Tubo t;
  const auto eventi = leggi_registrazione("ctrl_alt_d_scollegata.evemu");
  avvia("ctrl+alt+d", {t.leggi});
  t.manda(eventi);
  ASSERT_TRUE(elaborati(eventi.size()));
  EXPECT_EQ(voci(), (Voci{"giu"}));
  t.chiudi();
  ASSERT_TRUE(elaborati(eventi.size() + 1));
  ASSERT_EQ(voci().size(), 3u);
  EXPECT_EQ(voci()[0], "giu");
  // The keys come up as the keyboard goes, before the log says so.
  EXPECT_EQ(voci()[1], "su");
}

TEST_F(Tastiere, KeysOfTwoDevicesMakeOneCombinationAndEachLetsGoOfItsOwn) {
  Tubo tastiera, pedaliera;
  avvia("shift+f8", {tastiera.leggi, pedaliera.leggi});
  const auto shift = leggi_registrazione("shift_super_ripetuti.evemu");
  tastiera.manda({shift.begin(), shift.begin() + 3});  // Shift down, held
  ASSERT_TRUE(elaborati(3));
  const auto pedale = leggi_registrazione("f8_pedaliera.evemu");
  pedaliera.manda(pedale);
  ASSERT_TRUE(elaborati(3 + pedale.size()));
  EXPECT_EQ(voci(), (Voci{"giu"}));
  pedaliera.chiudi();  // the pedal unplugged while pressed: F8 is no longer held
  ASSERT_TRUE(elaborati(3 + pedale.size() + 1));
  EXPECT_EQ(voci()[1], "su");
  EXPECT_EQ(lettore_->sorgenti_attive(), 1u);
  // Shift still held on the keyboard comes up later without a second release.
  tastiera.manda({shift[13], shift[14]});
  ASSERT_TRUE(elaborati(3 + pedale.size() + 1 + 2));
  EXPECT_EQ(registro_.conta("su"), 1);
}

TEST_F(Tastiere, LettersFollowTheKeyboardMap) {
  struct Caso {
    const char* mappa;
    const char* combo;
    Voci attese;
  };
  // The key in Q's place types A on a French keyboard.
  const std::vector<Caso> casi = {
      {"fr", "ctrl+a", {"giu", "su"}},
      {"us", "ctrl+q", {"giu", "su"}},
      {"us", "ctrl+a", {}},
  };
  const auto eventi = leggi_registrazione("ctrl_q.evemu");
  for (const auto& c : casi) {
    SCOPED_TRACE(std::string(c.mappa) + " " + c.combo);
    test::VariabileAmbiente mappa("XKB_DEFAULT_LAYOUT", c.mappa);
    registro_.svuota();
    Tubo t;
    avvia(c.combo, {t.leggi});
    t.manda(eventi);
    ASSERT_TRUE(elaborati(eventi.size()));
    EXPECT_EQ(voci(), c.attese);
    lettore_.reset();
  }
}

TEST(TastiereDispositivi, AFolderWithoutKeyboardsSaysSo) {
  test::CartellaTemporanea cartella;
  test::scrivi_file(cartella / "event0", "non un dispositivo");
  std::vector<std::string> righe;
  LettoreTastiere l([] { return std::string("f8"); }, nullptr, nullptr,
                    [&](const std::string& r) { righe.push_back(r); });
  l.avvia(cartella.percorso().string());
  ASSERT_EQ(righe.size(), 1u);
  EXPECT_NE(righe[0].find("nessuna tastiera trovata"), std::string::npos) << righe[0];
  EXPECT_EQ(l.sorgenti_attive(), 0u);
}

}  // namespace
}  // namespace vocara::piattaforma
