#include "core/risoluzione.h"

#include <gtest/gtest.h>

namespace vocara::risoluzione {
namespace {

TEST(Risoluzione, PutsIpv4FirstAndKeepsTheResolverOrderWithinEachFamily) {
  const std::vector<Indirizzo> dal_resolver{
      {true, "2001:db8::1"}, {false, "192.0.2.7"}, {true, "2001:db8::2"}, {false, "192.0.2.1"}};
  const std::vector<Indirizzo> attesi{
      {false, "192.0.2.7"}, {false, "192.0.2.1"}, {true, "2001:db8::1"}, {true, "2001:db8::2"}};
  EXPECT_EQ(ordina_ipv4_prima(dal_resolver), attesi);
}

TEST(Risoluzione, ResolvesNumericAndLocalNames) {
  const auto v4 = risolvi("127.0.0.1");
  ASSERT_EQ(v4.size(), 1u);
  EXPECT_EQ(v4[0].testo, "127.0.0.1");
  EXPECT_TRUE(risolvi("nome-che-non-esiste.invalid").empty());
}

}  // namespace
}  // namespace vocara::risoluzione
