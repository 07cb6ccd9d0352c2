#pragma once
// A FLAC stream read back with libFLAC's own decoder, for tests that check an upload is the take,
// sample for sample. Link PkgConfig::FLAC.

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vocara::test {

struct FlacLetto {
  unsigned canali = 0;
  unsigned bit_per_campione = 0;
  unsigned frequenza_hz = 0;
  std::uint64_t campioni_dichiarati = 0;  // from the stream's header
  std::vector<std::int16_t> campioni;
};

// Absent when `flac` is not a whole, valid one-channel stream.
inline std::optional<FlacLetto> leggi_flac(const std::string& flac) {
  struct Stato {
    const std::string* ingresso;
    std::size_t posizione = 0;
    FlacLetto letto;
    bool errore = false;
  } stato{&flac};
  const auto leggi = [](const FLAC__StreamDecoder*, FLAC__byte buffer[], std::size_t* byte,
                        void* dati) {
    auto& s = *static_cast<Stato*>(dati);
    const std::size_t n = std::min(*byte, s.ingresso->size() - s.posizione);
    std::memcpy(buffer, s.ingresso->data() + s.posizione, n);
    s.posizione += n;
    *byte = n;
    return n == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                  : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
  };
  const auto scrivi = [](const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                         const FLAC__int32* const canali[], void* dati) {
    auto& s = *static_cast<Stato*>(dati);
    if (frame->header.channels != 1) s.errore = true;
    for (unsigned i = 0; i < frame->header.blocksize; ++i)
      s.letto.campioni.push_back(static_cast<std::int16_t>(canali[0][i]));
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  };
  const auto metadati = [](const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* dati) {
    auto& s = *static_cast<Stato*>(dati);
    if (m->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    s.letto.canali = m->data.stream_info.channels;
    s.letto.bit_per_campione = m->data.stream_info.bits_per_sample;
    s.letto.frequenza_hz = m->data.stream_info.sample_rate;
    s.letto.campioni_dichiarati = m->data.stream_info.total_samples;
  };
  const auto errore = [](const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* dati) {
    static_cast<Stato*>(dati)->errore = true;
  };
  std::unique_ptr<FLAC__StreamDecoder, void (*)(FLAC__StreamDecoder*)> d(
      FLAC__stream_decoder_new(), FLAC__stream_decoder_delete);
  if (!d || FLAC__stream_decoder_init_stream(d.get(), leggi, nullptr, nullptr, nullptr, nullptr,
                                             scrivi, metadati, errore,
                                             &stato) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    return std::nullopt;
  }
  const bool letto = FLAC__stream_decoder_process_until_end_of_stream(d.get());
  FLAC__stream_decoder_finish(d.get());
  if (!letto || stato.errore) return std::nullopt;
  return stato.letto;
}

}  // namespace vocara::test
