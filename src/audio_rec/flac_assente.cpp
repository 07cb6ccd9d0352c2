// A build without libFLAC: every take goes up as its WAV file.
#include "audio_rec/flac.h"

namespace vocara::audio {

std::optional<std::string> contenuto_flac(std::span<const std::int16_t>, int) {
  return std::nullopt;
}

}  // namespace vocara::audio
