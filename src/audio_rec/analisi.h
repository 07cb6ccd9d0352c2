#pragma once
// What a take has to be before it becomes a file: long enough, at 16 kHz, and holding speech
// rather than the noise of the room, so that nothing is sent (and paid for) when the keys were
// pressed by mistake or nobody spoke. Plain functions on sample arrays, apart from PortAudio.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vocara::audio {

inline constexpr int FREQUENZA_HZ = 16000;  // of the WAV file
inline constexpr int CANALI = 1;            // mono, for capture and file
inline constexpr double DURATA_MINIMA_S = 0.3;
inline constexpr int FINESTRA_MS = 30;               // speech detection window: 480 samples
inline constexpr double VOCE_MINIMA_S = 0.2;         // loud windows needed in all: 7
inline constexpr double FONDO_MOLTIPLICATORE = 3.0;  // loud: RMS above floor × this
inline constexpr double RMS_VOCE_MINIMO_INT16 = 90.0;
// Capture rate of a device that reports none or cannot be asked.
inline constexpr int FREQUENZA_RISERVA_HZ = 48000;

// The shortest take, in samples, at `frequenza_hz`: the whole part of the rate × 0.3 s (4800 at
// 16 kHz, 14400 at 48 kHz).
std::size_t campioni_minimi(int frequenza_hz);

// Linear interpolation from `da_hz` to `a_hz`. The output has the whole part of duration × a_hz
// samples; output j sits where the input's position is j × n / count, between the two input
// samples around it (the last one repeated beyond the end), and drops its fractional part towards
// zero. Same rates, no samples or a count of 0: the input unchanged. Going down in rate, the
// result takes the place of the input in its own buffer: pass the take with std::move and a
// minute of audio is neither copied nor allocated again.
std::vector<std::int16_t> ricampiona(std::vector<std::int16_t> campioni, int da_hz, int a_hz);

// Speech detection on 16 kHz samples: RMS of each whole 30 ms window; the noise floor is the 20th
// percentile of them (linear interpolation between ranks); a window is loud above max(90, 3 ×
// floor); speech when the loud windows add up to 0.2 s, that is at least 7 of them. The floor comes
// from the take itself, so a steady fan raises it and does not pass; the minimum of 90 keeps faint
// noise in a silent room from passing.
bool contiene_voce(std::span<const std::int16_t> campioni_16k);

}  // namespace vocara::audio
