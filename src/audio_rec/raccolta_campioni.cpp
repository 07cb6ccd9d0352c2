#include "audio_rec/raccolta_campioni.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <utility>

namespace vocara::audio {

namespace {
constexpr auto INTERVALLO_TRAVASO_MS = std::chrono::milliseconds(20);
}

RaccoltaCampioni::RaccoltaCampioni(std::size_t capacita)
    : anello_(std::bit_ceil(std::max<std::size_t>(capacita, 2))), maschera_(anello_.size() - 1) {}

RaccoltaCampioni::~RaccoltaCampioni() {
  termina_aiutante();
}

void RaccoltaCampioni::avvia(std::size_t riserva, int frequenza_hz) {
  termina_aiutante();
  frequenza_hz_ = frequenza_hz;
  primo_ns_.store(INT64_MAX, std::memory_order_relaxed);
  scritti_.store(0, std::memory_order_relaxed);
  letti_.store(0, std::memory_order_relaxed);
  blocchi_.store(0, std::memory_order_relaxed);
  ricevuti_.store(0, std::memory_order_relaxed);
  persi_.store(0, std::memory_order_relaxed);
  raccolti_ = {};
  raccolti_.reserve(riserva);
  {
    std::scoped_lock l(blocco_);
    basta_ = false;
  }
  aiutante_ = std::thread([this] {
    std::unique_lock l(blocco_);
    while (!sveglia_.wait_for(l, INTERVALLO_TRAVASO_MS, [this] { return basta_; })) {
      l.unlock();
      try {
        travasa();
      } catch (...) {
        // Out of memory: what stays in the ring is moved on the next turn, or by ferma.
      }
      l.lock();
    }
  });
}

void RaccoltaCampioni::aggiungi(const std::int16_t* campioni, std::size_t quanti) noexcept {
  blocchi_.fetch_add(1, std::memory_order_relaxed);
  if (!campioni || quanti == 0) return;
  if (frequenza_hz_ > 0) {
    // Only this thread writes the estimate; the clock read is a few tens of nanoseconds.
    const std::int64_t adesso = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
    const auto fino_a_qui =
        static_cast<std::int64_t>(ricevuti_.load(std::memory_order_relaxed) + quanti);
    const std::int64_t stima = adesso - fino_a_qui * 1'000'000'000 / frequenza_hz_;
    if (stima < primo_ns_.load(std::memory_order_relaxed))
      primo_ns_.store(stima, std::memory_order_relaxed);
  }
  const std::size_t scritti = scritti_.load(std::memory_order_relaxed);
  const std::size_t letti = letti_.load(std::memory_order_acquire);
  if (quanti > anello_.size() - (scritti - letti)) {
    persi_.fetch_add(quanti, std::memory_order_relaxed);
    return;
  }
  const std::size_t inizio = scritti & maschera_;
  const std::size_t primo = std::min(quanti, anello_.size() - inizio);
  std::copy_n(campioni, primo, anello_.data() + inizio);
  std::copy_n(campioni + primo, quanti - primo, anello_.data());
  scritti_.store(scritti + quanti, std::memory_order_release);
  ricevuti_.fetch_add(quanti, std::memory_order_relaxed);
}

void RaccoltaCampioni::travasa() {
  const std::size_t letti = letti_.load(std::memory_order_relaxed);
  const std::size_t scritti = scritti_.load(std::memory_order_acquire);
  const std::size_t quanti = scritti - letti;
  if (quanti == 0) return;
  const std::size_t inizio = letti & maschera_;
  const std::size_t primo = std::min(quanti, anello_.size() - inizio);
  raccolti_.insert(raccolti_.end(), anello_.begin() + static_cast<std::ptrdiff_t>(inizio),
                   anello_.begin() + static_cast<std::ptrdiff_t>(inizio + primo));
  raccolti_.insert(raccolti_.end(), anello_.begin(),
                   anello_.begin() + static_cast<std::ptrdiff_t>(quanti - primo));
  letti_.store(scritti, std::memory_order_release);
}

void RaccoltaCampioni::termina_aiutante() {
  if (!aiutante_.joinable()) return;
  {
    std::scoped_lock l(blocco_);
    basta_ = true;
  }
  sveglia_.notify_all();
  aiutante_.join();
}

std::optional<std::chrono::steady_clock::time_point> RaccoltaCampioni::primo_campione()
    const noexcept {
  const std::int64_t ns = primo_ns_.load(std::memory_order_relaxed);
  if (ns == INT64_MAX) return std::nullopt;
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::nanoseconds(ns)));
}

std::vector<std::int16_t> RaccoltaCampioni::ferma() {
  termina_aiutante();
  travasa();  // what arrived after the helper's last turn
  return std::exchange(raccolti_, {});
}

}  // namespace vocara::audio
