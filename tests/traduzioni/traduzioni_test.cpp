#include "traduzioni/traduzioni.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vocara::traduzioni {
namespace {

// The interface language is process-wide: every test leaves it as the program starts.
class Lingua : public ::testing::Test {
 protected:
  void TearDown() override { imposta_lingua(LINGUA_INIZIALE); }
};

TEST_F(Lingua, UnknownCodesFallBackToEnglish) {
  for (const auto& [codice, nome] : NOMI_NATIVI) {
    imposta_lingua(codice);
    EXPECT_EQ(lingua_corrente(), codice);
  }
  for (const char* estraneo : {"ja", "", "IT", "it ", "eng"}) {
    imposta_lingua("de");
    imposta_lingua(estraneo);
    EXPECT_EQ(lingua_corrente(), "en") << '"' << estraneo << '"';
    EXPECT_EQ(t("cmd_annulla"), "Undo");
  }
}

TEST_F(Lingua, LookupFollowsTheCurrentLanguage) {
  imposta_lingua("it");
  EXPECT_EQ(t("overlay_rec"), "●  Sto registrando…");
  imposta_lingua("en");
  EXPECT_EQ(t("overlay_rec"), "●  Recording…");
  for (const auto& [codice, nome] : NOMI_NATIVI) {
    imposta_lingua(codice);
    EXPECT_EQ(t("nav_home"), catalogo().cerca(codice, "nav_home").value_or("(missing)"));
  }
}

TEST_F(Lingua, UnknownKeyComesBackAsItself) {
  for (const auto& [codice, nome] : NOMI_NATIVI) {
    imposta_lingua(codice);
    EXPECT_EQ(t("assist_stato_sospeso"), "assist_stato_sospeso");
    EXPECT_EQ(t(""), "");
  }
  EXPECT_FALSE(esiste_chiave("mod_dettato"));
  EXPECT_TRUE(esiste_chiave("mod_riassumi"));
}

TEST(Catalogo, MissingTextFallsBackToItalianThenToTheKey) {
  const Catalogo c({
      {"it", R"({"saluto": "Ciao", "solo_it": "Solo in italiano"})"},
      {"en", R"({"saluto": "Hello", "solo_en": "English only"})"},
      {"de", "{ non è JSON"},
  });
  EXPECT_EQ(c.testo("en", "saluto"), "Hello");
  EXPECT_EQ(c.testo("en", "solo_it"), "Solo in italiano");
  EXPECT_EQ(c.testo("de", "saluto"), "Ciao");  // a broken file costs only its own language
  EXPECT_EQ(c.testo("fr", "saluto"), "Ciao");  // so does a missing one
  EXPECT_EQ(c.testo("en", "assente"), "assente");
  // Only the Italian table decides which keys exist.
  EXPECT_TRUE(c.ha_chiave("solo_it"));
  EXPECT_FALSE(c.ha_chiave("solo_en"));
  EXPECT_EQ(c.testo("en", "solo_en"), "English only");
  EXPECT_TRUE(c.chiavi("de").empty());
}

TEST(Catalogo, KeepsFileOrderAndSkipsEntriesThatAreNotTexts) {
  const Catalogo c(
      std::vector<Catalogo::File>{{"it",
                                   "\xEF\xBB\xBF"
                                   R"({"b": "due", "a": "uno", "n": 3, "c": "tre"})"}});
  EXPECT_EQ(c.chiavi("it"), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(c.testo("it", "n"), "n");
}

TEST(Segnaposti, FillsEveryOccurrenceAndOnlyTheNamedOne) {
  EXPECT_EQ(riempi("Request #{n} sent.", "n", "42"), "Request #42 sent.");
  EXPECT_EQ(riempi("{n}/{n}", "n", "7"), "7/7");
  EXPECT_EQ(riempi("Press {hotkey} and speak", "n", "7"), "Press {hotkey} and speak");
  EXPECT_EQ(riempi("Press {hotkey} and speak", "hotkey", "Shift+Win"), "Press Shift+Win and speak");
  // A value that itself looks like a placeholder is not expanded again.
  EXPECT_EQ(riempi("#{n}", "n", "{n}{n}"), "#{n}{n}");
  EXPECT_EQ(riempi("", "n", "1"), "");
}

TEST(Segnaposti, CatalogueTextsTakeTheirValuesInEveryLanguage) {
  for (const auto& [codice, nome] : NOMI_NATIVI) {
    const auto conferma = riempi(catalogo().cerca(codice, "assist_ok").value_or(""), "n", "4711");
    EXPECT_NE(conferma.find("4711"), std::string::npos) << codice;
    EXPECT_EQ(conferma.find('{'), std::string::npos) << codice;
    const auto scena =
        riempi(catalogo().cerca(codice, "pres_scena_2").value_or(""), "hotkey", "Ctrl+Alt+D");
    EXPECT_NE(scena.find("Ctrl+Alt+D"), std::string::npos) << codice;
    EXPECT_EQ(scena.find('{'), std::string::npos) << codice;
  }
}

TEST_F(Lingua, LanguageLabels) {
  struct Caso {
    std::string_view interfaccia, nativo, codice, atteso;
  };
  const Caso casi[] = {
      {"de", "Deutsch", "de", "Deutsch"},  // Latin script: not in the table
      {"it", "Nederlands", "nl", "Nederlands"},
      {"de", "العربية", "ar", "العربية (Arabisch)"},
      {"it", "中文", "zh", "中文 (Cinese)"},
      {"fr", "ไทย", "th", "ไทย (Thaï)"},
      {"pt", "മലയാളം", "ml", "മലയാളം (Malaiala)"},
      {"hi", "हिन्दी", "hi", "हिन्दी"},  // equal to the native name
      {"en", "हिन्दी", "hi", "हिन्दी (Hindi)"},
      {"hi", "日本語", "ja", "日本語 (जापानी)"},
      {"it", "Hinglish", "hg", "Hinglish"},  // output list's own short code
  };
  for (const auto& c : casi) {
    imposta_lingua(c.interfaccia);
    EXPECT_EQ(etichetta_lingua(c.nativo, c.codice), c.atteso) << c.interfaccia << " " << c.codice;
  }
}

TEST(NomiLingue, EveryInterfaceLanguageNamesEveryListedLanguage) {
  std::set<std::string_view> codici;
  for (const auto& riga : NOMI_LINGUE) {
    EXPECT_TRUE(codici.insert(riga.codice).second) << riga.codice;
    for (const auto& nome : riga.nomi) EXPECT_FALSE(nome.empty()) << riga.codice;
  }
}

TEST_F(Lingua, ReadersSeeAWholeTextWhileTheLanguageChanges) {
  std::set<std::string> validi;
  for (const auto& [codice, nome] : NOMI_NATIVI) {
    validi.insert(std::string(catalogo().cerca(codice, "overlay_rec").value_or("")));
  }
  constexpr int LETTORI = 4;
  constexpr int LETTURE = 2000;
  std::atomic<bool> fine{false};
  std::atomic<int> sbagliate{0};
  std::thread scrittore([&] {
    for (std::size_t giro = 0; !fine.load(); ++giro) {
      imposta_lingua(NOMI_NATIVI[giro % NOMI_NATIVI.size()].codice);
    }
  });
  std::vector<std::thread> lettori;
  for (int i = 0; i < LETTORI; ++i) {
    lettori.emplace_back([&] {
      for (int j = 0; j < LETTURE; ++j) {
        if (!validi.count(t("overlay_rec"))) ++sbagliate;
        if (lingua_corrente().size() != 2) ++sbagliate;
        if (etichetta_lingua("中文", "zh").rfind("中文", 0) != 0) ++sbagliate;
      }
    });
  }
  for (auto& l : lettori) l.join();
  fine = true;
  scrittore.join();
  EXPECT_EQ(sbagliate.load(), 0);
}

}  // namespace
}  // namespace vocara::traduzioni
