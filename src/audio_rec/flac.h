#pragma once
// A take's samples as FLAC: lossless, and for speech about two thirds the size of the WAV, for
// uploads whose time the network decides (bench/audio_bench.cpp measures both sides).

#include <cstdint>
#include <span>
#include <string>

namespace vocara::audio {

// The FLAC stream of `campioni` (one channel, 16 bits, `frequenza_hz`), in memory. Throws
// std::runtime_error when the encoder fails.
std::string contenuto_flac(std::span<const std::int16_t> campioni, int frequenza_hz);

}  // namespace vocara::audio
