#include <gtest/gtest.h>

#include "gui/logica/numeri.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {
namespace {

TEST(FormattaNumero, GroupsByThreeWithTheSeparatorOfEachLanguage) {
  struct Caso {
    const char* lingua;
    std::int64_t numero;
    const char* atteso;
  };
  const Caso casi[] = {
      {"en", 0, "0"},
      {"en", 999, "999"},
      {"en", 1000, "1,000"},
      {"en", 1234567, "1,234,567"},
      {"hi", 1234567, "1,234,567"},
      {"it", 1234567, "1.234.567"},
      {"de", 12345, "12.345"},
      {"es", 100000, "100.000"},
      {"pt", 1000000, "1.000.000"},
      {"fr", 1234567, "1 234 567"},
      {"en", -1234, "-1,234"},
  };
  for (const Caso& c : casi) {
    traduzioni::imposta_lingua(c.lingua);
    EXPECT_EQ(formatta_numero(c.numero), c.atteso) << c.lingua << " " << c.numero;
  }
  traduzioni::imposta_lingua("en");
}

TEST(FormattaNumero, TheMostNegativeNumberKeepsAllItsDigits) {
  traduzioni::imposta_lingua("en");
  EXPECT_EQ(formatta_numero(INT64_MIN), "-9,223,372,036,854,775,808");
}

}  // namespace
}  // namespace vocara::gui

namespace vocara::gui {
namespace {

TEST(Contatori, WordsTimeSavedSpeedAndDictations) {
  struct Caso {
    std::int64_t parole;
    double secondi;
    std::int64_t dettature;
    Contatori attesi;
  };
  const Caso casi[] = {
      // 300 minutes to type, 30 spoken: 4h 30m saved; 12 000 words in 30 minutes.
      {12000, 1800, 42, {"12,000", "4h 30m", "400 wpm", "42"}},
      // Less than a minute of speech: no speed.
      {100, 30, 3, {"100", "2m", "—", "3"}},
      {0, 0, 0, {"0", "—", "—", "0"}},
      {0, 600, 5, {"0", "—", "—", "5"}},
      // Speaking slower than typing saves nothing, and never less than nothing.
      {40, 120, 1, {"40", "0m", "20 wpm", "1"}},
      // Halves go to the even minute: 2.5 -> 2, 3.5 -> 4.
      {100, 0, 1, {"100", "2m", "—", "1"}},
      {140, 0, 1, {"140", "4m", "—", "1"}},
      // Exactly one hour, and the minutes on two digits past it.
      {2400, 0, 1, {"2,400", "1h 00m", "—", "1"}},
      {2600, 0, 1, {"2,600", "1h 05m", "—", "1"}},
  };
  traduzioni::imposta_lingua("en");
  for (const Caso& c : casi) {
    const Contatori r = calcola_contatori(c.parole, c.secondi, c.dettature);
    EXPECT_EQ(r.parole, c.attesi.parole) << c.parole << " " << c.secondi;
    EXPECT_EQ(r.risparmio, c.attesi.risparmio) << c.parole << " " << c.secondi;
    EXPECT_EQ(r.velocita, c.attesi.velocita) << c.parole << " " << c.secondi;
    EXPECT_EQ(r.dettature, c.attesi.dettature) << c.parole << " " << c.secondi;
  }
}

TEST(Contatori, TheWordsTakeTheSeparatorOfTheLanguage) {
  traduzioni::imposta_lingua("it");
  EXPECT_EQ(calcola_contatori(12000, 1800, 0).parole, "12.000");
  traduzioni::imposta_lingua("en");
}

}  // namespace
}  // namespace vocara::gui
