#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "audio_rec/registratore_audio.h"
#include "audio_rec/segnali.h"
#include "audio_rec/wav.h"
#include "comune/cartella_temporanea.h"

namespace vocara::audio {
namespace {

using namespace vocara::test;

// 3 quiet and 7 loud windows: exactly 4800 samples at 16 kHz that hold speech.
std::vector<int> voce_breve() {
  return unisci(ripeti(0, 3), ripeti(6000, 7));
}

TEST(PreparaWav, LengthRateAndSpeechDecideWhetherATakeBecomesAFile) {
  const struct {
    const char* nome;
    std::vector<std::int16_t> campioni;
    int frequenza;
    std::optional<std::size_t> campioni_file;  // absent: no file
  } casi[] = {
      {"exactly 4800 samples at 16 kHz", finestre(voce_breve()), 16000, 4800},
      {"one sample fewer",
       [] {
         auto s = finestre(voce_breve());
         s.pop_back();
         return s;
       }(),
       16000, std::nullopt},
      {"exactly 14400 samples at 48 kHz, resampled", finestre(voce_breve(), 1440), 48000, 4800},
      {"14399 at 48 kHz",
       [] {
         auto s = finestre(voce_breve(), 1440);
         s.pop_back();
         return s;
       }(),
       48000, std::nullopt},
      {"2.0 s at 44.1 kHz", concatena(tono(220, 8000, 1.0, 44100), silenzio(1.0, 44100)), 44100,
       32000},
      {"long enough but silent", silenzio(3.0), 16000, std::nullopt},
      {"fan noise only", fruscio(3000, 3.0, 48000), 48000, std::nullopt},
      {"no samples", {}, 16000, std::nullopt},
  };
  for (const auto& c : casi) {
    CartellaTemporanea cartella;
    const auto destinazione = cartella / "presa.wav";
    const auto risultato = prepara_wav(c.campioni, c.frequenza, destinazione);
    ASSERT_EQ(risultato.has_value(), c.campioni_file.has_value()) << c.nome;
    if (!risultato) {
      EXPECT_TRUE(std::filesystem::is_empty(cartella.percorso())) << c.nome;
      continue;
    }
    EXPECT_EQ(*risultato, destinazione);
    const auto wav = leggi_wav(destinazione);
    ASSERT_TRUE(wav) << c.nome;
    EXPECT_EQ(wav->info.frequenza_hz, 16000) << c.nome;
    EXPECT_EQ(wav->info.canali, 1) << c.nome;
    EXPECT_EQ(wav->info.bit_per_campione, 16) << c.nome;
    EXPECT_EQ(wav->campioni.size(), *c.campioni_file) << c.nome;
    EXPECT_TRUE(contiene_voce(wav->campioni)) << c.nome;
  }
}

TEST(PreparaWav, ATakeWithoutUsableAudioLeavesThePreviousFileAlone) {
  CartellaTemporanea cartella;
  const auto destinazione = cartella / "presa.wav";
  ASSERT_TRUE(prepara_wav(finestre(voce_breve()), 16000, destinazione));
  const std::string precedente = leggi_file(destinazione);
  EXPECT_FALSE(prepara_wav(silenzio(2.0), 16000, destinazione));
  EXPECT_FALSE(prepara_wav(finestre({9000}), 16000, destinazione));
  EXPECT_EQ(leggi_file(destinazione), precedente);
}

TEST(PreparaWav, AFileThatCannotBeWrittenIsAFailureNotAnEmptyTake) {
  CartellaTemporanea cartella;
  EXPECT_THROW(prepara_wav(finestre(voce_breve()), 16000, cartella / "manca" / "presa.wav"),
               std::system_error);
}

// Once, every take went to one fixed file in the shared temporary folder.
TEST(NuovaPresa, EachTakeAFileOfItsOwnNamedInTheOrderTheyWereMade) {
  CartellaTemporanea cartella;
  std::vector<std::filesystem::path> nomi;
  for (int i = 0; i < 5; ++i) {
    nomi.push_back(nuova_presa(cartella.percorso()));
    EXPECT_EQ(nomi.back().parent_path(), cartella.percorso());
    EXPECT_EQ(nomi.back().extension(), ".wav");
    test::scrivi_file(nomi.back(), "presa");
  }
  EXPECT_TRUE(std::is_sorted(nomi.begin(), nomi.end()));
  EXPECT_EQ(std::set<std::filesystem::path>(nomi.begin(), nomi.end()).size(), nomi.size());
}

}  // namespace
}  // namespace vocara::audio
