#include "core/correzioni.h"

#include <gtest/gtest.h>

#include <random>

#include "core/utf8.h"

namespace vocara::correzioni {
namespace {

struct Caso {
  const char* ingresso;
  const char* atteso;
};

class Correzioni : public ::testing::TestWithParam<Caso> {};

TEST_P(Correzioni, CorrectsTheTranscript) {
  EXPECT_EQ(applica(GetParam().ingresso), GetParam().atteso);
}

INSTANTIATE_TEST_SUITE_P(
    Esempi, Correzioni,
    ::testing::Values(
        // spoken line breaks
        Caso{"ciao a capo come stai", "Ciao\nCome stai"},
        Caso{"ciao vai a capo come stai", "Ciao\nCome stai"},
        Caso{"Grazie, punto e a capo. Saluti", "Grazie.\nSaluti"},
        Caso{"fine nuovo paragrafo inizio", "Fine\n\nInizio"}, Caso{"uno A CAPO due", "Uno\nDue"},
        Caso{"uno a   capo due", "Uno\nDue"}, Caso{"capotavola e acapo", "Capotavola e acapo"},
        // repeated words
        Caso{"molto molto bene", "Molto bene"}, Caso{"Bene, bene, bene", "Bene"},
        Caso{"no no", "No no"}, Caso{"the the cat", "The cat"}, Caso{"100 100", "100"},
        Caso{"Casa casa CASA mia", "Casa mia"}, Caso{"perché perché no", "Perché no"},
        Caso{"casa casetta", "Casa casetta"},
        // capitals and blanks
        Caso{"", ""}, Caso{"  \n \t \n ", ""}, Caso{"primo\n\nsecondo", "Primo\n\nSecondo"},
        Caso{"3 mele\n- lista", "3 mele\n- lista"}, Caso{"  èlan vitale  ", "Èlan vitale"},
        Caso{"über alles", "Über alles"}));

TEST(CorrezioniInput, AnyByteSequenceGivesValidText) {
  std::mt19937 caso(20261215);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> lunghezza(0, 200);
  const std::string frammenti[] = {
      " a capo ", " punto e a capo", "nuovo paragrafo", "ciao ciao", "\xC3\xA8", "\xFF", ",", "\n",
      "  "};
  for (int i = 0; i < 3000; ++i) {
    std::string s;
    const int n = lunghezza(caso);
    for (int k = 0; k < n; ++k) {
      if (k % 7 == 0)
        s += frammenti[static_cast<std::size_t>(byte(caso)) % std::size(frammenti)];
      else
        s += static_cast<char>(byte(caso));
    }
    std::string uscita;
    ASSERT_NO_THROW(uscita = applica(s)) << i;
    EXPECT_TRUE(utf8::valido(uscita)) << i;
  }
}

TEST(CorrezioniInput, InvalidBytesAreReplacedNotDropped) {
  EXPECT_EQ(applica("ciao \xFF mondo"), "Ciao \xEF\xBF\xBD mondo");
}

}  // namespace
}  // namespace vocara::correzioni
