#include "audio_rec/analisi.h"

#include <gtest/gtest.h>

#include <string>

#include "audio_rec/segnali.h"

namespace vocara::audio {
namespace {

using namespace vocara::test;

TEST(CampioniMinimi, WholePartOfRateTimesThreeTenthsWithoutFloatingPointShortfall) {
  const struct {
    int frequenza;
    std::size_t attesi;
  } casi[] = {
      {16000, 4800}, {48000, 14400}, {44100, 13230}, {22050, 6615},
      {11025, 3307}, {8000, 2400},   {96000, 28800},
  };
  for (const auto& c : casi) EXPECT_EQ(campioni_minimi(c.frequenza), c.attesi) << c.frequenza;
}

TEST(Ricampiona, InterpolatesLinearlyAndTruncatesTowardsZero) {
  const struct {
    const char* nome;
    std::vector<std::int16_t> ingresso;
    int da, a;
    std::vector<std::int16_t> atteso;
  } casi[] = {
      {"same rate: unchanged", {1, 2, 3}, 16000, 16000, {1, 2, 3}},
      {"no samples: unchanged", {}, 48000, 16000, {}},
      {"too short for one output sample: unchanged", {5}, 48000, 16000, {5}},
      {"4 to 3 Hz: positions 0, 4/3, 8/3", {0, 100, 200, 300}, 4, 3, {0, 133, 266}},
      {"negative values truncate towards zero, not down",
       {0, -100, -200, -300},
       4,
       3,
       {0, -133, -266}},
      {"upsampling repeats the last value past the end", {10, 20}, 2, 4, {10, 15, 20, 20}},
      {"48 to 16 kHz takes every third sample",
       {0, 1, 2, 3, 4, 5, 6, 7, 8},
       48000,
       16000,
       {0, 3, 6}},
      {"full scale stays in range", {-32768, 32767, -32768, 32767}, 4, 3, {-32768, 10922, 10922}},
  };
  for (const auto& c : casi) EXPECT_EQ(ricampiona(c.ingresso, c.da, c.a), c.atteso) << c.nome;
}

TEST(Ricampiona, OutputCountIsTheWholePartOfDurationTimesTheNewRate) {
  const struct {
    std::size_t n;
    int da;
    std::size_t attesi;
  } casi[] = {
      {88200, 44100, 32000},  // 2.0 s at 44.1 kHz
      {88199, 44100, 31999},  // 31999.64 output samples
      {48000, 48000, 16000}, {14400, 48000, 4800}, {33075, 22050, 24000},  // 1.5 s
  };
  for (const auto& c : casi) {
    const std::vector<std::int16_t> ingresso(c.n, 7);
    const auto uscita = ricampiona(ingresso, c.da, 16000);
    EXPECT_EQ(uscita.size(), c.attesi) << c.n << " at " << c.da;
    EXPECT_EQ(uscita.back(), 7);
  }
}

TEST(Ricampiona, KeepsTheToneOfA44100HzTake) {
  // A 1 kHz tone resampled from 44.1 kHz must match the same tone made at 16 kHz closely.
  const auto a_44k = tono(1000, 10000, 2.0, 44100);
  const auto attesi = tono(1000, 10000, 2.0, 16000);
  const auto uscita = ricampiona(a_44k, 44100, 16000);
  ASSERT_EQ(uscita.size(), attesi.size());
  int scarto_massimo = 0;
  for (std::size_t i = 0; i < uscita.size(); ++i) {
    scarto_massimo = std::max(scarto_massimo, std::abs(uscita[i] - attesi[i]));
  }
  EXPECT_LT(scarto_massimo, 120);  // linear interpolation of a 1 kHz tone at 44.1 kHz: < 1.2 %
}

TEST(ContieneVoce, LoudWindowsAgainstTheTakesOwnNoiseFloor) {
  const struct {
    const char* nome;
    std::vector<std::int16_t> campioni;
    bool voce;
  } casi[] = {
      {"no samples", {}, false},
      {"less than one window, however loud", std::vector<std::int16_t>(479, 9000), false},
      {"silence", silenzio(2.0), false},
      {"first second loud speech, then silence", concatena(tono(220, 8000, 1.0), silenzio(2.0)),
       true},
      {"steady fan noise raises its own floor", fruscio(3000, 3.0), false},
      {"a single click in a silent room",
       finestre(unisci(ripeti(0, 20), unisci({12000, 12000}, ripeti(0, 20)))), false},
      {"6 loud windows", finestre(unisci(ripeti(0, 30), ripeti(5000, 6))), false},
      {"7 loud windows", finestre(unisci(ripeti(0, 30), ripeti(5000, 7))), true},
      {"7 loud windows apart from each other",
       finestre({5000, 0, 5000, 0, 5000, 0, 5000, 0, 5000, 0, 5000, 0, 5000, 0, 0, 0, 0, 0, 0, 0}),
       true},
      {"RMS exactly 90 is not above the minimum", finestre(unisci(ripeti(0, 30), ripeti(90, 7))),
       false},
      {"RMS 91 is", finestre(unisci(ripeti(0, 30), ripeti(91, 7))), true},
      // 12 windows: the floor sits at rank 2.2 of the sorted RMS values, 100 + 0.2 × (200 − 100) =
      // 120, so the threshold is 360: 350 is under it, 370 above.
      {"floor interpolated between ranks, just under",
       finestre(unisci({0, 0, 100, 200}, ripeti(350, 8))), false},
      {"floor interpolated between ranks, just above",
       finestre(unisci({0, 0, 100, 200}, ripeti(370, 8))), true},
      {"speech over a steady hum",
       concatena(fruscio(200, 1.0), concatena(tono(300, 6000, 0.5), fruscio(200, 1.0))), true},
      {"a trailing part shorter than a window is ignored",
       concatena(finestre(unisci(ripeti(0, 30), ripeti(5000, 6))),
                 std::vector<std::int16_t>(479, 20000)),
       false},
  };
  for (const auto& c : casi) EXPECT_EQ(contiene_voce(c.campioni), c.voce) << c.nome;
}

}  // namespace
}  // namespace vocara::audio
