#include "platform/istanza.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "comune/cartella_temporanea.h"
#include "platform/piattaforma/linux.h"

namespace vocara::piattaforma {
namespace {

using test::CartellaTemporanea;
using test::VariabileAmbiente;

TEST(Istanza, LockFileLivesInTheRuntimeFolderOrTheTemporaryOne) {
  {
    VariabileAmbiente runtime("XDG_RUNTIME_DIR", "/run/user/4242");
    EXPECT_EQ(percorso_blocco_istanza(), "/run/user/4242/vocara_istanza.lock");
  }
  {
    VariabileAmbiente runtime("XDG_RUNTIME_DIR", "");
    VariabileAmbiente tmp("TMPDIR", "/var/tmp");
    EXPECT_EQ(percorso_blocco_istanza(), "/var/tmp/vocara_istanza.lock");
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

TEST(Istanza, LockThatCannotBeOpenedCountsAsAnotherCopy) {
  EXPECT_TRUE(prendi_blocco_istanza("/cartella-che-non-esiste/vocara_istanza.lock"));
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

}  // namespace
}  // namespace vocara::piattaforma
