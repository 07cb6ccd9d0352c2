// The Linux side of the sound system: PortAudio's probing kept quiet, and each beep played on a
// thread of its own so that the caller never waits for it.
#include "platform/suoni.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <thread>

#include "platform/debuglog.h"
#include "platform/sondaggio_audio.h"

namespace vocara::platform {

namespace {

// ---- Quiet probing -------------------------------------------------------------------------
//
// Pa_Initialize asks every sound system it knows for its devices. ALSA then reports each
// configured device it cannot open (dozens of "ALSA lib pcm.c:... Unknown PCM" lines on a machine
// without a card, or with PulseAudio stopped), and libjack, reached both by PortAudio and by
// ALSA's jack plugin, reports that no JACK server runs. None of it is a failure of the program:
// PortAudio answers with its own error codes, which reach the user as a microphone error. Both
// libraries let a program replace the function that prints their messages; ours sends them to the
// debug log, so they stay at hand for diagnosis without burying the program's own output.
//
// The two setters are looked up in the process rather than linked: libportaudio already loads
// libasound and libjack, and a PortAudio built without JACK must not make the program need it.
// Their signatures are the libraries' public ones (alsa/error.h, jack/jack.h).

using GestoreAlsa = void (*)(const char* file, int riga, const char* funzione, int errore,
                             const char* formato, ...);
using ImpostaGestoreAlsa = int (*)(GestoreAlsa);
using GestoreJack = void (*)(const char* messaggio);
using ImpostaGestoreJack = void (*)(GestoreJack);

void messaggio_alsa(const char* file, int riga, const char* funzione, int errore,
                    const char* formato, ...) {
  if (!debuglog::attivo()) return;
  char testo[512];
  va_list argomenti;
  va_start(argomenti, formato);
  std::vsnprintf(testo, sizeof testo, formato ? formato : "", argomenti);
  va_end(argomenti);
  char riga_log[768];
  std::snprintf(riga_log, sizeof riga_log, "%s:%d:(%s) %s (%d)", file ? file : "?", riga,
                funzione ? funzione : "?", testo, errore);
  debuglog::log("ALSA", riga_log);
}

void messaggio_jack(const char* messaggio) {
  if (debuglog::attivo()) debuglog::log("JACK", messaggio ? messaggio : "");
}

}  // namespace

void silenzia_sondaggio_audio() noexcept {
  if (auto imposta = reinterpret_cast<ImpostaGestoreAlsa>(
          ::dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler"))) {
    imposta(&messaggio_alsa);
  }
  for (const char* nome : {"jack_set_error_function", "jack_set_info_function"}) {
    if (auto imposta = reinterpret_cast<ImpostaGestoreJack>(::dlsym(RTLD_DEFAULT, nome))) {
      imposta(&messaggio_jack);
    }
  }
}

// ---- What the probing leaves behind ---------------------------------------------------------
//
// To list the devices, PortAudio opens every PCM that ALSA's configuration defines, and ALSA keeps
// each plugin library it loaded for that in its cache for the life of the process: on a Debian
// desktop the AC-3 encoder alone brings a video codec library with dozens of dependencies, about
// 13 MiB of resident memory for a program that only ever records through the default device.
// snd_config_update_free_global drops ALSA's parsed configuration and closes the cached plugins no
// open PCM holds (PortAudio calls it itself when it terminates); the next stream reads the
// configuration again and loads only its own plugin. Looked up like the setters above.

using LiberaConfigurazioneAlsa = int (*)();

void dopo_il_sondaggio_audio() noexcept {
  if (auto libera = reinterpret_cast<LiberaConfigurazioneAlsa>(
          ::dlsym(RTLD_DEFAULT, "snd_config_update_free_global"))) {
    libera();
  }
}

namespace {

void suona_in_sottofondo(double frequenza_hz, int durata_ms) noexcept {
  try {
    std::thread([frequenza_hz, durata_ms] {
      try {
        suona(sintetizza_tono(frequenza_hz, durata_ms));
      } catch (...) {
      }
    }).detach();
  } catch (...) {
    // No thread, no beep.
  }
}

}  // namespace

void beep_avvio() {
  suona_in_sottofondo(880.0, 120);
}
void beep_stop() {
  suona_in_sottofondo(440.0, 120);
}
void beep_errore() {
  suona_in_sottofondo(220.0, 350);
}

}  // namespace vocara::platform
