// The control command and the meeting point of every trigger: `vocara --ptt` through a real Unix
// socket to a server in this process, the checks on whose socket it is, and the strict alternation
// of press and release whatever trigger they come from.

#include "platform/piattaforma/comando_ptt.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "comune/cartella_temporanea.h"
#include "comune/registro_chiamate.h"
#include "platform/piattaforma/attivazione.h"
#include "server_x.h"

namespace vocara::piattaforma {
namespace {

using namespace std::chrono_literals;
using platform::EsitoPtt;
using test::aspetta_che;

using Voci = std::vector<std::string>;

TEST(Attivazione, PressAndReleaseAlternateWhicheverTriggerTheyComeFrom) {
  test::RegistroChiamate r;
  Attivazione a(r.gestore("giu"), r.gestore("su"));
  a.premi("portale");
  a.premi("evdev");  // the same keys heard by a second trigger
  a.premi("--ptt");  // a desktop that repeats its shortcut
  EXPECT_TRUE(a.premuta());
  a.rilascia("evdev");
  a.rilascia("portale");
  a.rilascia("--ptt");
  EXPECT_FALSE(a.premuta());
  a.alterna("--ptt");
  a.alterna("--ptt");
  a.rilascia("--ptt");
  EXPECT_EQ(r.voci(), (Voci{"giu", "su", "giu", "su"}));
}

TEST(Attivazione, AHoldNeverReleasedEndsAtTheLongestRecording) {
  test::RegistroChiamate r;
  Attivazione a(r.gestore("giu"), r.gestore("su"), 50ms);
  a.premi("--ptt");
  // The clock's thread calls the release handler just after the hold is over: wait for the call.
  ASSERT_TRUE(aspetta_che([&] { return r.conta("su") == 1; }));
  EXPECT_FALSE(a.premuta());
  EXPECT_EQ(r.voci(), (Voci{"giu", "su"}));
  // The late release of the desktop finds nothing to release; the next press is a new dictation.
  a.rilascia("--ptt");
  a.premi("--ptt");
  a.rilascia("--ptt");
  EXPECT_EQ(r.voci(), (Voci{"giu", "su", "giu", "su"}));
}

TEST(Attivazione, AReleaseInTimeStopsTheClock) {
  test::RegistroChiamate r;
  {
    Attivazione a(r.gestore("giu"), r.gestore("su"), 200ms);
    a.premi("--ptt");
    a.rilascia("--ptt");
    a.premi("--ptt");  // a new hold gets a whole new time
    a.rilascia("--ptt");
  }
  EXPECT_EQ(r.voci(), (Voci{"giu", "su", "giu", "su"}));
}

TEST(Attivazione, AFailingHandlerLeavesTheNextPressWorking) {
  test::RegistroChiamate r;
  int volte = 0;
  Attivazione a(
      [&] {
        if (++volte == 1) throw std::runtime_error("microfono occupato");
      },
      r.gestore("su"));
  a.premi("x11");
  a.rilascia("x11");
  a.premi("x11");
  EXPECT_EQ(volte, 2);
  EXPECT_EQ(r.voci(), (Voci{"su"}));
}

class Comando : public ::testing::Test {
 protected:
  Comando() : socket_(cartella_ / "vocara_comando.sock") {
    std::filesystem::permissions(cartella_.percorso(), std::filesystem::perms::owner_all);
  }

  std::unique_ptr<ServerComando> server(Attivazione& a) {
    auto s = std::make_unique<ServerComando>(
        socket_,
        [&a](AzionePtt azione) {
          if (azione == AzionePtt::premi) a.premi("--ptt");
          if (azione == AzionePtt::rilascia) a.rilascia("--ptt");
          if (azione == AzionePtt::alterna) a.alterna("--ptt");
        },
        log_.log());
    return s;
  }

  std::vector<std::string> log() const { return log_.voci(); }

  test::CartellaTemporanea cartella_;
  std::filesystem::path socket_;
  test::RegistroChiamate log_;
};

TEST_F(Comando, PressReleaseAndToggleReachTheRunningCopy) {
  test::RegistroChiamate r;
  Attivazione a(r.gestore("giu"), r.gestore("su"));
  auto s = server(a);
  ASSERT_TRUE(s->avvia());
  struct stat st {};
  ASSERT_EQ(::lstat(socket_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_EQ(invia_comando(socket_, "press"), EsitoPtt::eseguito);
  EXPECT_EQ(invia_comando(socket_, "press"), EsitoPtt::eseguito);
  EXPECT_EQ(invia_comando(socket_, "release"), EsitoPtt::eseguito);
  EXPECT_EQ(invia_comando(socket_, "toggle"), EsitoPtt::eseguito);
  EXPECT_TRUE(a.premuta());
  EXPECT_EQ(invia_comando(socket_, "toggle"), EsitoPtt::eseguito);
  // The answer comes once the handlers ran: nothing to wait for.
  EXPECT_EQ(r.voci(), (Voci{"giu", "su", "giu", "su"}));
  EXPECT_EQ(invia_comando(socket_, "hold"), EsitoPtt::sconosciuto);

  s.reset();
  EXPECT_FALSE(std::filesystem::exists(socket_)) << "the socket is removed when the copy ends";
  EXPECT_EQ(invia_comando(socket_, "press"), EsitoPtt::nessuna_copia);
}

TEST_F(Comando, ALeftoverSocketMeansNoCopyAndIsReplacedByTheNextCopy) {
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, socket_.c_str(), sizeof a.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::chmod(socket_.c_str(), 0600);
    ::close(fd);  // a copy that crashed
  }
  EXPECT_EQ(invia_comando(socket_, "press"), EsitoPtt::nessuna_copia);
  test::RegistroChiamate r;
  Attivazione a(r.gestore("giu"), r.gestore("su"));
  auto s = server(a);
  ASSERT_TRUE(s->avvia());
  EXPECT_EQ(invia_comando(socket_, "press"), EsitoPtt::eseguito);
  EXPECT_EQ(r.voci(), (Voci{"giu"}));
}

TEST_F(Comando, ASocketOthersCouldUseIsRefused) {
  test::RegistroChiamate r;
  Attivazione a(r.gestore("giu"), r.gestore("su"));
  auto s = server(a);
  ASSERT_TRUE(s->avvia());
  struct Caso {
    const char* descrizione;
    std::filesystem::perms socket, cartella;
  };
  using P = std::filesystem::perms;
  const std::vector<Caso> casi = {
      {"socket open to everyone", P::owner_read | P::owner_write | P::others_read | P::others_write,
       P::owner_all},
      {"socket open to the group", P::owner_read | P::owner_write | P::group_write, P::owner_all},
      {"a folder where others can swap the socket", P::owner_read | P::owner_write,
       P::owner_all | P::others_all},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.descrizione);
    std::filesystem::permissions(socket_, c.socket);
    std::filesystem::permissions(cartella_.percorso(), c.cartella);
    EXPECT_EQ(verifica_socket(socket_, ::geteuid()), StatoSocket::non_sicuro);
    EXPECT_EQ(invia_comando(socket_, "press"), EsitoPtt::socket_non_sicuro);
  }
  // The temporary folder is open to all but sticky: nobody can replace another's file there.
  std::filesystem::permissions(socket_, P::owner_read | P::owner_write);
  std::filesystem::permissions(cartella_.percorso(), P::owner_all | P::others_all | P::sticky_bit);
  EXPECT_EQ(invia_comando(socket_, "press"), EsitoPtt::eseguito);
  EXPECT_EQ(r.voci(), (Voci{"giu"}));
}

TEST_F(Comando, ASocketOfAnotherUserIsNeitherUsedNorReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a socket to another user";
  constexpr uid_t ALTRO = 65534;
  test::RegistroChiamate r;
  Attivazione a(r.gestore("giu"), r.gestore("su"));
  {
    auto s = server(a);
    ASSERT_TRUE(s->avvia());
    ASSERT_EQ(::chown(socket_.c_str(), ALTRO, ALTRO), 0);
    EXPECT_EQ(invia_comando(socket_, "press"), EsitoPtt::socket_non_sicuro);
  }
  // The copy that ends leaves the other user's socket where it is, and the next copy will not
  // take it over either.
  ASSERT_TRUE(std::filesystem::exists(socket_));
  auto s = server(a);
  EXPECT_FALSE(s->avvia());
  EXPECT_TRUE(std::filesystem::exists(socket_));
  const auto righe = log();
  ASSERT_EQ(righe.size(), 1u);
  EXPECT_NE(righe[0].find("appartiene a un altro utente"), std::string::npos) << righe[0];
  EXPECT_TRUE(r.voci().empty());
}

TEST_F(Comando, TheServerAnswersNoPeerOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can connect as another user";
  test::RegistroChiamate r;
  Attivazione a(r.gestore("giu"), r.gestore("su"));
  auto s = server(a);
  ASSERT_TRUE(s->avvia());
  // The other user needs to reach the socket at all: an open folder and socket, as a mistake or an
  // attack could leave them.
  ::chmod(cartella_.percorso().c_str(), 0755);
  ::chmod(socket_.c_str(), 0666);
  const pid_t figlio = ::fork();
  ASSERT_GE(figlio, 0);
  if (figlio == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un ind{};
    ind.sun_family = AF_UNIX;
    std::strncpy(ind.sun_path, socket_.c_str(), sizeof ind.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&ind), sizeof ind) != 0) ::_exit(11);
    // The server may have closed already: a failed write is one more way of saying no.
    ::send(fd, "press\n", 6, MSG_NOSIGNAL);
    char risposta[8];
    // Closed without a word (a reset, since the command was left unread).
    ::_exit(::read(fd, risposta, sizeof risposta) <= 0 ? 0 : 13);
  }
  int stato = 0;
  ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
  ASSERT_TRUE(WIFEXITED(stato));
  EXPECT_EQ(WEXITSTATUS(stato), 0);
  EXPECT_TRUE(r.voci().empty());
  ASSERT_TRUE(aspetta_che([&] { return !log().empty(); }));
  EXPECT_NE(log()[0].find("Comando rifiutato: viene dall'utente 65534"), std::string::npos);
}

// Once, the server took one connection at a time and gave each a second to speak: a dozen idle
// connections held by a process of the same user kept a press waiting past the client's patience.
TEST_F(Comando, IdleConnectionsNeverHoldUpTheNextCommand) {
  for (const int inattive : {12, 40}) {  // fewer and more than the server waits for side by side
    SCOPED_TRACE(inattive);
    test::RegistroChiamate r;
    Attivazione a(r.gestore("giu"), r.gestore("su"));
    auto s = server(a);
    ASSERT_TRUE(s->avvia());
    std::vector<int> aperte;
    for (int i = 0; i < inattive; ++i) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un ind{};
      ind.sun_family = AF_UNIX;
      std::strncpy(ind.sun_path, socket_.c_str(), sizeof ind.sun_path - 1);
      ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&ind), sizeof ind), 0);
      aperte.push_back(fd);
    }
    EXPECT_EQ(invia_comando(socket_, "press"), EsitoPtt::eseguito);
    EXPECT_EQ(invia_comando(socket_, "release"), EsitoPtt::eseguito);
    EXPECT_EQ(r.voci(), (Voci{"giu", "su"}));
    for (const int fd : aperte) ::close(fd);
  }
}

TEST_F(Comando, NoSocketAtAllMeansNoCopy) {
  EXPECT_EQ(invia_comando(socket_, "press"), EsitoPtt::nessuna_copia);
  EXPECT_EQ(invia_comando(socket_, "release"), EsitoPtt::nessuna_copia);
  EXPECT_EQ(invia_comando(socket_, "toggle"), EsitoPtt::nessuna_copia);
}

TEST(ComandoPtt, TheSocketSitsNextToTheInstanceLock) {
  test::CartellaTemporanea cartella;
  test::VariabileAmbiente runtime("XDG_RUNTIME_DIR", cartella.percorso().c_str());
  EXPECT_EQ(percorso_socket_comando(), cartella / "vocara_comando.sock");
}

}  // namespace
}  // namespace vocara::piattaforma
