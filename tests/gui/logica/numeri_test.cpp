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
