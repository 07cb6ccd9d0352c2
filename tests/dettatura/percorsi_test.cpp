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
  const auto dati = cartella_dati();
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
  EXPECT_EQ(cartella_dati(), c / ".config/Vocara");
}

// Once, the program folder silently took the data folder's place, and a fresh config.json without
// the user's keys was written next to the executable.
TEST(Percorsi, ADataFolderThatCannotBeCreatedStopsTheStartNamingIt) {
  CartellaTemporanea c;
  test::scrivi_file(c / "file", "non una cartella");
  VariabileAmbiente xdg("XDG_CONFIG_HOME", (c / "file").c_str());
  try {
    cartella_dati();
    FAIL() << "no error";
  } catch (const ErroreCartellaDati& e) {
    EXPECT_NE(std::string(e.what()).find((c / "file/Vocara").string()), std::string::npos);
  }
  EXPECT_THROW(inizializza(), ErroreCartellaDati);
  EXPECT_TRUE(std::filesystem::is_regular_file(c / "file"));
}

TEST(Percorsi, TheStartTightensLoosePermissionsAndRemovesStrayCopies) {
  CartellaTemporanea c;
  VariabileAmbiente xdg("XDG_CONFIG_HOME", c.percorso().c_str());
  const Percorsi p = inizializza();
  EXPECT_EQ(p.dettati, c / "Vocara/dettati");
  test::scrivi_file(p.config, "{}");
  test::scrivi_file(p.storia, "[]");
  test::scrivi_file(p.cartella_dati / "config.json.tmp123456",
                    "chiavi di un salvataggio interrotto");
  test::scrivi_file(p.dettati / "dettato-1.wav.tmp99", "mezza presa");
  test::scrivi_file(p.cartella_dati / "appunti.tmp", "non nostro");
  // Another program's files that end like ours: not ours to delete.
  test::scrivi_file(p.cartella_dati / "bozza.txt.tmp4821", "non nostro");
  test::scrivi_file(p.cartella_dati / "storia.json.bak.tmp12", "non nostro");
  test::scrivi_file(p.dettati / "registrazione.mp3.tmp7", "non nostro");
  // errori.log is a link to a file of somebody else's: it is left as it is.
  test::scrivi_file(c / "altrui.log", "x");
  ::chmod((c / "altrui.log").c_str(), 0644);
  std::filesystem::create_symlink(c / "altrui.log", p.log_errori);
  ::chmod(p.cartella_dati.c_str(), 0755);
  ::chmod(p.dettati.c_str(), 0777);
  ::chmod(p.config.c_str(), 0644);
  ::chmod(p.storia.c_str(), 0666);

  const auto fatto = metti_in_ordine(p);
  const auto permessi = [](const std::filesystem::path& f) {
    struct stat st {};
    ::stat(f.c_str(), &st);
    return st.st_mode & 0777;
  };
  EXPECT_EQ(permessi(p.cartella_dati), 0700u);
  EXPECT_EQ(permessi(p.dettati), 0700u);
  EXPECT_EQ(permessi(p.config), 0600u);
  EXPECT_EQ(permessi(p.storia), 0600u);
  EXPECT_EQ(permessi(c / "altrui.log"), 0644u);
  EXPECT_FALSE(std::filesystem::exists(p.cartella_dati / "config.json.tmp123456"));
  EXPECT_FALSE(std::filesystem::exists(p.dettati / "dettato-1.wav.tmp99"));
  EXPECT_TRUE(std::filesystem::exists(p.cartella_dati / "appunti.tmp"));
  for (const auto& altrui :
       {p.cartella_dati / "bozza.txt.tmp4821", p.cartella_dati / "storia.json.bak.tmp12",
        p.dettati / "registrazione.mp3.tmp7"}) {
    EXPECT_TRUE(std::filesystem::exists(altrui)) << altrui;
  }
  EXPECT_EQ(fatto.size(), 6u);
  // A second start finds nothing to do.
  EXPECT_TRUE(metti_in_ordine(p).empty());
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
