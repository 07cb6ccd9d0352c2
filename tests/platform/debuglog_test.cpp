#include "platform/debuglog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <regex>
#include <thread>
#include <vector>

#include "comune/cartella_temporanea.h"
#include "platform/piattaforma/linux.h"

namespace vocara::piattaforma {
namespace {

using test::CartellaTemporanea;

TEST(DebugLog, OffWithoutVocaraDebugAndWritesNothing) {
  // The test runner does not set VOCARA_DEBUG, and the setting is read once at start.
  ASSERT_EQ(std::getenv("VOCARA_DEBUG"), nullptr);
  EXPECT_FALSE(vocara::platform::debuglog::attivo());
  vocara::platform::debuglog::log("HOTKEY", "nessuno");
  EXPECT_FALSE(std::filesystem::exists("/tmp/vocara_debug.log") &&
               test::leggi_file("/tmp/vocara_debug.log").find("nessuno") != std::string::npos);
}

TEST(DebugLog, LinesCarryTimeCategoryAndMessageAndNeverMix) {
  CartellaTemporanea c;
  std::vector<std::thread> fili;
  for (int t = 0; t < 4; ++t) {
    fili.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i)
        scrivi_riga_debug(c / "d.log", "HOTKEY", "filo " + std::to_string(t));
    });
  }
  for (auto& f : fili) f.join();
  scrivi_riga_debug(c / "d.log", "X", "");
  const std::string testo = test::leggi_file(c / "d.log");
  const std::regex riga(R"(\d\d:\d\d:\d\d\.\d{3} \[(HOTKEY\] filo [0-3]|X\] )\n)");
  std::size_t n = 0;
  for (std::sregex_iterator it(testo.begin(), testo.end(), riga), fine; it != fine; ++it) ++n;
  EXPECT_EQ(n, 201u);
  EXPECT_EQ(std::count(testo.begin(), testo.end(), '\n'), 201);
}

// Once, the log went to a fixed world-readable file in /tmp and followed a link planted there.
TEST(DebugLog, PrivateInTheUsersFolderAndNeverThroughALink) {
  CartellaTemporanea c;
  {
    test::VariabileAmbiente xdg("XDG_CONFIG_HOME", (c / "config").c_str());
    EXPECT_EQ(percorso_log_debug(nullptr), c / "config/Vocara/vocara_debug.log");
    EXPECT_EQ(percorso_log_debug(""), c / "config/Vocara/vocara_debug.log");
    EXPECT_EQ(percorso_log_debug("/altrove/d.log"), "/altrove/d.log");
  }
  scrivi_riga_debug(c / "d.log", "X", "riga");
  struct stat st {};
  ASSERT_EQ(::stat((c / "d.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A log of this user's left readable by others becomes private at the next line.
  test::scrivi_file(c / "largo.log", "");
  ::chmod((c / "largo.log").c_str(), 0644);
  scrivi_riga_debug(c / "largo.log", "X", "riga");
  ASSERT_EQ(::stat((c / "largo.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  test::scrivi_file(c / "bersaglio", "da non toccare");
  std::filesystem::create_symlink(c / "bersaglio", c / "collegamento.log");
  scrivi_riga_debug(c / "collegamento.log", "X", "riga");
  EXPECT_EQ(test::leggi_file(c / "bersaglio"), "da non toccare");
}

}  // namespace
}  // namespace vocara::piattaforma
