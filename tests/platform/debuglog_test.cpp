#include "platform/debuglog.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vocara::piattaforma
