#include "core/rete.h"

#include <gtest/gtest.h>

namespace vocara::rete {
namespace {

struct Banco {
  double ora = 1000.0;
  int misure = 0;
  bool online = true;
  Connettivita c{[this] {
                   ++misure;
                   return online;
                 },
                 [this] { return ora; }};
};

TEST(Connettivita, CachesTheSystemAnswerForTwoSeconds) {
  Banco b;
  EXPECT_TRUE(b.c.connessa());
  b.online = false;
  b.ora += 1.9;
  EXPECT_TRUE(b.c.connessa());
  EXPECT_EQ(b.misure, 1);
  b.ora += 0.2;
  EXPECT_FALSE(b.c.connessa());
  EXPECT_EQ(b.misure, 2);
}

TEST(Connettivita, AReportedNetworkFailureMeansOfflineForAMinute) {
  Banco b;
  b.c.segnala_errore();
  b.ora += 59.9;
  EXPECT_FALSE(b.c.connessa());
  EXPECT_EQ(b.misure, 0);  // no measurement while the failure is trusted
  b.ora += 0.2;
  EXPECT_TRUE(b.c.connessa());
}

TEST(Connettivita, ASuccessEndsTheOfflineMinuteAndMeasuresAfresh) {
  Banco b;
  EXPECT_TRUE(b.c.connessa());
  b.c.segnala_errore();
  b.ora += 10;
  EXPECT_FALSE(b.c.connessa());
  b.c.segnala_successo();
  EXPECT_TRUE(b.c.connessa());
  EXPECT_EQ(b.misure, 2);
}

TEST(Connettivita, ProcessWideAnswerIsConnectedAtStart) {
  EXPECT_TRUE(connessa());
}

}  // namespace
}  // namespace vocara::rete
