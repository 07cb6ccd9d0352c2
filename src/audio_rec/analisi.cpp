#include "audio_rec/analisi.h"

#include <algorithm>
#include <cmath>

namespace vocara::audio {

namespace {

// The durations of the design are whole milliseconds; counting in integers keeps products such as
// 48000 × 0.3 from landing a hair below a whole number.
constexpr std::int64_t in_ms(double secondi) {
  return static_cast<std::int64_t>(secondi * 1000 + 0.5);
}

constexpr std::size_t CAMPIONI_FINESTRA =
    static_cast<std::size_t>(FREQUENZA_HZ) * FINESTRA_MS / 1000;

}  // namespace

std::size_t campioni_minimi(int frequenza_hz) {
  if (frequenza_hz <= 0) return 0;
  return static_cast<std::size_t>(static_cast<std::int64_t>(frequenza_hz) * in_ms(DURATA_MINIMA_S) /
                                  1000);
}

std::vector<std::int16_t> ricampiona(std::vector<std::int16_t> campioni, int da_hz, int a_hz) {
  if (da_hz == a_hz || campioni.empty() || da_hz <= 0 || a_hz <= 0) return campioni;
  const std::uint64_t n = campioni.size();
  const std::uint64_t conteggio =
      n * static_cast<std::uint64_t>(a_hz) / static_cast<std::uint64_t>(da_hz);
  if (conteggio == 0) return campioni;

  // Going down, output j reads input j·n/conteggio ≥ j and later outputs read further on still,
  // so it can overwrite input j in place; going up it needs a buffer of its own.
  const bool sul_posto = conteggio <= n;
  std::vector<std::int16_t> altro;
  if (!sul_posto) altro.resize(conteggio);
  const std::int16_t* x = campioni.data();
  std::int16_t* y = sul_posto ? campioni.data() : altro.data();

  // Output j falls at input position j·n/conteggio, kept exactly as a whole part `i` and a
  // remainder `r` in conteggio-ths, stepped without a division. The interpolated value is then the
  // fraction (x[i]·conteggio + (x[i+1] − x[i])·r) / conteggio: its numerator fits a double exactly,
  // and a quotient that is not whole lies at least 1/conteggio from any integer, far more than the
  // rounding of one division, so truncating it gives the same whole part as exact arithmetic.
  const std::uint64_t passo_intero = n / conteggio;
  const std::uint64_t passo_resto = n % conteggio;
  const double denominatore = static_cast<double>(conteggio);
  const auto c = static_cast<std::int64_t>(conteggio);
  std::uint64_t i = 0;
  std::uint64_t r = 0;
  for (std::uint64_t j = 0; j < conteggio; ++j) {
    if (r == 0 || i + 1 >= n) {
      y[j] = x[i];  // on an input sample, or past the last one
    } else {
      const std::int64_t x0 = x[i];
      const std::int64_t x1 = x[i + 1];
      const std::int64_t numeratore = x0 * c + (x1 - x0) * static_cast<std::int64_t>(r);
      y[j] = static_cast<std::int16_t>(static_cast<double>(numeratore) / denominatore);
    }
    i += passo_intero;
    r += passo_resto;
    if (r >= conteggio) {
      r -= conteggio;
      ++i;
    }
  }
  if (!sul_posto) return altro;
  campioni.resize(conteggio);
  return campioni;
}

bool contiene_voce(std::span<const std::int16_t> campioni_16k) {
  const std::size_t finestre = campioni_16k.size() / CAMPIONI_FINESTRA;
  if (finestre == 0) return false;

  std::vector<double> rms(finestre);
  for (std::size_t w = 0; w < finestre; ++w) {
    const std::int16_t* x = campioni_16k.data() + w * CAMPIONI_FINESTRA;
    std::int64_t somma = 0;  // 480 squares of 16-bit values: exact in 64 bits
    for (std::size_t k = 0; k < CAMPIONI_FINESTRA; ++k) somma += std::int64_t{x[k]} * x[k];
    rms[w] = std::sqrt(static_cast<double>(somma) / static_cast<double>(CAMPIONI_FINESTRA));
  }

  // 20th percentile, interpolated between the two ranks around 0.2 × (windows − 1).
  std::vector<double> ordinati = rms;
  const double posizione = 0.2 * static_cast<double>(finestre - 1);
  const auto basso = static_cast<std::size_t>(posizione);
  const std::size_t alto = std::min(basso + 1, finestre - 1);
  std::nth_element(ordinati.begin(), ordinati.begin() + static_cast<std::ptrdiff_t>(basso),
                   ordinati.end());
  const double v_basso = ordinati[basso];
  const double v_alto =
      alto == basso ? v_basso
                    : *std::min_element(ordinati.begin() + static_cast<std::ptrdiff_t>(basso) + 1,
                                        ordinati.end());
  const double fondo = v_basso + (v_alto - v_basso) * (posizione - static_cast<double>(basso));

  const double soglia = std::max(RMS_VOCE_MINIMO_INT16, FONDO_MOLTIPLICATORE * fondo);
  const auto forti = static_cast<std::int64_t>(
      std::count_if(rms.begin(), rms.end(), [soglia](double v) { return v > soglia; }));
  return forti * FINESTRA_MS >= in_ms(VOCE_MINIMA_S);
}

}  // namespace vocara::audio
