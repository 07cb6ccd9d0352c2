#include "processing/prompt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "comune/cartella_temporanea.h"

namespace vocara::cleanup {
namespace {

using testing::HasSubstr;
using testing::Not;

// The expected texts are kept as files, exactly as the model must receive them.
std::string atteso(const std::string& nome) {
  const char* cartella = std::getenv("VOCARA_TEST_FIXTURES");
  const std::filesystem::path p =
      std::filesystem::path(cartella ? cartella : "fixtures") / (nome + ".txt");
  if (!std::filesystem::exists(p)) ADD_FAILURE() << "missing fixture " << p;
  return test::leggi_file(p);
}

// Where two long texts part, so that a failure shows the spot instead of 8 KB of text.
std::string differenza(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "identical";
  const std::size_t da = i > 60 ? i - 60 : 0;
  return "byte " + std::to_string(i) + "\n  got:      ..." + a.substr(da, 120) +
         "\n  expected: ..." + b.substr(da, 120);
}

TEST(Prompt, SystemTextsForEachModeStyleAndOutputLanguage) {
  struct Caso {
    const char* modalita;
    const char* lingua;
    const char* stile;
    const char* fixture;
  };
  const Caso casi[] = {
      {"pulizia", "", "", "sistema_pulizia"},
      {"pulizia", "", "formale", "sistema_pulizia"},  // styles apply to riscrivi and riassumi only
      {"pulizia", "   ", "", "sistema_pulizia"},      // blanks name no language
      {"riassumi", "tedesco", "breve", "sistema_riassumi_breve_tedesco"},
      {"nessuna", "inglese", "", "sistema_nessuna_inglese"},
      {"pulizia", "EN", "", "sistema_pulizia_EN"},
      {"pulizia", "francese", "", "sistema_pulizia_francese"},
      {"pulizia", "hinglish", "", "sistema_pulizia_hinglish"},
      {"coding", "hinglish", "", "sistema_coding_hinglish"},
      {"coding", "", "breve", "sistema_coding"},
      {"riscrivi", "", "informale", "sistema_riscrivi_informale"},
      {"riscrivi", "Klingon antico", "formale", "sistema_riscrivi_klingon_antico"},
      {"dettatura_libera", "spagnolo", "", "sistema_modalita_ignota_spagnolo"},
  };
  for (const auto& c : casi) {
    const std::string ottenuto = prompt_per_modalita(c.modalita, c.lingua, c.stile);
    const std::string previsto = atteso(c.fixture);
    EXPECT_TRUE(ottenuto == previsto) << c.modalita << " / '" << c.lingua << "' / " << c.stile
                                      << ": " << differenza(ottenuto, previsto);
  }
}

TEST(Prompt, AnUnknownStyleAddsNoLine) {
  EXPECT_EQ(prompt_per_modalita("riassumi", "", "poetico"), prompt_per_modalita("riassumi"));
  EXPECT_EQ(prompt_per_modalita("riscrivi", "", "Formale"), prompt_per_modalita("riscrivi"));
}

TEST(Prompt, EnglishIsRecognisedByTheFirstWordInAnyCase) {
  const std::string nota_inglese = "ULTIMA COSA, la piu' importante della traduzione: LETTERALE";
  for (const char* lingua :
       {"en", "EN", "English", "english (UK)", "Inglese", "  INGLESE britannico"}) {
    const std::string t = prompt_per_modalita("nessuna", lingua);
    EXPECT_THAT(t, HasSubstr(nota_inglese)) << lingua;
    EXPECT_THAT(t, HasSubstr(std::string("TRADOTTO in ") + lingua + " in modo LETTERALE"))
        << lingua;
  }
  for (const char* lingua : {"inglesi", "britannico inglese", "eng"}) {
    EXPECT_THAT(prompt_per_modalita("pulizia", lingua), Not(HasSubstr(nota_inglese))) << lingua;
  }
}

TEST(Prompt, OnlyHinglishHasALanguageNote) {
  EXPECT_EQ(chiave_lingua("Hinglish romanizzato"), "hinglish");
  EXPECT_THAT(prompt_per_modalita("riassumi", "Hinglish romanizzato"),
              HasSubstr("HINGLISH vuol dire"));
  for (const char* lingua : {"hindi", "urdu", "inglese", "klingon"}) {
    EXPECT_THAT(prompt_per_modalita("pulizia", lingua), Not(HasSubstr("HINGLISH"))) << lingua;
  }
}

TEST(Prompt, TheVocabularyLineComesLastAndOnlyWithWords) {
  EXPECT_EQ(
      testo_sistema("pulizia", "", "", {"Vocara", "Ada Lovelace"}),
      atteso("sistema_pulizia") +
          "\n- Vocabolario utente, scrivi questi termini esattamente cosi': Vocara, Ada Lovelace");
  EXPECT_EQ(testo_sistema("pulizia", "hinglish", "", {"k8s"}),
            atteso("sistema_pulizia_hinglish") +
                "\n- Vocabolario utente, scrivi questi termini esattamente cosi': k8s");
  EXPECT_EQ(testo_sistema("pulizia", "", "", {}), atteso("sistema_pulizia"));
}

TEST(Prompt, TheUserMessageKeepsTheDictatedTextExactly) {
  EXPECT_EQ(messaggio_utente("  primo rigo\n\n secondo rigo\t "), atteso("messaggio_utente"));
}

}  // namespace
}  // namespace vocara::cleanup
