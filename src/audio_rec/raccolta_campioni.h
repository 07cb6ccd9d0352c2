#pragma once
// How the samples get from PortAudio's audio thread to the recorder without ever stalling capture.
//
// The stream's callback must not wait for a lock or for the allocator: a late callback loses
// audio. So it only copies each block into a ring allocated beforehand (one producer, one
// consumer, two atomic counters), and a helper thread of the recording moves what arrived into the
// growing take every few milliseconds. The ring holds seconds of audio, so the helper can be late
// by far more than any scheduler delay before a block would be lost; if that ever happened, the
// block is dropped and counted rather than overwriting what was not read yet.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vocara::audio {

class RaccoltaCampioni {
 public:
  // `capacita`: samples the ring holds, rounded up to a power of two. The default is about 20 s
  // at 48 kHz (2 MB).
  explicit RaccoltaCampioni(std::size_t capacita = std::size_t{1} << 20);
  ~RaccoltaCampioni();
  RaccoltaCampioni(const RaccoltaCampioni&) = delete;
  RaccoltaCampioni& operator=(const RaccoltaCampioni&) = delete;

  // Forgets the previous take and starts the helper thread; `riserva` samples are reserved for
  // the take. `frequenza_hz`, when known, lets primo_campione tell when capture began. Throws
  // std::system_error when no thread can be started.
  void avvia(std::size_t riserva, int frequenza_hz = 0);

  // The producer (the audio thread): copies one block. Never waits, never allocates.
  void aggiungi(const std::int16_t* campioni, std::size_t quanti) noexcept;

  // Once the producer has stopped for good: ends the helper thread and hands over the whole take,
  // every block in arrival order.
  std::vector<std::int16_t> ferma();

  std::size_t blocchi() const noexcept { return blocchi_.load(std::memory_order_relaxed); }
  std::size_t campioni_ricevuti() const noexcept {
    return ricevuti_.load(std::memory_order_relaxed);
  }
  std::size_t campioni_persi() const noexcept { return persi_.load(std::memory_order_relaxed); }

  // When the take's first sample was captured: for each block, its arrival time less the length of
  // everything received up to its end; the earliest of these, since a block can only arrive late,
  // never early. Absent before the first block or without a rate.
  std::optional<std::chrono::steady_clock::time_point> primo_campione() const noexcept;

 private:
  void travasa();  // consumer side: ring -> take
  void termina_aiutante();

  std::vector<std::int16_t> anello_;
  std::size_t maschera_;
  alignas(64) std::atomic<std::size_t> scritti_{0};  // total written, by the producer
  alignas(64) std::atomic<std::size_t> letti_{0};    // total read, by the consumer
  std::atomic<std::size_t> blocchi_{0};
  std::atomic<std::size_t> ricevuti_{0};
  std::atomic<std::size_t> persi_{0};
  int frequenza_hz_ = 0;
  // steady_clock nanoseconds of the estimate; INT64_MAX while none.
  std::atomic<std::int64_t> primo_ns_{INT64_MAX};

  std::vector<std::int16_t> raccolti_;  // the take; only the consumer touches it while running
  std::thread aiutante_;
  std::mutex blocco_;
  std::condition_variable sveglia_;
  bool basta_ = false;
};

}  // namespace vocara::audio
