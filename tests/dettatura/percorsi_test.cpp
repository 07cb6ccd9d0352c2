#include "dettatura/percorsi.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "comune/cartella_temporanea.h"

namespace vocara::percorsi {
namespace {

using test::CartellaTemporanea;
using test::VariabileAmbiente;

TEST(Percorsi, DataFolderFollowsXdgConfigHomeAndIsOwnerOnly) {
  CartellaTemporanea c;
  VariabileAmbiente xdg("XDG_CONFIG_HOME", (c / "a/b").c_str());
  const mode_t vecchia = ::umask(0);
  const auto dati = cartella_dati(c / "app");
  ::umask(vecchia);
  EXPECT_EQ(dati, c / "a/b/Vocara");
  struct stat st {};
  ASSERT_EQ(::stat(dati.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Percorsi, EmptyXdgConfigHomeMeansHomeConfig) {
  CartellaTemporanea c;
  VariabileAmbiente casa("HOME", c.percorso().c_str());
  VariabileAmbiente xdg("XDG_CONFIG_HOME", "");
  EXPECT_EQ(cartella_dati(c / "app"), c / ".config/Vocara");
}

TEST(Percorsi, ProgramFolderServesWhenTheDataFolderCannotBeCreated) {
  CartellaTemporanea c;
  test::scrivi_file(c / "file", "non una cartella");
  VariabileAmbiente xdg("XDG_CONFIG_HOME", (c / "file").c_str());
  EXPECT_EQ(cartella_dati(c / "app"), c / "app");
}

TEST(Percorsi, OldFilesAreCarriedOverOnceAndNeverOverwrite) {
  CartellaTemporanea c;
  std::filesystem::create_directories(c / "app");
  std::filesystem::create_directories(c / "dati");
  test::scrivi_file(c / "app/config.json", "vecchia config");
  test::scrivi_file(c / "app/storia.json", "vecchia storia");
  test::scrivi_file(c / "dati/config.json", "config attuale");
  const auto quando =
      std::filesystem::last_write_time(c / "app/storia.json") - std::chrono::hours(48);
  std::filesystem::last_write_time(c / "app/storia.json", quando);

  migra_dati_vecchi(c / "app", c / "dati");
  EXPECT_EQ(test::leggi_file(c / "dati/config.json"), "config attuale");
  EXPECT_EQ(test::leggi_file(c / "dati/storia.json"), "vecchia storia");
  EXPECT_EQ(std::filesystem::last_write_time(c / "dati/storia.json"), quando);
  EXPECT_TRUE(std::filesystem::exists(c / "app/storia.json"));

  migra_dati_vecchi(c / "app", c / "app");  // same folder: nothing to do
  EXPECT_EQ(test::leggi_file(c / "app/config.json"), "vecchia config");
}

TEST(Percorsi, InterfaceLanguageFromTheLocaleName) {
  struct Caso {
    const char* locale;
    const char* lingua;
  };
  const Caso casi[] = {
      {"de_AT.UTF-8", "de"}, {"it_IT.UTF-8", "it"}, {"fr_CA", "fr"}, {"es_MX.UTF-8", "es"},
      {"pt_BR.UTF-8", "pt"}, {"en_GB.UTF-8", "en"}, {"DE_de", "de"}, {"hi_IN.UTF-8", "en"},
      {"ja_JP.UTF-8", "en"}, {"C", "en"},           {"", "en"},      {"x", "en"},
  };
  for (const auto& c : casi) EXPECT_EQ(lingua_da_locale(c.locale), c.lingua) << c.locale;
}

TEST(Percorsi, DetectedLanguageReadsTheEnvironment) {
  VariabileAmbiente lc_all("LC_ALL", nullptr);
  VariabileAmbiente lang("LANG", "de_AT.UTF-8");
  EXPECT_EQ(lingua_rilevata(), "de");
}

}  // namespace
}  // namespace vocara::percorsi
