// What the release of the key combination costs: `ferma` of a one-minute take captured at 48 kHz
// (join the blocks, resample to 16 kHz, speech check, WAV written to the temporary folder); and
// what a FLAC upload costs and saves on real speech (espeak-ng) over a quiet room's noise.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

#include "audio_rec/analisi.h"
#include "audio_rec/flac.h"
#include "audio_rec/raccolta_campioni.h"
#include "audio_rec/registratore_audio.h"
#include "audio_rec/wav.h"

namespace {

using namespace vocara::audio;

constexpr int FREQUENZA_CATTURA = 48000;
constexpr std::size_t SECONDI = 60;
constexpr std::size_t BLOCCO = 512;  // what PortAudio typically hands the callback

// Speech-like: 300 ms of voiced sound, 200 ms of room noise, for a minute.
const std::vector<std::int16_t>& take_60s() {
  static const std::vector<std::int16_t> campioni = [] {
    std::vector<std::int16_t> s(SECONDI * FREQUENZA_CATTURA);
    std::uint32_t caso = 1;
    for (std::size_t i = 0; i < s.size(); ++i) {
      caso = caso * 1664525u + 1013904223u;
      const double rumore = static_cast<int>(caso >> 22) - 512;  // about ±512 / 5
      const bool voce = (i % (FREQUENZA_CATTURA / 2)) < FREQUENZA_CATTURA * 3 / 10;
      const double t = static_cast<double>(i) / FREQUENZA_CATTURA;
      const double suono = voce ? 6000 * std::sin(2 * std::numbers::pi * 180 * t) +
                                      2000 * std::sin(2 * std::numbers::pi * 720 * t)
                                : 0.0;
      s[i] = static_cast<std::int16_t>(suono + rumore / 5);
    }
    return s;
  }();
  return campioni;
}

std::vector<std::vector<std::int16_t>> blocchi_60s() {
  const auto& s = take_60s();
  std::vector<std::vector<std::int16_t>> blocchi;
  for (std::size_t i = 0; i < s.size(); i += BLOCCO) {
    blocchi.emplace_back(s.begin() + static_cast<std::ptrdiff_t>(i),
                         s.begin() + static_cast<std::ptrdiff_t>(std::min(i + BLOCCO, s.size())));
  }
  return blocchi;
}

std::filesystem::path destinazione() {
  return std::filesystem::temp_directory_path() / "vocara_bench_rec.wav";
}

// The goal: everything `ferma` does once the stream has stopped.
void BM_ferma_60s_48k(benchmark::State& stato) {
  const auto p = destinazione();
  for (auto _ : stato) {
    stato.PauseTiming();
    std::vector<std::int16_t> campioni = take_60s();  // the take as the recording left it
    stato.ResumeTiming();
    auto risultato = prepara_wav(std::move(campioni), FREQUENZA_CATTURA, p);
    if (!risultato) stato.SkipWithError("the take did not pass the speech check");
    benchmark::DoNotOptimize(risultato);
  }
  std::filesystem::remove(p);
}
BENCHMARK(BM_ferma_60s_48k)->Unit(benchmark::kMillisecond);

// The same with the join of 5625 separate blocks at stop, as a recorder that kept a list of
// blocks would do (ours joins them on its helper thread during the recording).
void BM_ferma_da_blocchi_60s_48k(benchmark::State& stato) {
  const auto blocchi = blocchi_60s();
  const auto p = destinazione();
  for (auto _ : stato) {
    std::size_t totale = 0;
    for (const auto& b : blocchi) totale += b.size();
    std::vector<std::int16_t> uniti;
    uniti.reserve(totale);
    for (const auto& b : blocchi) uniti.insert(uniti.end(), b.begin(), b.end());
    auto risultato = prepara_wav(std::move(uniti), FREQUENZA_CATTURA, p);
    benchmark::DoNotOptimize(risultato);
  }
  std::filesystem::remove(p);
}
BENCHMARK(BM_ferma_da_blocchi_60s_48k)->Unit(benchmark::kMillisecond);

// Where the time goes.
void misura_ricampiona(benchmark::State& stato, const std::vector<std::int16_t>& take, int da_hz) {
  for (auto _ : stato) {
    stato.PauseTiming();
    std::vector<std::int16_t> campioni = take;
    stato.ResumeTiming();
    benchmark::DoNotOptimize(ricampiona(std::move(campioni), da_hz, FREQUENZA_HZ));
  }
}

void BM_ricampiona_60s_48k(benchmark::State& stato) {
  misura_ricampiona(stato, take_60s(), FREQUENZA_CATTURA);
}
BENCHMARK(BM_ricampiona_60s_48k)->Unit(benchmark::kMillisecond);

void BM_ricampiona_60s_44k1(benchmark::State& stato) {
  misura_ricampiona(stato, ricampiona(take_60s(), FREQUENZA_CATTURA, 44100), 44100);
}
BENCHMARK(BM_ricampiona_60s_44k1)->Unit(benchmark::kMillisecond);

void BM_contiene_voce_60s(benchmark::State& stato) {
  const auto a_16k = ricampiona(take_60s(), FREQUENZA_CATTURA, FREQUENZA_HZ);
  for (auto _ : stato) benchmark::DoNotOptimize(contiene_voce(a_16k));
}
BENCHMARK(BM_contiene_voce_60s)->Unit(benchmark::kMillisecond);

void BM_contenuto_wav_60s(benchmark::State& stato) {
  const auto a_16k = ricampiona(take_60s(), FREQUENZA_CATTURA, FREQUENZA_HZ);
  for (auto _ : stato) benchmark::DoNotOptimize(contenuto_wav(a_16k, FREQUENZA_HZ));
}
BENCHMARK(BM_contenuto_wav_60s)->Unit(benchmark::kMillisecond);

void BM_scrivi_wav_60s(benchmark::State& stato) {
  const auto a_16k = ricampiona(take_60s(), FREQUENZA_CATTURA, FREQUENZA_HZ);
  const auto p = destinazione();
  for (auto _ : stato) {
    stato.PauseTiming();
    std::vector<std::int16_t> campioni;
    campioni.reserve(3 * a_16k.size());  // the capture buffer, three times larger at 48 kHz
    campioni = a_16k;
    stato.ResumeTiming();
    scrivi_wav(p, std::move(campioni), FREQUENZA_HZ);
  }
  std::filesystem::remove(p);
}
BENCHMARK(BM_scrivi_wav_60s)->Unit(benchmark::kMillisecond);

// What the stream's callback does with each block on the audio thread: one copy into the ring.
void BM_callback_un_blocco(benchmark::State& stato) {
  const std::vector<std::int16_t> blocco(take_60s().begin(), take_60s().begin() + BLOCCO);
  RaccoltaCampioni raccolta;
  std::size_t nel_ring = 0;
  for (auto _ : stato) {
    raccolta.aggiungi(blocco.data(), blocco.size());
    if (++nel_ring == 1000) {  // empty the ring outside the measure, as the helper thread would
      stato.PauseTiming();
      benchmark::DoNotOptimize(raccolta.ferma());
      nel_ring = 0;
      stato.ResumeTiming();
    }
  }
  if (raccolta.campioni_persi() != 0) stato.SkipWithError("the ring overflowed");
}
BENCHMARK(BM_callback_un_blocco);

// Speech as a microphone gives it: espeak-ng's voice at 16 kHz over a room's noise floor (about
// -60 dBFS; synthetic silence would flatter the encoder), repeated to `secondi`. Empty without
// espeak-ng.
std::vector<std::int16_t> voce_16k(std::size_t secondi) {
  static const std::vector<std::int16_t> frase = [] {
    const auto p = std::filesystem::temp_directory_path() / "vocara_bench_voce.wav";
    const std::string comando =
        "espeak-ng -v it -w '" + p.string() +
        "' 'Questa è una prova di dettatura: il testo detto al microfono diventa scritto, "
        "con la punteggiatura e le maiuscole al posto giusto.' 2>/dev/null";
    if (std::system(comando.c_str()) != 0) return std::vector<std::int16_t>{};
    auto wav = leggi_wav(p);
    std::filesystem::remove(p);
    if (!wav || wav->info.canali != 1) return std::vector<std::int16_t>{};
    return ricampiona(std::move(wav->campioni), wav->info.frequenza_hz, FREQUENZA_HZ);
  }();
  std::vector<std::int16_t> s;
  if (frase.empty()) return s;
  s.reserve(secondi * FREQUENZA_HZ);
  std::uint32_t caso = 7;
  while (s.size() < secondi * FREQUENZA_HZ) {
    const std::size_t i = s.size() % frase.size();
    caso = caso * 1664525u + 1013904223u;
    const int rumore = static_cast<int>(caso >> 26) - 32;  // about ±32
    s.push_back(static_cast<std::int16_t>(std::clamp(frase[i] + rumore, -32768, 32767)));
  }
  return s;
}

// Encoding a take of range(0) seconds; the counters say what it saves: the share of the WAV's
// bytes left, and the upload time saved at 10 Mbit/s.
void BM_flac(benchmark::State& stato) {
  const auto voce = voce_16k(static_cast<std::size_t>(stato.range(0)));
  if (voce.empty()) {
    stato.SkipWithError("espeak-ng is needed for the speech");
    return;
  }
  std::size_t byte_flac = 0;
  for (auto _ : stato) {
    const auto flac = contenuto_flac(voce, FREQUENZA_HZ);
    byte_flac = flac.size();
  }
  const double byte_wav = LUNGHEZZA_INTESTAZIONE_WAV + 2.0 * static_cast<double>(voce.size());
  stato.counters["parte_del_wav"] = static_cast<double>(byte_flac) / byte_wav;
  stato.counters["ms_risparmiati_10Mbit"] = (byte_wav - byte_flac) * 8 / 10e6 * 1000;
}
BENCHMARK(BM_flac)->Arg(2)->Arg(5)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

// A press on the real recorder, on the default microphone: from the call that starts the
// recording to the first sample it captured, as the recorder estimates it (each block's arrival
// less the length of everything received up to it: a late block only makes it later; below zero,
// the sound server handed over audio it held from just before the start). The microphone is made
// ready first, as the program does at start-up. Needs a microphone that flows from the first
// moment; scripts/e2e/bench_microfono.sh gives it one (a PulseAudio null sink hearing a quiet
// floor). Counters: the first press, then median, 95th percentile and worst of the later ones.
void BM_pressione_fino_al_primo_campione(benchmark::State& stato) {
  // Every take is dropped: nothing is written to the folder.
  RegistratoreAudio registratore(std::filesystem::temp_directory_path());
  registratore.prepara(std::nullopt);
  std::vector<double> ms;
  for (auto _ : stato) {
    const auto pressione = std::chrono::steady_clock::now();
    try {
      registratore.avvia(std::nullopt);
    } catch (const std::exception& e) {
      stato.SkipWithError(e.what());
      return;
    }
    std::optional<std::chrono::steady_clock::time_point> primo;
    for (int i = 0; i < 2000 && !(primo = registratore.primo_campione()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    registratore.scarta();
    if (!primo) {
      stato.SkipWithError("the microphone delivered nothing for 2 s");
      return;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(*primo - pressione).count());
    stato.SetIterationTime(std::max(ms.back(), 0.0) / 1000);
    // Presses are seconds apart; the stream just closed settles first.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  if (ms.empty()) return;
  stato.counters["prima_ms"] = ms.front();
  std::vector<double> dopo(ms.begin() + 1, ms.end());
  if (dopo.empty()) return;
  std::sort(dopo.begin(), dopo.end());
  const auto rango = [&](double q) {
    return dopo[std::min(dopo.size() - 1,
                         static_cast<std::size_t>(std::ceil(q * dopo.size())) - 1)];
  };
  stato.counters["mediana_ms"] = rango(0.5);
  stato.counters["p95_ms"] = rango(0.95);
  stato.counters["massimo_ms"] = dopo.back();
}
BENCHMARK(BM_pressione_fino_al_primo_campione)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(41);

}  // namespace

BENCHMARK_MAIN();
