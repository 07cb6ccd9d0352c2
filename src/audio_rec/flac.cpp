#include "audio_rec/flac.h"

#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

namespace vocara::audio {

namespace {

// libFLAC's default level: within a few per cent of its best on speech, several times faster.
constexpr unsigned LIVELLO = 5;

struct LiberaEncoder {
  void operator()(FLAC__StreamEncoder* e) const { FLAC__stream_encoder_delete(e); }
};

FLAC__StreamEncoderWriteStatus aggiungi(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                        std::size_t byte, std::uint32_t, std::uint32_t,
                                        void* uscita) {
  static_cast<std::string*>(uscita)->append(reinterpret_cast<const char*>(buffer), byte);
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

[[noreturn]] void fallito(FLAC__StreamEncoder* e) {
  throw std::runtime_error(std::string("Codifica FLAC non riuscita: ") +
                           FLAC__stream_encoder_get_resolved_state_string(e));
}

}  // namespace

std::string contenuto_flac(std::span<const std::int16_t> campioni, int frequenza_hz) {
  std::unique_ptr<FLAC__StreamEncoder, LiberaEncoder> e(FLAC__stream_encoder_new());
  if (!e) throw std::runtime_error("Codifica FLAC non riuscita: memoria esaurita");
  // The exact length up front: without a seek callback the header is written once, at the start.
  const bool impostato =
      FLAC__stream_encoder_set_channels(e.get(), 1) &&
      FLAC__stream_encoder_set_bits_per_sample(e.get(), 16) &&
      FLAC__stream_encoder_set_sample_rate(e.get(), static_cast<std::uint32_t>(frequenza_hz)) &&
      FLAC__stream_encoder_set_compression_level(e.get(), LIVELLO) &&
      FLAC__stream_encoder_set_total_samples_estimate(e.get(), campioni.size());
  std::string uscita;
  if (!impostato ||
      FLAC__stream_encoder_init_stream(e.get(), aggiungi, nullptr, nullptr, nullptr, &uscita) !=
          FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    fallito(e.get());
  }
  // The encoder takes 32-bit samples: the take goes through a small buffer, not a copy of it.
  std::array<FLAC__int32, 4096> blocco;
  for (std::size_t i = 0; i < campioni.size(); i += blocco.size()) {
    const std::size_t n = std::min(blocco.size(), campioni.size() - i);
    std::copy_n(campioni.begin() + static_cast<std::ptrdiff_t>(i), n, blocco.begin());
    if (!FLAC__stream_encoder_process_interleaved(e.get(), blocco.data(),
                                                  static_cast<std::uint32_t>(n))) {
      fallito(e.get());
    }
  }
  if (!FLAC__stream_encoder_finish(e.get())) fallito(e.get());
  return uscita;
}

}  // namespace vocara::audio
