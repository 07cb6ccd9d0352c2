#pragma once
// The dictation controller: a key combination held and released becomes text pasted in the
// focused field of another program. It owns the recorder, the dictation state the bar shows, the
// choice between the service route and the own-key route, the order of the stages (transcription,
// local corrections, AI processing with answer check, history, paste), every error path with its
// beep, toast and log line, the cancel buttons and the retry of a dictation that failed for lack
// of network. It never touches a widget: it talks to the interface through three hooks and the
// state that the interface polls.
//
// Takes: every take is a file of its own in the takes folder until its dictation is done (pasted,
// found empty, cancelled or failed for good). A take whose sending failed for a reason that can
// pass (the network, a busy or overloaded service) stays there, kept for a retry; the ones found
// there at start, kept by an earlier run or left by one that ended mid-dictation, are kept the
// same way.
//
// Threads: press, release and cancel of a recording come from the hotkey watcher or the interface
// and run one at a time; every dictation job, command job and paste-again runs on its own
// short-lived thread. Every shared field is atomic or has a small lock of its own; a job compares
// its generation with the current one before every effect the user would see, so a cancelled job
// never pastes, stores or touches the state.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/configurazione.h"
#include "core/http.h"
#include "core/lavori.h"
#include "core/rete.h"
#include "dettatura/storia.h"
#include "platform/inject.h"

namespace vocara::dettatura {

// The microphone as the controller uses it (RegistratoreAudio in the program, a fake in tests).
class Registratore {
 public:
  virtual ~Registratore() = default;
  virtual std::optional<int> indice_microfono(const std::string& nome) = 0;
  virtual void avvia(std::optional<int> dispositivo) = 0;
  // The take as a new file of its own, or absent (too short, no speech).
  virtual std::optional<std::filesystem::path> ferma() = 0;
  virtual void scarta() = 0;
  virtual bool is_attivo() const = 0;
  // Gets the audio system and the device ready, so that the first press records at once. Called
  // once at start on a thread of its own; failures are left for the press to report.
  virtual void prepara(std::optional<int> /*dispositivo*/) {}
  // When the last take's first sample was captured, for the debug log; absent when unknown.
  virtual std::optional<std::chrono::steady_clock::time_point> primo_campione() const {
    return std::nullopt;
  }
};

// Everything the controller reaches outside itself, replaceable in tests.
// One step of a dictation from the release of the keys, and how long it took.
struct Tappa {
  const char* nome;
  double ms;
};

struct Servizi {
  std::unique_ptr<Registratore> registratore;
  std::function<platform::EsitoScrittura(const std::string&)> scrivi_testo;
  std::function<bool()> annulla;  // undo keystroke
  std::function<bool(const std::string&)> copia_appunti;
  std::function<void()> beep_avvio, beep_stop, beep_errore;
  // The current selection of the program in front; empty where the system has no reader.
  std::function<std::string()> leggi_selezione;
  rete::Connettivita* connettivita = nullptr;
  std::filesystem::path cartella_dettati;  // the takes, until each dictation is done
  std::filesystem::path percorso_storia;
  std::filesystem::path percorso_log_errori;
  std::chrono::milliseconds intervallo_dizionario{std::chrono::seconds(3600)};
  // Optional: the steps of every dictation pasted, from the release of the keys (benchmarks).
  std::function<void(const std::vector<Tappa>&)> tempi_dettatura;
  // The time-outs of a job's calls to the providers and the account service; absent: each call's
  // own. Tests shorten them to meet a silent server within their time.
  std::optional<http::Tempi> tempi_rete;
};

// The program's own: PortAudio recorder writing into `cartella_dettati`, X11/Windows paste,
// system beeps, the process-wide connectivity check.
Servizi servizi_reali(const std::filesystem::path& cartella_dettati,
                      const std::filesystem::path& percorso_storia,
                      const std::filesystem::path& percorso_log_errori);

enum class Stato { nascosto, rec, lavoro, riprova };

inline constexpr double ANNULLA_COMANDO_S = 10.0;
// How many log lines and toasts wait for the interface before it is connected.
inline constexpr std::size_t MAX_IN_SOSPESO = 500;
// The longest transcript or answer written whole to the activity log; the text pasted is never cut.
inline constexpr std::size_t MAX_TESTO_NEL_LOG = 2000;
// How long a press waits for the microphone to start before it returns and leaves the start to its
// worker: a healthy sound system opens it in tens of milliseconds, and the press comes from the
// hotkey's thread, the control command's or the interface's, none of which may hang on a sound
// server that does not answer.
inline constexpr std::chrono::milliseconds ATTESA_AVVIO_MICROFONO{300};
// From the press, how long the microphone may take to start before the user is told that the sound
// server does not answer (a first initialisation of the sound system takes well under a second).
inline constexpr std::chrono::seconds AVVISO_AUDIO_MUTO{3};
// How long a polite exit (Quit, SIGTERM, SIGINT) waits for the dictation under way to paste and
// store its entry: a session that logs out gives a program some seconds before it kills it.
inline constexpr std::chrono::seconds ATTESA_ALLA_CHIUSURA{10};
// The longest transcript or processed text taken, in code points: about an hour of fast speech.
// More is a provider gone wrong, whose text would flood the clipboard, the field and the history.
inline constexpr std::size_t MAX_CARATTERI_TESTO = 100'000;

// What of the personal dictionary goes with each request (transcription prompt or keywords, the AI
// step's instructions, the service's processing): the newest words, as many as fit in both
// bounds, in the user's order; the whole list stays in the configuration. New words are added at
// the end of the list, and the end is what Whisper reads of its prompt. Deepgram documents keyword
// boosting for up to 100 keywords; Whisper reads only the last 224 tokens of its prompt, which 800
// code points of words joined by ", " stay under at the usual three to four characters per token.
// A word longer than the whole bound is skipped, the ones before it still go.
inline constexpr std::size_t MAX_PAROLE_INVIATE = 100;
inline constexpr std::size_t MAX_CARATTERI_INVIATI = 800;
std::vector<std::string> vocabolario_da_inviare(const std::vector<std::string>& parole);

// A bar notice: text, how long it stays (absent: the bar's default), what a click does.
using MostraAvviso = std::function<void(const std::string& testo, std::optional<double> durata_s,
                                        std::function<void()> al_click)>;

struct Hook {
  std::function<void(const std::string&)> log;
  std::function<void(const std::string&)> mostra_toast;
  MostraAvviso mostra_avviso;
  // A merge with the account's copy changed the configuration's dictionary (any thread).
  std::function<void()> dizionario_cambiato;
  // The history has been read (any thread; at once when it was read before the hook came): what
  // shows it may have been built on an empty one.
  std::function<void()> storia_caricata;
  // The dictation state, or the count of texts pasted, changed (any thread): an interface that
  // rests while nothing happens looks again now rather than on a timer.
  std::function<void()> stato_cambiato;
};

class AppDettatura {
 public:
  // Loads the history, starts the dictionary synchronisation loop and aligns the providers.
  AppDettatura(config::Configurazione& config, Servizi servizi);
  // Stops the synchronisation loop and waits for the running jobs (the program itself never gets
  // here: it ends with _Exit; tests do).
  ~AppDettatura();
  AppDettatura(const AppDettatura&) = delete;
  AppDettatura& operator=(const AppDettatura&) = delete;

  // Until called, log lines and toasts wait (the last MAX_IN_SOSPESO) and are handed over here, so
  // that what the start found reaches the interface; notices before it are dropped.
  void collega(Hook hook);

  // Dictation.
  void inizio_pressione();
  void fine_pressione();
  void annulla_registrazione();
  void annulla_elaborazione();
  void riprova_dettatura();
  void scarta_riprova();
  void incolla(const std::string& testo);

  // Commands on the selection.
  bool applica_alla_selezione(const std::string& testo);
  void annulla_ultimo_comando();

  // Personal dictionary: stores the page's list and, when signed in, uploads it. True when it
  // reached the account or no account is involved. A failure to write the file reaches the caller.
  bool salva_dizionario(const std::vector<std::string>& parole);
  void sincronizza_dizionario() noexcept;

  // Providers and route.
  bool usa_servizio() const;
  std::vector<std::string> stt_disponibili() const;
  std::vector<std::string> llm_disponibili() const;
  void ricarica_provider();
  void imposta_stt(const std::string& nome);
  void imposta_llm(const std::string& nome);
  std::optional<std::string> stt_attivo() const;
  std::optional<std::string> llm_attivo() const;
  std::string descrizione_stato() const;

  // Errors: error log, toast chosen by category and route, log line.
  void segnala(std::string_view categoria, const std::string& contesto,
               const std::exception& errore);

  Stato stato_indicatore() const { return stato_.load(); }
  // Whether a dictation could start now as far as the network goes (the bar greys its button).
  bool connessa() { return rete_.connessa(); }
  bool registrazione_attiva() const { return servizi_.registratore->is_attivo(); }
  // How many texts have reached the focused field since the start (dictations, commands, pastes
  // from the menus): the interface tells a screen reader when it grows.
  std::uint64_t testi_incollati() const { return incollati_.load(); }
  // The takes kept for a retry, oldest first; the first of them, or absent.
  std::vector<std::filesystem::path> dettati_in_attesa() const;
  std::optional<std::filesystem::path> wav_in_attesa() const;
  // Gets the microphone ready on a thread of its own (the start calls it once).
  void prepara_microfono();
  std::vector<storia::Voce> storia() const { return storia_.copia(); }
  void svuota_storia() { storia_.svuota(); }

  // Waits until no job runs, the microphone's starts included (tests); false when the time ran out.
  bool attendi_lavori(std::chrono::milliseconds limite) const {
    const auto fine = std::chrono::steady_clock::now() + limite;
    return lavori_.attendi(limite) &&
           lavori_audio_.attendi(std::chrono::duration_cast<std::chrono::milliseconds>(
               fine - std::chrono::steady_clock::now()));
  }
  // Waits until the jobs that paste and store what the user said have ended (a polite exit waits
  // for them, so that the dictation under way keeps its history entry and leaves no half-written
  // file): not for a start of the microphone, which may hang on a sound server that does not
  // answer. False when the time ran out.
  bool attendi_dettature(std::chrono::milliseconds limite) const { return lavori_.attendi(limite); }

 private:
  struct Comando {
    std::string prima, dopo;
    std::chrono::steady_clock::time_point quando;
  };

  // The route a job takes, fixed when it starts: the account service when signed in, otherwise
  // the own key of the active language model (absent: no AI processing is possible).
  struct Rotta {
    std::string token;
    std::optional<std::string> llm;
    bool servizio() const { return !token.empty(); }
    std::string motore() const { return servizio() ? "vocara" : llm.value_or(""); }
  };
  // What the AI step does to a text, as the configuration says at the job's start.
  struct Opzioni {
    std::vector<std::string> vocabolario;
    std::string modalita, stile, lingua_uscita;
  };
  // A start of the microphone on its worker. The press waits for it a moment; when it takes longer,
  // its end is handled by the worker itself.
  struct AvvioMicrofono {
    std::chrono::steady_clock::time_point pressione;
    std::mutex blocco;
    std::condition_variable fine;
    bool finito = false;
    std::exception_ptr errore;
    bool rilasciato = false;  // the keys came up, or the recording was cancelled, before it started
    bool avvisato = false;    // the user was told that the sound server does not answer
  };
  struct Elaborato {
    std::string testo;
    bool scartato = false;  // the answer was not the processed text
  };
  // How a dictation job left its take.
  enum class Esito { fatto, tenuto };
  // The steps of one dictation from the release of the keys and how long each took, written to
  // the debug log when the text is in place.
  class Tappe {
   public:
    Tappe() : ultima_(std::chrono::steady_clock::now()) {}
    // The step that ends now, or at `fine` (a moment that has passed since the last step ended).
    void segna(const char* nome,
               std::chrono::steady_clock::time_point fine = std::chrono::steady_clock::now());
    const std::vector<Tappa>& elenco() const { return elenco_; }
    std::string testo() const;

   private:
    std::chrono::steady_clock::time_point ultima_;
    std::vector<Tappa> elenco_;
  };

  // On the start's worker: starts the microphone named in the configuration, then, when the press
  // no longer waits, handles the outcome itself.
  void avvia_microfono(const std::shared_ptr<AvvioMicrofono>& avvio, const std::string& microfono);
  // The outcome of a start, under blocco_pressione_; `in_ritardo` when the press had returned.
  void esito_avvio(AvvioMicrofono& avvio, bool in_ritardo);
  // Tells the user, once per start, that the sound server does not answer.
  void avvisa_audio_muto(AvvioMicrofono& avvio);
  Esito elabora(const std::filesystem::path& wav, int generazione, Tappe tappe = Tappe());
  // The job's end: the state, unless the job was cancelled meanwhile.
  void fine_elaborazione(int generazione);
  void esegui_comando(std::string selezionato, int generazione);
  Rotta rotta() const;
  // Opens, off this thread, the connections the dictation about to be recorded will use.
  void prepara_connessioni();
  Opzioni opzioni() const;
  // The AI step of both jobs, through the service or the own key; every failure reaches the caller.
  Elaborato ripulisci(const Rotta& rotta, const std::string& testo, const Opzioni& opzioni,
                      std::string_view sorgente) const;
  // Pastes into the focused field; when the field refuses, says that the text is on the clipboard.
  bool incolla_o_avvisa(const std::string& testo);
  // What the user gets for a failed stage, when `generazione` is still current: the error beep,
  // then the message of the failure. `login_a_parte`: an expired sign-in has its own message rather
  // than one by category. `prima_del_messaggio` runs before the message with the failure's
  // category. False when the job was cancelled meanwhile (nothing done).
  bool reagisci(std::exception_ptr guasto, int generazione, const std::string& contesto,
                bool login_a_parte,
                const std::function<void(std::string_view)>& prima_del_messaggio = nullptr);
  // Keeps the take for a retry; `perche` is the log line's reason ("Rete assente").
  void tieni_per_riprova(const std::filesystem::path& wav, bool rete);
  // A take whose dictation is done: its file goes.
  void chiudi_dettato(const std::filesystem::path& wav) const;
  void ritrova_dettati();
  // On a job: reads the history and says when its file had to be set aside.
  void carica_storia();
  void ciclo_dizionario();
  bool corrente(int generazione) const { return generazione == generazione_.load(); }
  std::string token_account() const;
  // The active speech-to-text provider, when it has a key.
  bool stt_pronto() const;

  void scrivi_log(const std::string& riga) const;
  void mostra_toast(std::string_view chiave) const;
  void mostra_testo_toast(const std::string& testo) const;
  void mostra_avviso(std::string_view chiave, std::optional<double> durata_s,
                     std::function<void()> al_click) const;

  config::Configurazione& config_;
  Servizi servizi_;
  rete::Connettivita& rete_;
  storia::Storia storia_;

  mutable std::mutex blocco_hook_;
  Hook hook_;
  // What was said before the interface was connected.
  mutable std::vector<std::string> log_in_sospeso_, toast_in_sospeso_;

  std::mutex blocco_pressione_;  // press, release and cancel of a recording, one at a time
  std::chrono::steady_clock::time_point pressione_;  // the last press, under blocco_pressione_
  // The start of the microphone whose outcome nobody has handled yet, under blocco_pressione_.
  std::shared_ptr<AvvioMicrofono> avvio_;
  // The dictation state: every change is told to the hook (stato_cambiato).
  class StatoAvvisato {
   public:
    explicit StatoAvvisato(const AppDettatura& app) : app_(app) {}
    StatoAvvisato& operator=(Stato s) {
      valore_.store(s);
      app_.avvisa_cambio();
      return *this;
    }
    Stato load() const { return valore_.load(); }
    bool compare_exchange_strong(Stato& atteso, Stato nuovo) {
      const bool fatto = valore_.compare_exchange_strong(atteso, nuovo);
      if (fatto) app_.avvisa_cambio();
      return fatto;
    }

   private:
    const AppDettatura& app_;
    std::atomic<Stato> valore_{Stato::nascosto};
  };
  void avvisa_cambio() const;
  StatoAvvisato stato_{*this};
  std::atomic<bool> storia_letta_{false};
  std::atomic<int> generazione_{0};  // raised by a cancel: a job holding an older one is dropped
  std::atomic<std::uint64_t> incollati_{0};

  mutable std::mutex blocco_attesa_;
  std::vector<std::filesystem::path> in_attesa_;
  mutable std::mutex blocco_comando_;
  std::optional<Comando> ultimo_comando_;
  mutable std::mutex blocco_provider_;
  std::optional<std::string> stt_attivo_, llm_attivo_;

  // One dictionary exchange with the account at a time: a save with its upload, or a merge with
  // its download and upload.
  std::mutex blocco_dizionario_;

  std::mutex blocco_ciclo_;
  std::condition_variable sveglia_ciclo_;
  bool fermo_ = false;
  std::thread ciclo_dizionario_;

  // Last, so that it goes first: every job ends before a field it may use is gone.
  lavori::Lavori lavori_{std::chrono::minutes(5)};
  // The microphone's starts and their watch, apart from the jobs an exit waits for. After lavori_:
  // a start that ends late may hand work to it.
  lavori::Lavori lavori_audio_{std::chrono::minutes(5)};
};

}  // namespace vocara::dettatura
