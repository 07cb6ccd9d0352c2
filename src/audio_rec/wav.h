#pragma once
// The WAV file every speech-to-text service accepts: RIFF/WAVE, PCM, the canonical 44-byte header
// and nothing else; and reading one back (the controller shows a dictation's duration).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vocara::audio {

inline constexpr std::size_t LUNGHEZZA_INTESTAZIONE_WAV = 44;

// The 44 bytes in front of `campioni` samples: format 1, one channel, `frequenza_hz`, 16 bits.
// Throws std::length_error past what a WAV file can count (about 18 hours at 16 kHz).
std::string intestazione_wav(std::size_t campioni, int frequenza_hz);

// The whole file: the header and the samples as 16-bit signed little-endian integers.
std::string contenuto_wav(std::span<const std::int16_t> campioni, int frequenza_hz);

// Writes the file straight from the take's own buffer, the header placed in front of the samples
// (so a long take is not copied into a second buffer of its size); atomically, like scrivi_wav.
// `campioni` is consumed.
void scrivi_wav(const std::filesystem::path& percorso, std::vector<std::int16_t>&& campioni,
                int frequenza_hz);

// Replaces the file atomically, so a reader never sees half a take and a failed write leaves the
// previous take whole. Throws std::system_error.
void scrivi_wav(const std::filesystem::path& percorso, std::span<const std::int16_t> campioni,
                int frequenza_hz);

struct InfoWav {
  int formato = 0;  // 1 for PCM
  int canali = 0;
  int frequenza_hz = 0;
  int bit_per_campione = 0;
  std::uint64_t frame = 0;
};

// The format chunk and the length of the data chunk, walking the chunks of any RIFF/WAVE file (not
// only ours); absent when the file cannot be read or is not one.
std::optional<InfoWav> leggi_info_wav(const std::filesystem::path& percorso);

struct FileWav {
  InfoWav info;
  std::vector<std::int16_t> campioni;  // interleaved when there are several channels
};

// A 16-bit PCM file with its samples; absent for anything else.
std::optional<FileWav> leggi_wav(const std::filesystem::path& percorso);

// Frames divided by rate with one decimal ("3.4"), the same whatever the locale; "" when the file
// cannot be read.
std::string durata_wav(const std::filesystem::path& percorso);

}  // namespace vocara::audio
