#pragma once
// The microphone recorder: records between the press and the release of the key combination and
// hands over a WAV file at 16 kHz, mono, 16 bits, or nothing when the take is too short or holds
// no speech. Many microphones cannot capture at 16 kHz; the recorder then captures at the
// device's own rate and resamples.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "audio_rec/analisi.h"
#include "audio_rec/raccolta_campioni.h"
#include "platform/suoni.h"

namespace vocara::audio {

// The microphone could not start; the text says which device and why.
class ErroreMicrofono : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A name for a new take in `cartella` that no file there has: "dettato-<date>-<time>-<ms>-<n>.wav",
// so that the names sort in the order the takes were made, across runs too.
std::filesystem::path nuova_presa(const std::filesystem::path& cartella);

// What `ferma` does with a take once capture has ended: too short (fewer samples than the whole
// part of rate × 0.3 s) or without speech gives absent and writes nothing; otherwise the take,
// resampled to 16 kHz when captured at another rate, is written to `destinazione`. Throws
// std::system_error when the file cannot be written (the previous one then stays whole). The
// take's buffer is reused all the way to the file: pass it with std::move.
std::optional<std::filesystem::path> prepara_wav(std::vector<std::int16_t> campioni,
                                                 int frequenza_hz,
                                                 const std::filesystem::path& destinazione);

class RegistratoreAudio {
 public:
  // Each take goes into a new file of its own in `cartella`, which must exist.
  explicit RegistratoreAudio(std::filesystem::path cartella);
  ~RegistratoreAudio();
  RegistratoreAudio(const RegistratoreAudio&) = delete;
  RegistratoreAudio& operator=(const RegistratoreAudio&) = delete;

  // A recording runs. Safe to ask from any thread.
  bool is_attivo() const noexcept { return attivo_.load(); }

  // Initialises PortAudio and learns the rate `dispositivo` captures at (the default input when
  // absent), so that the first press opens the microphone at once: the first initialisation
  // probes every sound system of the machine and takes hundreds of milliseconds. Safe to call
  // from another thread while a recording starts; failures are left for avvia to report.
  void prepara(std::optional<int> dispositivo) noexcept;

  // Starts recording from `dispositivo` (a PortAudio index from indice_microfono), or from the
  // default input when absent; does nothing while a recording runs. When the chosen device cannot
  // be opened (unplugged, busy, renamed), or there is no default input (the sound server started
  // after the program), PortAudio's device list is read again and the default input records,
  // without a message. Throws ErroreMicrofono when no microphone can start; nothing is left open
  // then.
  void avvia(std::optional<int> dispositivo);

  // Stops recording; the path of the take's new file, or absent when no recording ran or the take
  // had no block, was too short or held no speech (nothing is written then). Throws
  // std::system_error when the file cannot be written.
  std::optional<std::filesystem::path> ferma();

  // Stops recording and throws the audio away; nothing is written.
  void scarta() noexcept;

  // Capture rate of the current or last recording.
  int frequenza_reg() const noexcept { return frequenza_reg_; }
  // Samples captured so far by the current recording (or the last one).
  std::size_t campioni_ricevuti() const noexcept { return raccolta_.campioni_ricevuti(); }
  // When the current (or last) recording's first sample was captured.
  std::optional<std::chrono::steady_clock::time_point> primo_campione() const noexcept {
    return raccolta_.primo_campione();
  }

 private:
  int apri(std::optional<int> dispositivo);  // the device opened
  int frequenza(int dispositivo, const platform::UsoPortAudio& uso);
  void chiudi(bool interrompi) noexcept;

  std::filesystem::path cartella_;
  // The capture rate each device index was found to take, since asking costs milliseconds at
  // every press; forgotten whenever PortAudio reads its device list again.
  std::mutex blocco_frequenze_;
  std::map<int, int> frequenze_;
  RaccoltaCampioni raccolta_;
  void* stream_ = nullptr;  // PaStream; present exactly while a recording runs
  std::optional<platform::UsoPortAudio> uso_;
  std::atomic<bool> attivo_{false};
  int frequenza_reg_ = FREQUENZA_HZ;
};

}  // namespace vocara::audio
