// The process's hold on PortAudio and the playing of a tone through it: the same on every system
// (the recorder and the Linux beeps use them).
#include <portaudio.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <numbers>

#include "platform/debuglog.h"
#include "platform/sondaggio_audio.h"
#include "platform/suoni.h"

namespace vocara::platform {

namespace {

// ---- The process's hold on PortAudio -------------------------------------------------------

struct StatoPortAudio {
  // Shared by every holder; exclusive for initialising and shutting down.
  std::shared_timed_mutex vita;
  // The calls that edit PortAudio's list of open streams, one at a time.
  std::mutex chiamate;
  bool inizializzato = false;  // written only with `vita` exclusive
  std::string errore;          // why the last initialisation failed
  std::once_flag silenzio;
};

// Never destroyed: a beep thread may still be playing while the process ends.
StatoPortAudio& stato() {
  static auto* s = new StatoPortAudio;
  return *s;
}

// Called with `vita` held exclusively.
void inizializza(StatoPortAudio& s) {
  std::call_once(s.silenzio, silenzia_sondaggio_audio);
  const PaError e = Pa_Initialize();
  // Nothing is open yet, and no other PortAudio call runs while `vita` is held exclusively.
  dopo_il_sondaggio_audio();
  s.inizializzato = e == paNoError;
  s.errore = s.inizializzato ? "" : Pa_GetErrorText(e);
}

constexpr double MARGINE_MINIMO_S = 0.1;

struct Riproduzione {
  const float* campioni;
  std::size_t totale;
  std::size_t letti = 0;
  std::mutex blocco;
  std::condition_variable fine;
  bool finita = false;
};

int riempi_uscita(const void*, void* uscita, unsigned long frame, const PaStreamCallbackTimeInfo*,
                  PaStreamCallbackFlags, void* dati) {
  auto& r = *static_cast<Riproduzione*>(dati);
  auto* destinazione = static_cast<float*>(uscita);
  const std::size_t n = std::min<std::size_t>(frame, r.totale - r.letti);
  std::copy_n(r.campioni + r.letti, n, destinazione);
  std::fill(destinazione + n, destinazione + frame, 0.0f);
  r.letti += n;
  return r.letti == r.totale ? paComplete : paContinue;
}

void riproduzione_finita(void* dati) {
  auto& r = *static_cast<Riproduzione*>(dati);
  {
    std::scoped_lock l(r.blocco);
    r.finita = true;
  }
  r.fine.notify_all();
}

// With the debug log on, why a beep stayed silent.
bool non_suonato(const std::string& perche) {
  if (debuglog::attivo()) debuglog::log("SUONI", "beep non riprodotto: " + perche);
  return false;
}

}  // namespace

UsoPortAudio::UsoPortAudio() {
  auto& s = stato();
  for (bool appena_tentato = false;; appena_tentato = true) {
    vita_ = std::shared_lock(s.vita);
    if (s.inizializzato || appena_tentato) {
      pronto_ = s.inizializzato;
      errore_ = s.errore;
      return;
    }
    vita_.unlock();
    std::unique_lock esclusivo(s.vita);
    if (!s.inizializzato) inizializza(s);
  }
}

UsoPortAudio::UsoPortAudio(std::chrono::milliseconds attesa) {
  auto& s = stato();
  vita_ = std::shared_lock(s.vita, std::defer_lock);
  if (!vita_.try_lock_for(attesa)) {
    errore_ = "the sound system is being started";
    return;
  }
  pronto_ = s.inizializzato;
  errore_ = s.inizializzato ? "" : "the sound system is not started";
}

UsoPortAudio::~UsoPortAudio() = default;

std::unique_lock<std::mutex> UsoPortAudio::chiamata() const {
  return std::unique_lock(stato().chiamate);
}

bool aggiorna_portaudio(std::chrono::milliseconds attesa) noexcept {
  try {
    auto& s = stato();
    std::unique_lock esclusivo(s.vita, std::defer_lock);
    if (!esclusivo.try_lock_for(attesa)) return false;
    if (s.inizializzato) {
      Pa_Terminate();
      s.inizializzato = false;
    }
    inizializza(s);
    return s.inizializzato;
  } catch (...) {
    return false;
  }
}

std::vector<float> sintetizza_tono(double frequenza_hz, int durata_ms) {
  if (durata_ms <= 0) return {};
  // Whole milliseconds in integers: 44100 × 0.35 in floating point is 15434.999…, one short.
  const auto n = static_cast<std::size_t>(FREQUENZA_CAMPIONI_HZ) * durata_ms / 1000;
  std::vector<float> campioni(n);
  const double passo = 2.0 * std::numbers::pi * frequenza_hz / FREQUENZA_CAMPIONI_HZ;
  for (std::size_t i = 0; i < n; ++i) {
    campioni[i] = static_cast<float>(AMPIEZZA_BEEP * std::sin(passo * static_cast<double>(i)));
  }
  const auto rampa = static_cast<std::size_t>(FREQUENZA_CAMPIONI_HZ) * RAMPA_MS / 1000;
  if (rampa > 1 && n > 2 * rampa) {
    for (std::size_t k = 0; k < rampa; ++k) {
      const double guadagno = static_cast<double>(k) / static_cast<double>(rampa - 1);
      campioni[k] = static_cast<float>(campioni[k] * guadagno);
      campioni[n - 1 - k] = static_cast<float>(campioni[n - 1 - k] * guadagno);
    }
  }
  return campioni;
}

bool suona(const std::vector<float>& campioni) noexcept {
  try {
    if (campioni.empty()) return true;
    UsoPortAudio uso;
    if (!uso.pronto()) return non_suonato("no audio system: " + uso.errore());
    const PaDeviceIndex uscita = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = uscita == paNoDevice ? nullptr : Pa_GetDeviceInfo(uscita);
    if (!info) return non_suonato("no output device");
    // The high latency of the device: a beep needs no hurry, and smaller buffers underrun as soon
    // as the machine is busy.
    const PaStreamParameters parametri{uscita, 1, paFloat32, info->defaultHighOutputLatency,
                                       nullptr};
    // Declared before the stream, so that they outlive it on every way out.
    std::vector<float> da_suonare;
    Riproduzione r{nullptr, 0};
    PaStream* stream = nullptr;
    {
      auto l = uso.chiamata();
      if (const PaError e =
              Pa_OpenStream(&stream, nullptr, &parametri, FREQUENZA_CAMPIONI_HZ,
                            paFramesPerBufferUnspecified, paNoFlag, riempi_uscita, &r);
          e != paNoError) {
        return non_suonato(std::string("cannot open the output: ") + Pa_GetErrorText(e));
      }
    }
    // Closed on every way out.
    const auto chiudi = [&](PaStream* s) {
      Pa_AbortStream(s);
      auto l = uso.chiamata();
      Pa_CloseStream(s);
    };
    std::unique_ptr<PaStream, decltype(chiudi)> aperto(stream, chiudi);

    // Through ALSA's pulse plugin (the usual road to the speakers on a Linux desktop) a stream
    // loses about one buffer at its start and one at its end. Silence of a few buffers on both
    // sides makes sure what is lost is never the tone.
    const PaStreamInfo* dati_stream = Pa_GetStreamInfo(stream);
    const double margine_s =
        std::max(MARGINE_MINIMO_S, 3 * (dati_stream ? dati_stream->outputLatency : 0.0));
    const auto margine = static_cast<std::size_t>(margine_s * FREQUENZA_CAMPIONI_HZ);
    da_suonare.assign(margine + campioni.size() + margine, 0.0f);
    std::copy(campioni.begin(), campioni.end(),
              da_suonare.begin() + static_cast<std::ptrdiff_t>(margine));
    r.campioni = da_suonare.data();
    r.totale = da_suonare.size();

    PaError e = Pa_SetStreamFinishedCallback(stream, riproduzione_finita);
    if (e == paNoError) e = Pa_StartStream(stream);
    if (e != paNoError)
      return non_suonato(std::string("cannot start the output: ") + Pa_GetErrorText(e));
    // A stalled device must not keep this thread, and its hold on PortAudio, for ever.
    const auto durata = std::chrono::milliseconds(1000 * r.totale / FREQUENZA_CAMPIONI_HZ);
    std::unique_lock l(r.blocco);
    if (!r.fine.wait_for(l, durata + std::chrono::seconds(2), [&] { return r.finita; })) {
      return non_suonato("the output did not finish playing");
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace vocara::platform
