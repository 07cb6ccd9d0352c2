#pragma once
// The sound system of the process: the three beeps of a dictation, and the one safe way to hold
// PortAudio, which the beeps and the microphone recorder share.
//
// PortAudio is one library state per process. Pa_Initialize and Pa_Terminate count their calls
// but are not thread-safe, opening and closing streams edits one list shared by every stream,
// and the device list can only be read again by shutting the library down. So nobody calls
// Pa_Initialize or Pa_Terminate directly: a thread holds an `UsoPortAudio` for as long as it
// uses PortAudio (a stream stays valid only while its holder lives), does the calls that touch
// the shared state under `chiamata()`, and `aggiorna_portaudio` shuts the library down and up
// again only when nobody holds it.

#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

namespace vocara::platform {

// Each returns at once; the tone plays on its own background thread (Linux) or blocks the caller
// for its length (Windows). Any failure is silent: the beeps are not needed to dictate.
void beep_avvio();   // 880 Hz, 120 ms: recording starts
void beep_stop();    // 440 Hz, 120 ms: recording stops or is cancelled
void beep_errore();  // 220 Hz, 350 ms: a refusal or a failure

inline constexpr int FREQUENZA_CAMPIONI_HZ = 44100;
inline constexpr double AMPIEZZA_BEEP = 0.2;  // of full scale
inline constexpr int RAMPA_MS = 5;            // fade in and out, so the tone does not click

// The samples of one beep: a sine of `frequenza_hz` lasting `durata_ms`, mono, at
// FREQUENZA_CAMPIONI_HZ, with a straight fade over the first and the last RAMPA_MS when the tone
// is longer than the two fades.
std::vector<float> sintetizza_tono(double frequenza_hz, int durata_ms);

// Plays the samples (mono, FREQUENZA_CAMPIONI_HZ) on the default output and waits for the end.
// False when they could not be played: no output device, no audio system.
bool suona(const std::vector<float>& campioni) noexcept;

class UsoPortAudio {
 public:
  // Initialises PortAudio on first use (quietly: the probing of the sound systems writes nothing
  // on standard error) and waits while a refresh of the device list runs.
  UsoPortAudio();
  // For a thread that must not wait on the sound server (the interface's): waits at most `attesa`
  // and never initialises PortAudio itself. Not ready when PortAudio is not initialised, or is
  // being initialised or refreshed (which may wait minutes on a sound server that does not answer).
  explicit UsoPortAudio(std::chrono::milliseconds attesa);
  ~UsoPortAudio();
  UsoPortAudio(const UsoPortAudio&) = delete;
  UsoPortAudio& operator=(const UsoPortAudio&) = delete;

  // False when PortAudio could not be initialised; `errore` then says why.
  bool pronto() const noexcept { return pronto_; }
  const std::string& errore() const noexcept { return errore_; }

  // Held around Pa_OpenStream, Pa_CloseStream and Pa_IsFormatSupported, which edit or walk what
  // every stream of the process shares. Never held while a stream is stopped or played.
  std::unique_lock<std::mutex> chiamata() const;

 private:
  std::shared_lock<std::shared_timed_mutex> vita_;
  bool pronto_ = false;
  std::string errore_;
};

// Shuts PortAudio down and initialises it again, so that a device that appeared since (the
// microphone a remote-desktop session brings) is listed. Waits at most `attesa` for the other
// holders (a beep being played) to let go; false when it could not, or when the new
// initialisation failed. Never call it while the calling thread holds an UsoPortAudio.
bool aggiorna_portaudio(std::chrono::milliseconds attesa) noexcept;

}  // namespace vocara::platform
