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

TEST(Risoluzione, AResolvedHostIsRememberedForAMinuteAndAFailureNotAtAll) {
  using namespace std::chrono_literals;
  const Memoria::Orologio::time_point t0{};
  const std::vector<Indirizzo> groq{{false, "192.0.2.7"}, {true, "2001:db8::1"}};
  Memoria m;
  EXPECT_EQ(m.trova("api.groq.com", t0), std::nullopt);
  m.ricorda("api.groq.com", groq, t0);
  m.ricorda("api.openai.com", {}, t0);  // not resolved: asked again next time

  EXPECT_EQ(m.trova("api.groq.com", t0 + 59s), groq);
  EXPECT_EQ(m.trova("api.openai.com", t0 + 1s), std::nullopt);
  EXPECT_EQ(m.trova("api.groq.com", t0 + Memoria::DURATA), std::nullopt);

  // Resolved again: a new minute from then, with the new answer.
  const std::vector<Indirizzo> nuovi{{false, "192.0.2.8"}};
  m.ricorda("api.groq.com", nuovi, t0 + 90s);
  EXPECT_EQ(m.trova("api.groq.com", t0 + 149s), nuovi);
}

}  // namespace
}  // namespace vocara::risoluzione
