#include "core/file_atomico.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "comune/cartella_temporanea.h"

namespace vocara::file {
namespace {

using test::CartellaTemporanea;

TEST(FileAtomico, ReplacesTheFileOwnerOnlyAndLeavesNoTemporary) {
  CartellaTemporanea c;
  test::scrivi_file(c / "a.json", "vecchio");
  ::chmod((c / "a.json").c_str(), 0644);
  scrivi_atomico(c / "a.json", "nuovo");
  EXPECT_EQ(test::leggi_file(c / "a.json"), "nuovo");
  struct stat st {};
  ASSERT_EQ(::stat((c / "a.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int file = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(c.percorso())) ++file;
  EXPECT_EQ(file, 1);
}

TEST(FileAtomico, WritingIntoAMissingFolderThrows) {
  CartellaTemporanea c;
  EXPECT_THROW(scrivi_atomico(c / "manca" / "a.json", "x"), std::system_error);
}

TEST(FileAtomico, ReadingDropsTheByteOrderMark) {
  CartellaTemporanea c;
  test::scrivi_file(c / "b.json", "\xEF\xBB\xBF[1]");
  EXPECT_EQ(leggi_testo(c / "b.json"), "[1]");
  EXPECT_FALSE(leggi_testo(c / "assente.json").has_value());
}

// Version `n` of a large settings file: big enough that a save takes a while to reach the disk.
std::string versione(int n) {
  return "{\"versione\": " + std::to_string(n) + ", \"riempimento\": \"" +
         std::string(std::size_t{1} << 21, static_cast<char>('a' + n % 26)) + "\"}";
}

TEST(FileAtomico, AKillInTheMiddleOfASaveLeavesAWholeVersionAndTheCleanUpTheRest) {
  constexpr int VERSIONI = 6;
  constexpr int UCCISIONI = 12;
  CartellaTemporanea c;
  const auto file = c / "config.json";
  scrivi_atomico(file, versione(0));
  std::mt19937 caso(std::random_device{}());
  for (int giro = 0; giro < UCCISIONI; ++giro) {
    int pronto[2];
    ASSERT_EQ(::pipe(pronto), 0);
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
      // Never back into the test runner: the child only saves, until it is killed.
      try {
        ::close(pronto[0]);
        for (int n = 1;; ++n) {
          scrivi_atomico(file, versione(n % VERSIONI));
          if (n == 1) {
            [[maybe_unused]] const auto w = ::write(pronto[1], "x", 1);
          }
        }
      } catch (...) {
      }
      ::_exit(1);
    }
    ::close(pronto[1]);
    char x = 0;
    ASSERT_EQ(::read(pronto[0], &x, 1), 1) << "the child saved once";
    ::close(pronto[0]);
    // A moment anywhere in the child's loop of saves: writing, flushing or renaming.
    std::this_thread::sleep_for(std::chrono::microseconds(caso() % 40000));
    ASSERT_EQ(::kill(figlio, SIGKILL), 0);
    int stato = 0;
    ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(WIFSIGNALED(stato));

    const auto letto = leggi_testo(file);
    ASSERT_TRUE(letto.has_value());
    bool intero = false;
    for (int n = 0; n < VERSIONI && !intero; ++n) intero = *letto == versione(n);
    ASSERT_TRUE(intero) << "round " << giro << ": the file is not one of the versions written ("
                        << letto->size() << " bytes)";

    // What the next start does once it holds the lock.
    rimuovi_copie_temporanee(c.percorso(),
                             [](std::string_view nome) { return nome == "config.json"; });
    std::vector<std::string> rimasti;
    for (const auto& e : std::filesystem::directory_iterator(c.percorso()))
      rimasti.push_back(e.path().filename().string());
    ASSERT_EQ(rimasti, std::vector<std::string>{"config.json"}) << "round " << giro;
  }
}

}  // namespace
}  // namespace vocara::file
