#include "audio_rec/raccolta_campioni.h"

#include <gtest/gtest.h>

#include <thread>

namespace vocara::audio {
namespace {

// A producer thread playing the audio thread: blocks of 441 samples, each filled with its own
// number, so that the take shows any block torn, repeated or out of order; a block that could
// not fit is counted as lost, never half-written.
TEST(RaccoltaCampioni, BlocksFromTheAudioThreadArriveWholeAndInOrder) {
  constexpr std::size_t BLOCCHI = 1000, LUNGHEZZA = 441;
  constexpr std::size_t ANELLO = 1 << 15;  // 74 blocks: the ring wraps around a dozen times
  RaccoltaCampioni raccolta(ANELLO);
  raccolta.avvia(0);
  std::thread produttore([&] {
    std::vector<std::int16_t> blocco(LUNGHEZZA);
    for (std::size_t b = 0; b < BLOCCHI; ++b) {
      std::fill(blocco.begin(), blocco.end(), static_cast<std::int16_t>(b));
      raccolta.aggiungi(blocco.data(), blocco.size());
      // One block a millisecond, like a device delivering in real time (441 kHz here).
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  produttore.join();
  const auto take = raccolta.ferma();

  EXPECT_EQ(raccolta.blocchi(), BLOCCHI);
  EXPECT_EQ(raccolta.campioni_ricevuti() + raccolta.campioni_persi(), BLOCCHI * LUNGHEZZA);
  ASSERT_EQ(take.size(), raccolta.campioni_ricevuti());
  ASSERT_GT(take.size(), 2 * ANELLO);
  ASSERT_EQ(take.size() % LUNGHEZZA, 0u);
  int precedente = -1;
  for (std::size_t i = 0; i < take.size(); i += LUNGHEZZA) {
    const std::int16_t numero = take[i];
    EXPECT_GT(numero, precedente) << "block out of order at sample " << i;
    for (std::size_t k = 1; k < LUNGHEZZA; ++k)
      ASSERT_EQ(take[i + k], numero) << "torn block at " << i;
    precedente = numero;
  }
}

TEST(RaccoltaCampioni, AFullRingDropsTheWholeBlockAndKeepsWhatWasThere) {
  RaccoltaCampioni raccolta(8);  // no helper running: nothing empties the ring
  const std::int16_t primo[6] = {1, 2, 3, 4, 5, 6};
  const std::int16_t secondo[3] = {7, 8, 9};
  raccolta.aggiungi(primo, 6);
  raccolta.aggiungi(secondo, 3);  // only 2 places left
  raccolta.aggiungi(nullptr, 0);  // a block without samples still counts as a block
  EXPECT_EQ(raccolta.blocchi(), 3u);
  EXPECT_EQ(raccolta.campioni_persi(), 3u);
  EXPECT_EQ(raccolta.ferma(), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6}));
}

TEST(RaccoltaCampioni, EachTakeStartsEmpty) {
  RaccoltaCampioni raccolta(16);
  const std::int16_t a[4] = {1, 1, 1, 1};
  const std::int16_t b[2] = {2, 2};
  raccolta.avvia(10);
  raccolta.aggiungi(a, 4);
  EXPECT_EQ(raccolta.ferma().size(), 4u);
  raccolta.avvia(10);
  EXPECT_EQ(raccolta.blocchi(), 0u);
  raccolta.aggiungi(b, 2);
  EXPECT_EQ(raccolta.ferma(), (std::vector<std::int16_t>{2, 2}));
}

}  // namespace
}  // namespace vocara::audio
