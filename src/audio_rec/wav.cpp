#include "audio_rec/wav.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "core/file_atomico.h"

namespace vocara::audio {

namespace {

void metti_16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}

void metti_32(std::string& s, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
}

std::uint32_t leggi_32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::uint16_t leggi_16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Stores the samples as 16-bit little-endian at `destinazione`, which may be the samples' own
// memory.
void in_little_endian(std::span<const std::int16_t> campioni, char* destinazione) {
  if (campioni.empty()) return;  // an empty span may hold no pointer, which memcpy must not get
  if constexpr (std::endian::native == std::endian::little) {
    if (static_cast<const void*>(campioni.data()) != destinazione) {
      std::memcpy(destinazione, campioni.data(), campioni.size() * 2);
    }
  } else {
    for (std::size_t i = 0; i < campioni.size(); ++i) {
      const auto v = static_cast<std::uint16_t>(campioni[i]);
      destinazione[2 * i] = static_cast<char>(v & 0xFF);
      destinazione[2 * i + 1] = static_cast<char>(v >> 8);
    }
  }
}

struct Posizione {
  InfoWav info;
  std::uint64_t inizio_dati = 0;
  std::uint64_t byte_dati = 0;
};

bool leggi_esatti(std::ifstream& f, unsigned char* dove, std::size_t n) {
  f.read(reinterpret_cast<char*>(dove), static_cast<std::streamsize>(n));
  return static_cast<std::size_t>(f.gcount()) == n;
}

std::optional<Posizione> trova_dati(std::ifstream& f) {
  f.seekg(0, std::ios::end);
  const auto fine = static_cast<std::uint64_t>(std::max<std::streamoff>(0, f.tellg()));
  f.seekg(0);
  std::array<unsigned char, 12> riff{};
  if (!leggi_esatti(f, riff.data(), riff.size())) return std::nullopt;
  if (std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  Posizione pos;
  bool formato_letto = false;
  std::uint64_t qui = 12;
  while (qui + 8 <= fine) {
    std::array<unsigned char, 8> testa{};
    f.seekg(static_cast<std::streamoff>(qui));
    if (!leggi_esatti(f, testa.data(), testa.size())) return std::nullopt;
    const std::uint64_t lunghezza = leggi_32(testa.data() + 4);
    qui += 8;
    if (std::memcmp(testa.data(), "fmt ", 4) == 0) {
      std::array<unsigned char, 16> fmt{};
      if (lunghezza < fmt.size() || !leggi_esatti(f, fmt.data(), fmt.size())) return std::nullopt;
      pos.info.formato = leggi_16(fmt.data());
      pos.info.canali = leggi_16(fmt.data() + 2);
      pos.info.frequenza_hz = static_cast<int>(leggi_32(fmt.data() + 4));
      pos.info.bit_per_campione = leggi_16(fmt.data() + 14);
      formato_letto = true;
    } else if (std::memcmp(testa.data(), "data", 4) == 0) {
      if (!formato_letto) return std::nullopt;
      pos.inizio_dati = qui;
      // A file cut short holds fewer frames than its header promises.
      pos.byte_dati = std::min(lunghezza, fine - qui);
      const std::uint64_t byte_frame =
          static_cast<std::uint64_t>(pos.info.canali) * ((pos.info.bit_per_campione + 7) / 8);
      if (byte_frame == 0 || pos.info.frequenza_hz <= 0) return std::nullopt;
      pos.info.frame = pos.byte_dati / byte_frame;
      return pos;
    }
    qui += lunghezza + (lunghezza & 1);  // chunks are padded to an even length
  }
  return std::nullopt;
}

}  // namespace

std::string intestazione_wav(std::size_t campioni, int frequenza_hz) {
  const std::uint64_t byte_dati = std::uint64_t{campioni} * 2;
  if (byte_dati + 36 > std::numeric_limits<std::uint32_t>::max() || frequenza_hz <= 0) {
    throw std::length_error("audio take too long for a WAV file");
  }
  std::string s;
  s.reserve(LUNGHEZZA_INTESTAZIONE_WAV);
  s += "RIFF";
  metti_32(s, static_cast<std::uint32_t>(36 + byte_dati));
  s += "WAVEfmt ";
  metti_32(s, 16);
  metti_16(s, 1);  // PCM
  metti_16(s, 1);  // one channel
  metti_32(s, static_cast<std::uint32_t>(frequenza_hz));
  metti_32(s, static_cast<std::uint32_t>(frequenza_hz) * 2);  // bytes per second
  metti_16(s, 2);                                             // bytes per frame
  metti_16(s, 16);
  s += "data";
  metti_32(s, static_cast<std::uint32_t>(byte_dati));
  return s;
}

std::string contenuto_wav(std::span<const std::int16_t> campioni, int frequenza_hz) {
  std::string s = intestazione_wav(campioni.size(), frequenza_hz);
  const std::size_t inizio = s.size();
  s.resize(inizio + campioni.size() * 2);
  in_little_endian(campioni, s.data() + inizio);
  return s;
}

void scrivi_wav(const std::filesystem::path& percorso, std::span<const std::int16_t> campioni,
                int frequenza_hz) {
  file::scrivi_atomico(percorso, contenuto_wav(campioni, frequenza_hz), file::PERMESSI_PRIVATI,
                       file::Durata::temporanea);
}

void scrivi_wav(const std::filesystem::path& percorso, std::vector<std::int16_t>&& campioni,
                int frequenza_hz) {
  constexpr std::size_t POSTI = LUNGHEZZA_INTESTAZIONE_WAV / sizeof(std::int16_t);
  const std::string intestazione = intestazione_wav(campioni.size(), frequenza_hz);
  std::vector<std::int16_t> file = std::move(campioni);
  // A take that was resampled or grew while recording has spare capacity: the samples only move.
  file.insert(file.begin(), POSTI, 0);
  in_little_endian({file.data() + POSTI, file.size() - POSTI},
                   reinterpret_cast<char*>(file.data() + POSTI));
  std::memcpy(file.data(), intestazione.data(), intestazione.size());
  file::scrivi_atomico(percorso, {reinterpret_cast<const char*>(file.data()), file.size() * 2},
                       file::PERMESSI_PRIVATI, file::Durata::temporanea);
}

std::optional<InfoWav> leggi_info_wav(const std::filesystem::path& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  if (!f) return std::nullopt;
  const auto pos = trova_dati(f);
  if (!pos) return std::nullopt;
  return pos->info;
}

std::optional<FileWav> leggi_wav(const std::filesystem::path& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  if (!f) return std::nullopt;
  const auto pos = trova_dati(f);
  if (!pos || pos->info.formato != 1 || pos->info.bit_per_campione != 16) return std::nullopt;
  FileWav wav{pos->info, {}};
  const std::uint64_t n = pos->info.frame * static_cast<std::uint64_t>(pos->info.canali);
  std::string byte(n * 2, '\0');
  f.seekg(static_cast<std::streamoff>(pos->inizio_dati));
  if (!leggi_esatti(f, reinterpret_cast<unsigned char*>(byte.data()), byte.size())) {
    return std::nullopt;
  }
  wav.campioni.resize(n);
  const auto* p = reinterpret_cast<const unsigned char*>(byte.data());
  for (std::size_t i = 0; i < n; ++i)
    wav.campioni[i] = static_cast<std::int16_t>(leggi_16(p + 2 * i));
  return wav;
}

std::string durata_wav(const std::filesystem::path& percorso) {
  const auto info = leggi_info_wav(percorso);
  if (!info) return "";
  const double secondi = static_cast<double>(info->frame) / info->frequenza_hz;
  std::array<char, 32> testo{};
  const auto [fine, errore] = std::to_chars(testo.data(), testo.data() + testo.size(), secondi,
                                            std::chars_format::fixed, 1);
  if (errore != std::errc{}) return "";
  return std::string(testo.data(), fine);
}

}  // namespace vocara::audio
