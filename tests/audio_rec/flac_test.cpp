#include "audio_rec/flac.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "audio_rec/wav.h"
#include "comune/flac_letto.h"

namespace vocara::audio {
namespace {

// A voiced sound over a room's noise, as a long take holds: half a second of it, half of quiet.
std::vector<std::int16_t> parlato(std::size_t campioni) {
  std::vector<std::int16_t> s(campioni);
  std::uint32_t caso = 3;
  for (std::size_t i = 0; i < s.size(); ++i) {
    caso = caso * 1664525u + 1013904223u;
    const double t = static_cast<double>(i) / 16000;
    const bool voce = (i / 8000) % 2 == 0;
    const double suono = voce ? 5000 * std::sin(2 * std::numbers::pi * 190 * t) +
                                    1500 * std::sin(2 * std::numbers::pi * 760 * t)
                              : 0.0;
    s[i] = static_cast<std::int16_t>(suono + static_cast<int>(caso >> 26) - 32);
  }
  return s;
}

TEST(ContenutoFlac, DecodesToTheSameSamplesWithTheTakesFormat) {
  const struct {
    const char* nome;
    std::vector<std::int16_t> campioni;
    int frequenza_hz;
  } casi[] = {
      {"eight seconds of speech", parlato(8 * 16000), 16000},
      {"a length no block divides", parlato(4096 * 3 + 17), 16000},
      {"the extremes of 16 bits, alternating", {-32768, 32767, -32768, 32767, 0, -1, 1}, 16000},
      {"another rate", parlato(44100), 44100},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    const auto flac = contenuto_flac(c.campioni, c.frequenza_hz);
    ASSERT_EQ(flac.substr(0, 4), "fLaC");
    const auto letto = test::leggi_flac(flac);
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->canali, 1u);
    EXPECT_EQ(letto->bit_per_campione, 16u);
    EXPECT_EQ(letto->frequenza_hz, static_cast<unsigned>(c.frequenza_hz));
    EXPECT_EQ(letto->campioni_dichiarati, c.campioni.size());
    EXPECT_TRUE(letto->campioni == c.campioni) << "the samples came back altered";
  }
}

TEST(ContenutoFlac, SpeechTakesFewerBytesThanItsWav) {
  const auto campioni = parlato(10 * 16000);
  const auto flac = contenuto_flac(campioni, 16000);
  EXPECT_LT(flac.size(), contenuto_wav(campioni, 16000).size() * 3 / 4);
}

}  // namespace
}  // namespace vocara::audio
