#include "audio_rec/registratore_audio.h"

#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

#include "audio_rec/catalogo_microfoni.h"
#include "audio_rec/wav.h"
#include "core/portabile.h"

namespace vocara::audio {

namespace {

// A beep being played holds PortAudio for at most its length and a margin; the refresh waits
// that long before giving up on re-reading the device list.
constexpr auto ATTESA_AGGIORNAMENTO = std::chrono::milliseconds(2500);
// Reserved for the take at start, in seconds of capture; longer takes grow on the helper thread.
constexpr std::size_t RISERVA_S = 15;
constexpr double LATENZA_INGRESSO_MINIMA_S = 0.1;

// Opening the stream failed inside PortAudio: for a chosen microphone, the cue to fall back to the
// default input.
class AperturaFallita : public ErroreMicrofono {
 public:
  using ErroreMicrofono::ErroreMicrofono;
};

std::string testo_errore(PaError e) {
  std::string testo = Pa_GetErrorText(e);
  if (e == paUnanticipatedHostError) {
    if (const PaHostErrorInfo* host = Pa_GetLastHostErrorInfo();
        host && host->errorText && *host->errorText) {
      testo += " (";
      testo += host->errorText;
      testo += ")";
    }
  }
  return testo;
}

std::string nome_dispositivo(PaDeviceIndex d) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(d);
  if (info && info->name) return std::string("\"") + info->name + "\"";
  return "#" + std::to_string(d);
}

// The stream's callback, on PortAudio's audio thread: copies the block and nothing else.
int copia_blocco(const void* ingresso, void*, unsigned long frame, const PaStreamCallbackTimeInfo*,
                 PaStreamCallbackFlags, void* raccolta) {
  static_cast<RaccoltaCampioni*>(raccolta)->aggiungi(static_cast<const std::int16_t*>(ingresso),
                                                     frame);
  return paContinue;
}

// 16000 when the device takes it, else its own rate (see frequenza_cattura).
int chiedi_frequenza(PaDeviceIndex d, const platform::UsoPortAudio& uso) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(d);
  if (!info) return frequenza_cattura(false, std::nullopt);
  const PaStreamParameters parametri{d, CANALI, paInt16, info->defaultHighInputLatency, nullptr};
  PaError risposta;
  {
    auto l = uso.chiamata();
    risposta = Pa_IsFormatSupported(&parametri, nullptr, FREQUENZA_HZ);
  }
  return frequenza_cattura(risposta == paFormatIsSupported, info->defaultSampleRate);
}

}  // namespace

std::filesystem::path nuova_presa(const std::filesystem::path& cartella) {
  static std::atomic<unsigned> contatore{0};
  const auto adesso = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(adesso);
  const std::tm tm = portabile::ora_locale(t);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(adesso.time_since_epoch()).count() %
      1000;
  char base[64];
  std::strftime(base, sizeof base, "dettato-%Y%m%d-%H%M%S", &tm);
  for (;;) {
    char nome[96];
    std::snprintf(nome, sizeof nome, "%s-%03d-%03u.wav", base, static_cast<int>(ms),
                  contatore.fetch_add(1) % 1000);
    std::error_code ec;
    const auto percorso = cartella / nome;
    if (!std::filesystem::exists(std::filesystem::symlink_status(percorso, ec))) return percorso;
  }
}

std::optional<std::filesystem::path> prepara_wav(std::vector<std::int16_t> campioni,
                                                 int frequenza_hz,
                                                 const std::filesystem::path& destinazione) {
  if (frequenza_hz <= 0 || campioni.size() < campioni_minimi(frequenza_hz)) return std::nullopt;
  if (frequenza_hz != FREQUENZA_HZ)
    campioni = ricampiona(std::move(campioni), frequenza_hz, FREQUENZA_HZ);
  if (!contiene_voce(campioni)) return std::nullopt;
  scrivi_wav(destinazione, std::move(campioni), FREQUENZA_HZ);
  return destinazione;
}

RegistratoreAudio::RegistratoreAudio(std::filesystem::path cartella)
    : cartella_(std::move(cartella)) {}

RegistratoreAudio::~RegistratoreAudio() {
  scarta();
}

int RegistratoreAudio::frequenza(int dispositivo, const platform::UsoPortAudio& uso) {
  {
    std::scoped_lock l(blocco_frequenze_);
    if (const auto it = frequenze_.find(dispositivo); it != frequenze_.end()) return it->second;
  }
  const int f = chiedi_frequenza(dispositivo, uso);
  std::scoped_lock l(blocco_frequenze_);
  frequenze_[dispositivo] = f;
  return f;
}

void RegistratoreAudio::prepara(std::optional<int> dispositivo) noexcept {
  try {
    platform::UsoPortAudio uso;
    if (!uso.pronto()) return;
    const PaDeviceIndex d = dispositivo ? *dispositivo : Pa_GetDefaultInputDevice();
    if (d == paNoDevice || d < 0 || d >= Pa_GetDeviceCount()) return;
    frequenza(d, uso);
  } catch (...) {
  }
}

int RegistratoreAudio::apri(std::optional<int> dispositivo) {
  const PaDeviceIndex d = dispositivo ? *dispositivo : Pa_GetDefaultInputDevice();
  if (d == paNoDevice) {
    throw AperturaFallita("no microphone: the system has no audio input device");
  }
  frequenza_reg_ = frequenza(d, *uso_);
  const PaDeviceInfo* info = Pa_GetDeviceInfo(d);
  // Generous buffering: nothing here needs low latency. Through ALSA's pulse plugin, a capture
  // stream with buffers of a few tens of milliseconds even makes a beep played meanwhile by the
  // same process stutter; from 0.1 s on both are clean.
  const double latenza =
      std::max(LATENZA_INGRESSO_MINIMA_S, info ? info->defaultHighInputLatency : 0.0);
  const PaStreamParameters parametri{d, CANALI, paInt16, latenza, nullptr};
  PaStream* stream = nullptr;
  PaError e;
  {
    auto l = uso_->chiamata();
    e = Pa_OpenStream(&stream, &parametri, nullptr, frequenza_reg_, paFramesPerBufferUnspecified,
                      paNoFlag, copia_blocco, &raccolta_);
  }
  if (e != paNoError) {
    throw AperturaFallita("cannot open the microphone " + nome_dispositivo(d) + " at " +
                          std::to_string(frequenza_reg_) + " Hz: " + testo_errore(e));
  }
  stream_ = stream;
  return d;
}

void RegistratoreAudio::avvia(std::optional<int> dispositivo) {
  if (stream_) return;
  try {
    uso_.emplace();
    if (!uso_->pronto()) throw ErroreMicrofono("no audio system: " + uso_->errore());
    int aperto;
    try {
      aperto = apri(dispositivo);
    } catch (const AperturaFallita&) {
      // The chosen microphone is gone or busy, or there was no default input when PortAudio last
      // looked (a sound server that started after the program): one that came up meanwhile is
      // only visible after PortAudio reads its device list again.
      uso_.reset();
      platform::aggiorna_portaudio(ATTESA_AGGIORNAMENTO);
      {
        std::scoped_lock l(blocco_frequenze_);
        frequenze_.clear();
      }
      uso_.emplace();
      if (!uso_->pronto()) throw ErroreMicrofono("no audio system: " + uso_->errore());
      aperto = apri(std::nullopt);
    }
    try {
      raccolta_.avvia(RISERVA_S * static_cast<std::size_t>(frequenza_reg_), frequenza_reg_);
    } catch (const std::exception& e) {
      throw ErroreMicrofono(std::string("cannot start the recording: ") + e.what());
    }
    if (const PaError e = Pa_StartStream(stream_); e != paNoError) {
      throw ErroreMicrofono("cannot start the microphone " + nome_dispositivo(aperto) + ": " +
                            testo_errore(e));
    }
    attivo_ = true;
  } catch (...) {
    scarta();
    throw;
  }
}

void RegistratoreAudio::chiudi(bool interrompi) noexcept {
  if (stream_) {
    // Stopping waits for the last callback to return: afterwards nothing writes the take.
    if (interrompi || Pa_StopStream(stream_) != paNoError) Pa_AbortStream(stream_);
    auto l = uso_->chiamata();
    Pa_CloseStream(stream_);
    stream_ = nullptr;
  }
  attivo_ = false;
  uso_.reset();
}

std::optional<std::filesystem::path> RegistratoreAudio::ferma() {
  if (!stream_) return std::nullopt;
  chiudi(false);
  std::vector<std::int16_t> campioni = raccolta_.ferma();
  if (raccolta_.blocchi() == 0) return std::nullopt;
  return prepara_wav(std::move(campioni), frequenza_reg_, nuova_presa(cartella_));
}

void RegistratoreAudio::scarta() noexcept {
  chiudi(true);
  try {
    raccolta_.ferma();
  } catch (...) {
  }
}

}  // namespace vocara::audio
