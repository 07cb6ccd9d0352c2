#pragma once
// The heartbeat of the interface. Every other thread reaches the widgets only through the three
// queues here (log lines, toast texts, actions); the tick drains them on the interface thread,
// then runs the upkeep steps. Every queued item and every step runs inside its own guard: a fault
// is written to the session log once per identity and never stops the tick. Only `esci` ends it.
//
// The tick keeps AGGIORNA_MS while something is under way (a dictation, a notice, an open menu,
// the pointer on a floating window: each part says so through `veglia`), and RIPOSO_MS while
// nothing is: an idle program must let the processor sleep. What arrives in a queue, and any
// `sveglia`, brings the next tick at once instead of at the end of the wait.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dettatura/config.h"

namespace vocara::gui {

// An unbounded queue that any thread may fill and the interface thread empties whole.
template <class T>
class CodaSicura {
 public:
  void metti(T valore) {
    std::scoped_lock l(blocco_);
    voci_.push_back(std::move(valore));
  }
  std::deque<T> prendi_tutto() {
    std::scoped_lock l(blocco_);
    return std::exchange(voci_, {});
  }

 private:
  std::mutex blocco_;
  std::deque<T> voci_;
};

// A request for the interface thread: a single word ("apri", "esci") or a pair (kind, value), in
// which the value is whatever the producer hands over (a text, a list of tickets, a result).
struct Azione {
  std::string tipo;
  config::Json valore;
  bool coppia = false;

  static Azione parola(std::string nome) { return {std::move(nome), nullptr, false}; }
  static Azione di(std::string tipo, config::Json valore) {
    return {std::move(tipo), std::move(valore), true};
  }
};

// The single-word actions and the pair kinds of the action table, in table order. A pair whose
// kind is none of these is the configuration-key form (key, code).
inline constexpr std::string_view AZIONI_PAROLA[] = {
    "apri", "detta", "barra", "esci", "aggiornamento", "ricostruisci", "opzioni_aggiornate",
    // A merge with the account changed the dictionary; the history was read after the start.
    "dizionario_unito", "storia_caricata",
    // The desktop's shortcuts portal did not bind the dictation combination.
    "scorciatoia_non_legata",
    // The dictation kept aside: sent again, or thrown away (the tray, the Home page).
    "riprova", "scarta"};
inline constexpr std::string_view AZIONI_COPPIA[] = {
    "vetrina", "avviso", "assist_esito", "assist_lista", "assist_risposta", "selezione",
    "accesso_google",
    // The Settings page's microphone list, and the outcome of a dictionary save.
    "microfoni", "vocab_esito",
    // A provider's list of models (or why it could not be had), for Settings' model menus.
    "modelli_elencati"};

// The upkeep steps, in the order the tick runs them. Later parts of the interface add their step
// at its place.
enum class OrdinePasso {
  indicatore = 1,      // dictation state indicator
  pulsante_rec,        // the bar's dictation button face, Support's microphone button
  richiudi_barra,      // collapse the expanded bar once the pointer went away
  sorveglia_popup,     // the bar's open pop-ups
  tieni_sopra,         // re-raise the floating windows
  sorveglia_schermo,   // screen measurement and appearance
  desktop_remoto,      // yield the bar to a remote-desktop client
  proposta_selezione,  // the selection proposal
  tasto_logo,          // the pointer over the bar's dictation button
};

class CicloPoll : public QObject {
  Q_OBJECT

 public:
  static constexpr int AGGIORNA_MS = 100;
  // The pace of the steps that watch the outside world (the floating windows kept above the
  // others, the screen) while nothing is under way.
  static constexpr int RIPOSO_MS = 2000;
  inline static const std::string PREFISSO_GUASTO =
      "[POLL] Guasto in un passo del ciclo (ignorato): ";

  using Gestore = std::function<void(const config::Json& valore)>;

  explicit CicloPoll(QObject* genitore = nullptr);

  // Producers, callable from any thread: each brings a tick at once.
  void log(std::string riga) {
    coda_log_.metti(std::move(riga));
    sveglia();
  }
  void toast(std::string testo) {
    coda_toast_.metti(std::move(testo));
    sveglia();
  }
  void azione(Azione a) {
    coda_azioni_.metti(std::move(a));
    sveglia();
  }
  // Any thread: something the steps watch has changed; a tick as soon as the interface thread is
  // free. Many calls before it come to one tick.
  void sveglia();

  // What the interface thread does with each queued item.
  std::function<void(const std::string&)> su_log;
  std::function<void(const std::string&)> su_toast;
  // The configuration-key form of a pair: store the code under the key, save, bring menus in line.
  std::function<void(const std::string& chiave, const config::Json& codice)> su_chiave_config;

  // Handlers of the known actions; a known action without a handler is logged as not available.
  void gestisci(std::string_view tipo, Gestore gestore);
  void aggiungi_passo(OrdinePasso ordine, std::string nome, std::function<void()> passo);
  // A reason to keep the short pace: asked after every tick; while any says true the next tick
  // comes after AGGIORNA_MS, otherwise after RIPOSO_MS.
  void veglia(std::string nome, std::function<bool()> sveglio);
  // The pointer coming onto any of the program's windows wakes the loop: the floating windows
  // follow their hover from the real pointer at the tick, and a resting tick would be late.
  void sveglia_al_puntatore();

  // Schedules the first tick after AGGIORNA_MS.
  void avvia();
  // One tick: the queues, then the steps, then the next tick unless `esci` came.
  void tick();
  bool fermo() const { return fermo_; }
  // True during a tick that came at the end of a rest, not brought by a wake-up: a step may leave
  // out what a wake-up would have announced (the pointer coming onto a window).
  bool a_riposo() const { return a_riposo_; }
  // Milliseconds to the next scheduled tick, or -1 when none is (tests).
  int prossimo_tick_ms() const { return timer_.isActive() ? timer_.remainingTime() : -1; }

  // Writes a fault to the session log once per identity ("Type: message").
  void segnala_guasto(const std::string& identita);

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 signals:
  // After `esci` has been carried out: nothing else will run.
  void terminato();

 private:
  bool esegui_azione(const Azione& a);  // false after esci
  void giro();
  bool qualcuno_sveglio();
  template <class F>
  void protetto(F&& f);

  CodaSicura<std::string> coda_log_;
  CodaSicura<std::string> coda_toast_;
  CodaSicura<Azione> coda_azioni_;
  std::map<std::string, Gestore, std::less<>> gestori_;
  std::multimap<OrdinePasso, std::pair<std::string, std::function<void()>>> passi_;
  std::vector<std::pair<std::string, std::function<bool()>>> veglie_;
  std::set<std::string> guasti_visti_;
  QTimer timer_;
  bool fermo_ = false;
  bool avviato_ = false;
  bool a_riposo_ = false;
  QElapsedTimer ultimo_giro_;
  // A wake-up posted to the interface thread and not yet carried out.
  std::atomic<bool> sveglia_in_arrivo_{false};
  // A step may run a nested event loop (a menu, a dialog): a wake-up then only marks a tick due.
  bool in_corso_ = false;
  bool ripeti_ = false;
};

}  // namespace vocara::gui
