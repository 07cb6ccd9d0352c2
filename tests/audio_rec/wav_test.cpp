#include "audio_rec/wav.h"

#include <gtest/gtest.h>

#include "comune/cartella_temporanea.h"

namespace vocara::audio {
namespace {

using test::CartellaTemporanea;
using namespace std::string_literals;

// The bytes of a little-endian 32-bit and 16-bit field.
std::string u32(std::uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
          static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}
std::string u16(std::uint16_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

TEST(ContenutoWav, CanonicalHeaderThenLittleEndianSamples) {
  const std::vector<std::int16_t> campioni{1, -2, 32767};
  const std::string atteso = "RIFF"s + "\x2A\x00\x00\x00"s + "WAVE" + "fmt " + "\x10\x00\x00\x00"s +
                             "\x01\x00"s +          // PCM
                             "\x01\x00"s +          // mono
                             "\x80\x3E\x00\x00"s +  // 16000 Hz
                             "\x00\x7D\x00\x00"s +  // 32000 bytes per second
                             "\x02\x00"s +          // block alignment
                             "\x10\x00"s +          // 16 bits
                             "data" + "\x06\x00\x00\x00"s + "\x01\x00"s + "\xFE\xFF"s + "\xFF\x7F"s;
  EXPECT_EQ(contenuto_wav(campioni, 16000), atteso);
  EXPECT_EQ(contenuto_wav({}, 16000).size(), LUNGHEZZA_INTESTAZIONE_WAV);
}

TEST(ScriviWav, ReadsBackTheSameSamples) {
  CartellaTemporanea cartella;
  const auto p = cartella / "dettatura_rec.wav";
  const std::vector<std::int16_t> campioni{0, -32768, 32767, 12, -12};
  scrivi_wav(p, campioni, 16000);
  const auto wav = leggi_wav(p);
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->info.formato, 1);
  EXPECT_EQ(wav->info.canali, 1);
  EXPECT_EQ(wav->info.frequenza_hz, 16000);
  EXPECT_EQ(wav->info.bit_per_campione, 16);
  EXPECT_EQ(wav->info.frame, 5u);
  EXPECT_EQ(wav->campioni, campioni);
  // Replaced whole by the next take, owner-only like every file the program writes.
  scrivi_wav(p, std::vector<std::int16_t>{3}, 16000);
  EXPECT_EQ(leggi_wav(p)->campioni, std::vector<std::int16_t>{3});
  EXPECT_EQ(std::filesystem::status(p).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(ScriviWav, FromTheTakesOwnBufferTheFileIsTheSame) {
  CartellaTemporanea cartella;
  const std::vector<std::int16_t> campioni{5, -6, 7, -32768, 32767, 0, 1};
  for (const std::size_t capacita : {campioni.size(), campioni.size() + 100}) {
    std::vector<std::int16_t> take;
    take.reserve(capacita);
    take = campioni;
    scrivi_wav(cartella / "take.wav", std::move(take), 16000);
    EXPECT_EQ(test::leggi_file(cartella / "take.wav"), contenuto_wav(campioni, 16000)) << capacita;
  }
}

TEST(ScriviWav, AFolderThatCannotBeWrittenThrowsAndLeavesNothing) {
  CartellaTemporanea cartella;
  EXPECT_THROW(
      scrivi_wav(cartella / "manca" / "dettatura_rec.wav", std::vector<std::int16_t>{1}, 16000),
      std::system_error);
  EXPECT_TRUE(std::filesystem::is_empty(cartella.percorso()));
}

TEST(DurataWav, FramesOverRateWithOneDecimal) {
  const struct {
    std::size_t frame;
    int frequenza;
    const char* attesa;
  } casi[] = {
      {32000, 16000, "2.0"}, {4800, 16000, "0.3"},  {54400, 16000, "3.4"},
      {20000, 16000, "1.2"},  // 1.25 is exact in binary and rounds to the even digit
      {0, 16000, "0.0"},     {66150, 44100, "1.5"},
  };
  CartellaTemporanea cartella;
  for (const auto& c : casi) {
    const auto p = cartella / "t.wav";
    scrivi_wav(p, std::vector<std::int16_t>(c.frame, 0), c.frequenza);
    EXPECT_EQ(durata_wav(p), c.attesa) << c.frame << " frames at " << c.frequenza;
  }
}

TEST(DurataWav, ChunksOfOtherToolsAndFilesCutShort) {
  // 44.1 kHz stereo with a LIST chunk of odd length (padded) before the data: 44100 frames.
  const std::string dati(44100 * 4, '\0');
  const std::string lista = "LIST"s + u32(5) + "INFOx" + '\0';
  const std::string fmt =
      "fmt "s + u32(16) + u16(1) + u16(2) + u32(44100) + u32(176400) + u16(4) + u16(16);
  const std::string corpo =
      "WAVE" + fmt + lista + "data" + u32(static_cast<std::uint32_t>(dati.size())) + dati;
  const std::string altro_strumento =
      "RIFF" + u32(static_cast<std::uint32_t>(corpo.size())) + corpo;

  CartellaTemporanea cartella;
  const struct {
    const char* nome;
    std::string byte;
    const char* attesa;
  } casi[] = {
      {"LIST chunk before the data", altro_strumento, "1.0"},
      {"half the data is missing",
       altro_strumento.substr(0, altro_strumento.size() - dati.size() / 2), "0.5"},
      {"empty file", "", ""},
      {"not a WAV", "{\"testo\": \"ciao\"}", ""},
      {"header cut in the format chunk", altro_strumento.substr(0, 20), ""},
      {"no data chunk", "RIFF"s + u32(28) + "WAVE" + fmt, ""},
      {"data before any format", "RIFF"s + u32(12) + "WAVE" + "data" + u32(0), ""},
      {"rate 0",
       "RIFF"s + u32(36) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(0) + u32(0) + u16(2) +
           u16(16) + "data" + u32(0),
       ""},
  };
  for (const auto& c : casi) {
    const auto p = cartella / "altro.wav";
    test::scrivi_file(p, c.byte);
    EXPECT_EQ(durata_wav(p), c.attesa) << c.nome;
  }
  EXPECT_EQ(durata_wav(cartella / "non_esiste.wav"), "");
}

}  // namespace
}  // namespace vocara::audio
