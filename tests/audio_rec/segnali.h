#pragma once
// Signals for the audio tests, built so that the RMS of each 30 ms window is known exactly.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace vocara::test {

inline constexpr std::size_t CAMPIONI_FINESTRA_16K = 480;

// One window per amplitude: a square wave ±a, whose RMS is exactly a. `per_finestra` samples each
// (480 at 16 kHz, 1440 at 48 kHz).
inline std::vector<std::int16_t> finestre(const std::vector<int>& ampiezze,
                                          std::size_t per_finestra = CAMPIONI_FINESTRA_16K) {
  std::vector<std::int16_t> s;
  s.reserve(ampiezze.size() * per_finestra);
  for (int a : ampiezze) {
    for (std::size_t k = 0; k < per_finestra; ++k) {
      s.push_back(
          static_cast<std::int16_t>((k / (per_finestra / CAMPIONI_FINESTRA_16K)) % 2 ? -a : a));
    }
  }
  return s;
}

// `quante` windows of amplitude a.
inline std::vector<int> ripeti(int a, std::size_t quante) {
  return std::vector<int>(quante, a);
}

inline std::vector<int> unisci(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline std::vector<std::int16_t> tono(double frequenza_hz, double ampiezza, double secondi,
                                      int frequenza_campioni = 16000) {
  const auto n = static_cast<std::size_t>(secondi * frequenza_campioni);
  std::vector<std::int16_t> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    s[i] =
        static_cast<std::int16_t>(ampiezza * std::sin(2 * std::numbers::pi * frequenza_hz *
                                                      static_cast<double>(i) / frequenza_campioni));
  }
  return s;
}

// Deterministic white noise, uniform in ±ampiezza: the hiss of a fan.
inline std::vector<std::int16_t> fruscio(int ampiezza, double secondi,
                                         int frequenza_campioni = 16000) {
  const auto n = static_cast<std::size_t>(secondi * frequenza_campioni);
  std::vector<std::int16_t> s(n);
  std::uint32_t stato = 12345;
  for (auto& x : s) {
    stato = stato * 1664525u + 1013904223u;
    x = static_cast<std::int16_t>(static_cast<int>(stato >> 16) % (2 * ampiezza + 1) - ampiezza);
  }
  return s;
}

inline std::vector<std::int16_t> silenzio(double secondi, int frequenza_campioni = 16000) {
  return std::vector<std::int16_t>(static_cast<std::size_t>(secondi * frequenza_campioni), 0);
}

inline std::vector<std::int16_t> concatena(std::vector<std::int16_t> a,
                                           const std::vector<std::int16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace vocara::test
