#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/suoni.h"

namespace vocara::platform {
namespace {

float seno(double frequenza, std::size_t i) {
  return static_cast<float>(
      AMPIEZZA_BEEP * std::sin(2 * std::numbers::pi * frequenza * static_cast<double>(i) / 44100));
}

TEST(SintetizzaTono, SampleCountOfTheThreeBeeps) {
  const struct {
    double frequenza;
    int ms;
    std::size_t campioni;
  } casi[] = {
      {880, 120, 5292}, {440, 120, 5292}, {220, 350, 15435},  // 44100 × 0.35, not one short
      {440, 0, 0},      {440, -5, 0},
  };
  for (const auto& c : casi)
    EXPECT_EQ(sintetizza_tono(c.frequenza, c.ms).size(), c.campioni) << c.ms;
}

TEST(SintetizzaTono, StraightFadeOverTheFirstAndLast220Samples) {
  for (const auto& [frequenza, ms] : {std::pair{880.0, 120}, {440.0, 120}, {220.0, 350}}) {
    const auto t = sintetizza_tono(frequenza, ms);
    const std::size_t n = t.size();
    for (std::size_t k = 0; k < 220; ++k) {
      const double guadagno = static_cast<double>(k) / 219.0;  // 0 to 1, both ends included
      EXPECT_FLOAT_EQ(t[k], static_cast<float>(seno(frequenza, k) * guadagno)) << k;
      EXPECT_FLOAT_EQ(t[n - 1 - k], static_cast<float>(seno(frequenza, n - 1 - k) * guadagno)) << k;
    }
    EXPECT_EQ(t.front(), 0.0f);
    EXPECT_EQ(t.back(), 0.0f);
    // Between the fades, the plain sine.
    for (std::size_t i = 220; i < n - 220; i += 37) EXPECT_FLOAT_EQ(t[i], seno(frequenza, i)) << i;
  }
}

TEST(SintetizzaTono, PeakIsOneFifthOfFullScale) {
  for (const auto& [frequenza, ms] : {std::pair{880.0, 120}, {440.0, 120}, {220.0, 350}}) {
    const auto t = sintetizza_tono(frequenza, ms);
    const auto [minimo, massimo] = std::minmax_element(t.begin(), t.end());
    EXPECT_LE(*massimo, 0.2f);
    EXPECT_GE(*minimo, -0.2f);
    EXPECT_GT(*massimo, 0.199f) << frequenza;
    EXPECT_LT(*minimo, -0.199f) << frequenza;
  }
}

TEST(SintetizzaTono, NoFadeWhenTheToneIsNotLongerThanTheTwoFades) {
  const auto t = sintetizza_tono(440, 10);  // 441 samples: longer than 440, faded
  EXPECT_FLOAT_EQ(t[1], static_cast<float>(seno(440, 1) / 219.0));
  const auto corto = sintetizza_tono(440, 9);  // 396 samples: left as it is
  ASSERT_EQ(corto.size(), 396u);
  EXPECT_FLOAT_EQ(corto[1], seno(440, 1));
  EXPECT_FLOAT_EQ(corto[395], seno(440, 395));
}

}  // namespace
}  // namespace vocara::platform
