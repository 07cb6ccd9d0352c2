// What a WAV file holds, for the end-to-end test to compare the take that reached the fake provider
// with the speech that was played. It reads the file on its own (not with the program's reader, so
// that a fault there cannot hide itself) and prints one line:
//
//   formato=1 canali=1 frequenza_hz=16000 bit=16 durata_s=3.52 voce_s=2.13
//
// voce_s is the time covered by loud 30 ms windows (RMS of the first channel above 1000, about
// -30 dBFS): speech synthesised at full level and played through the null sink is loud for most
// of its length, silence never is, and the program's start beep adds at most 0.15 s.
// Exit status 1 when the file is not a 16-bit PCM WAV.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr double FINESTRA_S = 0.030;
constexpr double RMS_FORTE = 1000.0;

std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: esamina_wav FILE.wav\n";
    return 2;
  }
  std::ifstream f(argv[1], std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const auto* u = reinterpret_cast<const unsigned char*>(b.data());
  if (b.size() < 12 || std::memcmp(u, "RIFF", 4) != 0 || std::memcmp(u + 8, "WAVE", 4) != 0) {
    std::cerr << "esamina_wav: not a RIFF/WAVE file\n";
    return 1;
  }
  int formato = 0, canali = 0, frequenza = 0, bit = 0;
  const unsigned char* dati = nullptr;
  std::size_t lunghezza_dati = 0;
  for (std::size_t pos = 12; pos + 8 <= b.size();) {
    const std::uint32_t lunghezza = le32(u + pos + 4);
    const std::size_t disponibile = std::min<std::size_t>(lunghezza, b.size() - pos - 8);
    if (std::memcmp(u + pos, "fmt ", 4) == 0 && disponibile >= 16) {
      formato = le16(u + pos + 8);
      canali = le16(u + pos + 10);
      frequenza = static_cast<int>(le32(u + pos + 12));
      bit = le16(u + pos + 22);
    } else if (std::memcmp(u + pos, "data", 4) == 0) {
      dati = u + pos + 8;
      lunghezza_dati = disponibile;
    }
    pos += 8 + lunghezza + (lunghezza & 1);
  }
  if (formato != 1 || bit != 16 || canali < 1 || frequenza <= 0 || !dati) {
    std::cerr << "esamina_wav: not a 16-bit PCM WAV (format " << formato << ", " << bit
              << " bits)\n";
    return 1;
  }
  const std::size_t frame = lunghezza_dati / (2u * static_cast<unsigned>(canali));
  const std::size_t per_finestra = static_cast<std::size_t>(FINESTRA_S * frequenza);
  std::size_t forti = 0;
  for (std::size_t inizio = 0; inizio + per_finestra <= frame; inizio += per_finestra) {
    double somma = 0;
    for (std::size_t i = inizio; i < inizio + per_finestra; ++i) {
      const auto s = static_cast<std::int16_t>(le16(dati + 2 * i * static_cast<unsigned>(canali)));
      somma += static_cast<double>(s) * s;
    }
    if (std::sqrt(somma / static_cast<double>(per_finestra)) > RMS_FORTE) ++forti;
  }
  std::printf("formato=%d canali=%d frequenza_hz=%d bit=%d durata_s=%.2f voce_s=%.2f\n", formato,
              canali, frequenza, bit, static_cast<double>(frame) / frequenza,
              static_cast<double>(forti) * FINESTRA_S);
  return 0;
}
