#include "core/utf8.h"

#include <gtest/gtest.h>

namespace vocara::utf8 {
namespace {

TEST(Utf8, CountsCodePointsNotBytes) {
  EXPECT_EQ(lunghezza(""), 0u);
  EXPECT_EQ(lunghezza("abc"), 3u);
  EXPECT_EQ(lunghezza("Übersetze"), 9u);
  EXPECT_EQ(lunghezza("हिन्दी"), 6u);
  EXPECT_EQ(lunghezza("a\xFF"
                      "b"),
            3u);  // an invalid byte counts as one
}

TEST(Utf8, RepairsInvalidSequencesWithReplacementCharacter) {
  struct Caso {
    std::string ingresso, atteso;
  };
  const Caso casi[] = {
      {"ciao", "ciao"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xC3", "\xEF\xBF\xBD"},                                  // truncated two-byte sequence
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // truncated three-byte sequence
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong slash
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(ripara(c.ingresso), c.atteso) << c.ingresso;
    EXPECT_TRUE(valido(ripara(c.ingresso)));
  }
}

TEST(Utf8, ChangesCaseBeyondAscii) {
  EXPECT_EQ(in_minuscolo("Übersetze RÉSUMÉ ΑΒΓ Привет"), "übersetze résumé αβγ привет");
  EXPECT_EQ(in_maiuscolo("èlan ñu"), "ÈLAN ÑU");
  EXPECT_TRUE(e_minuscola(U'é'));
  EXPECT_FALSE(e_minuscola(U'É'));
  EXPECT_FALSE(e_minuscola(U'1'));
}

TEST(Utf8, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(senza_spazi_ai_lati("  \t\n ciao \xC2\xA0\xE3\x80\x80"), "ciao");
  EXPECT_EQ(senza_spazi_ai_lati(" \n "), "");
  EXPECT_EQ(senza_spazi_ai_lati("a b"), "a b");
}

}  // namespace
}  // namespace vocara::utf8
