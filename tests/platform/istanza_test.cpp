#include "platform/istanza.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "comune/cartella_temporanea.h"
#include "platform/istanza.h"
#include "platform/piattaforma/linux.h"

namespace vocara::piattaforma {
namespace {

using test::CartellaTemporanea;
using test::VariabileAmbiente;

// Once, without XDG_RUNTIME_DIR the lock went to the shared temporary folder, where another user
// could hold it or plant a link in its place.
TEST(Istanza, LockFileLivesOnlyWhereNobodyElseCanWrite) {
  CartellaTemporanea c;
  std::filesystem::create_directories(c / "run");
  std::filesystem::create_directories(c / "condivisa");
  ::chmod((c / "run").c_str(), 0700);
  ::chmod((c / "condivisa").c_str(), 01777);
  VariabileAmbiente config("XDG_CONFIG_HOME", (c / "config").c_str());
  VariabileAmbiente tmp("TMPDIR", (c / "condivisa").c_str());
  const auto nei_dati = c / "config/Vocara/vocara_istanza.lock";
  struct Caso {
    const char* runtime;
    std::filesystem::path atteso;
  };
  const std::string run = (c / "run").string(), condivisa = (c / "condivisa").string();
  const Caso casi[] = {
      {run.c_str(), c / "run/vocara_istanza.lock"},
      {condivisa.c_str(), nei_dati},
      {"", nei_dati},
      {nullptr, nei_dati},
      {"/cartella-che-non-esiste", nei_dati},
  };
  for (const auto& caso : casi) {
    VariabileAmbiente runtime("XDG_RUNTIME_DIR", caso.runtime);
    EXPECT_EQ(percorso_blocco_istanza(), caso.atteso) << (caso.runtime ? caso.runtime : "(unset)");
  }
}

TEST(Istanza, FirstCopyHoldsTheLockAndWritesItsProcessId) {
  CartellaTemporanea c;
  test::scrivi_file(c / "vocara_istanza.lock", "99999999 vecchio contenuto");
  ASSERT_FALSE(prendi_blocco_istanza(c / "vocara_istanza.lock"));
  EXPECT_EQ(test::leggi_file(c / "vocara_istanza.lock"), std::to_string(::getpid()));

  // Another process sees the copy that is running.
  const pid_t figlio = ::fork();
  if (figlio == 0) _exit(prendi_blocco_istanza(c / "vocara_istanza.lock") ? 7 : 0);
  int stato = 0;
  ::waitpid(figlio, &stato, 0);
  EXPECT_EQ(WEXITSTATUS(stato), 7);
  // The refused start leaves the running copy's id where it was.
  EXPECT_EQ(test::leggi_file(c / "vocara_istanza.lock"), std::to_string(::getpid()));
}

// Once, a lock that could not be created made Vocara say it was already running.
TEST(Istanza, ALockThatCannotBeCreatedIsReportedAsSuch) {
  try {
    prendi_blocco_istanza("/cartella-che-non-esiste/vocara_istanza.lock");
    FAIL() << "no error";
  } catch (const platform::ErroreIstanza& e) {
    EXPECT_NE(std::string(e.what()).find("/cartella-che-non-esiste/vocara_istanza.lock"),
              std::string::npos);
  }
}

// Once, a planted link made the lock truncate the file it pointed to.
TEST(Istanza, ALinkInPlaceOfTheLockIsNotFollowed) {
  CartellaTemporanea c;
  test::scrivi_file(c / "importante.txt", "da non toccare");
  std::filesystem::create_symlink(c / "importante.txt", c / "vocara_istanza.lock");
  EXPECT_THROW(prendi_blocco_istanza(c / "vocara_istanza.lock"), platform::ErroreIstanza);
  EXPECT_EQ(test::leggi_file(c / "importante.txt"), "da non toccare");
}

TEST(Istanza, TheLockEndsWithTheProcessThatHeldIt) {
  CartellaTemporanea c;
  const auto file = c / "vocara_istanza.lock";
  const pid_t primo = ::fork();
  if (primo == 0) _exit(prendi_blocco_istanza(file) ? 1 : 0);
  int stato = 0;
  ::waitpid(primo, &stato, 0);
  ASSERT_EQ(WEXITSTATUS(stato), 0);
  const pid_t secondo = ::fork();
  if (secondo == 0) _exit(prendi_blocco_istanza(file) ? 1 : 0);
  ::waitpid(secondo, &stato, 0);
  EXPECT_EQ(WEXITSTATUS(stato), 0);
}

// Once, the lock file and the control command's socket stayed on disk after every clean exit.
TEST(Istanza, AnOrderlyEndRemovesTheLockFileAndTheSocketAndTheNextCopyStillLocks) {
  CartellaTemporanea c;
  const auto file = c / "vocara_istanza.lock";
  const auto socket = c / "vocara_comando.sock";
  // One pipe each way: the child says it is done, the parent says when it may end.
  int fatto[2], fine[2];
  ASSERT_EQ(::pipe(fatto), 0);
  ASSERT_EQ(::pipe(fine), 0);
  const pid_t primo = ::fork();
  if (primo == 0) {
    if (prendi_blocco_istanza(file)) _exit(1);
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, socket.c_str(), sizeof a.sun_path - 1);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) _exit(2);
    rilascia_blocco_istanza(socket);
    // Still holding the lock (on the removed file) while the parent looks.
    char x = 0;
    if (::write(fatto[1], &x, 1) != 1) _exit(3);
    if (::read(fine[0], &x, 1) != 1) _exit(4);
    _exit(0);
  }
  char x = 0;
  ASSERT_EQ(::read(fatto[0], &x, 1), 1);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(socket)));
  // A copy that starts now, while the first one is still ending, locks a new file of its own.
  const pid_t secondo = ::fork();
  if (secondo == 0) _exit(prendi_blocco_istanza(file) ? 1 : 0);
  int stato = 0;
  ::waitpid(secondo, &stato, 0);
  EXPECT_EQ(WEXITSTATUS(stato), 0);
  ASSERT_EQ(::write(fine[1], &x, 1), 1);
  ::waitpid(primo, &stato, 0);
  EXPECT_EQ(WEXITSTATUS(stato), 0);
  for (const int fd : {fatto[0], fatto[1], fine[0], fine[1]}) ::close(fd);
}

}  // namespace
}  // namespace vocara::piattaforma
