#include "platform/piattaforma/portale_scorciatoie.h"

#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <vector>

#include "platform/debuglog.h"
#include "platform/piattaforma/combo.h"

namespace vocara::piattaforma {

namespace {

using namespace std::chrono_literals;

constexpr const char* PORTALE = "org.freedesktop.portal.Desktop";
constexpr const char* OGGETTO = "/org/freedesktop/portal/desktop";
constexpr const char* SCORCIATOIE = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* RICHIESTA = "org.freedesktop.portal.Request";
constexpr const char* SESSIONE = "org.freedesktop.portal.Session";

// The portal may be started by the bus on this first question, and a desktop's portal can take a
// few seconds to come up after login.
constexpr std::chrono::microseconds LIMITE_VERSIONE = 5s;

std::string errore_sd(int r) {
  return std::strerror(r < 0 ? -r : r);
}

void controlla(int r, const char* cosa) {
  if (r < 0) throw std::runtime_error(std::string(cosa) + ": " + errore_sd(r));
}

// Walks an a{sv} at the message's read position: `per_voce` gets each key with the message placed
// on its variant and must read or skip that variant.
template <class F>
void leggi_dizionario(sd_bus_message* m, F&& per_voce) {
  controlla(sd_bus_message_enter_container(m, 'a', "{sv}"), "lettura della risposta");
  int r;
  while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
    const char* chiave = nullptr;
    controlla(sd_bus_message_read(m, "s", &chiave), "lettura della risposta");
    per_voce(std::string(chiave), m);
    controlla(sd_bus_message_exit_container(m), "lettura della risposta");
  }
  controlla(r, "lettura della risposta");
  controlla(sd_bus_message_exit_container(m), "lettura della risposta");
}

// A text or object path held by the variant at the read position; nothing for other types.
std::optional<std::string> testo_variante(sd_bus_message* m) {
  char tipo = 0;
  const char* contenuto = nullptr;
  controlla(sd_bus_message_peek_type(m, &tipo, &contenuto), "lettura della risposta");
  if (contenuto && (std::strcmp(contenuto, "s") == 0 || std::strcmp(contenuto, "o") == 0)) {
    const char* valore = nullptr;
    controlla(sd_bus_message_read(m, "v", contenuto, &valore), "lettura della risposta");
    return std::string(valore);
  }
  controlla(sd_bus_message_skip(m, "v"), "lettura della risposta");
  return std::nullopt;
}

// The modifiers as the shortcuts the portal proposes write them.
constexpr NomiModificatori NOMI_PORTALE{"CTRL", "ALT", "SHIFT", "LOGO"};
constexpr const char* TASTO_PROPOSTO = "d";

// KDE keeps a session's shortcuts under the session's token, and the keys go to whichever session
// took them first: a session opened again under a new token got no keys while the one before still
// held them. One token at every start and every reopening (the first one earlier versions used),
// and the keys the desktop gave stay with the program.
constexpr const char* TOKEN_SESSIONE = "vocara_sessione1";

// After this many sessions closed by the desktop in a row, without a binding in between, the
// portal is left alone: a backend that closes every session would otherwise be asked forever.
constexpr int MAX_RIAPERTURE = 5;

std::string descrivi_risposta(std::uint32_t codice) {
  switch (codice) {
    case 1: return "annullata dall'utente";
    case 2: return "rifiutata dal desktop";
    default: return "risposta " + std::to_string(codice);
  }
}

}  // namespace

std::optional<std::uint32_t> versione_portale_scorciatoie() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return std::nullopt;
  sd_bus_set_method_call_timeout(bus, LIMITE_VERSIONE.count());
  sd_bus_error errore = SD_BUS_ERROR_NULL;
  std::uint32_t versione = 0;
  const int r = sd_bus_get_property_trivial(bus, PORTALE, OGGETTO, SCORCIATOIE, "version", &errore,
                                            'u', &versione);
  if (r < 0 && platform::debuglog::attivo()) {
    platform::debuglog::log("HOTKEY", std::string("portale delle scorciatoie assente: ") +
                                          (errore.message ? errore.message : errore_sd(r)));
  }
  sd_bus_error_free(&errore);
  sd_bus_flush_close_unref(bus);
  if (r < 0) return std::nullopt;
  return versione;
}

bool solo_modificatori(std::string_view combo) {
  try {
    return scomponi_combo(combo).solo_modificatori();
  } catch (const std::invalid_argument&) {
    return false;
  }
}

std::string attivatore_preferito(std::string_view combo) {
  ComboScomposta c;
  try {
    c = scomponi_combo(combo);
  } catch (const std::invalid_argument&) {
    return {};
  }
  if (c.tasto.empty()) return {};
  // Desktops bind a key with modifiers, never modifiers alone (KDE stores such a trigger as a
  // modifier and a garbled key, and never reports it): the same modifiers with D, for dictation.
  if (c.solo_modificatori()) return modificatori(c, NOMI_PORTALE, "+", true) + TASTO_PROPOSTO;
  return modificatori(c, NOMI_PORTALE, "+") + c.tasto;
}

// Everything the bus thread keeps while it talks to the portal. Only that thread touches it.
struct PortaleScorciatoie::Sessione {
  PortaleScorciatoie& portale;
  sd_bus* bus = nullptr;
  std::string mittente;  // our unique name as the portal writes it in request paths
  std::string percorso_sessione;
  int richieste = 0;
  sd_bus_slot* risposta = nullptr;  // the Response of the request under way
  sd_bus_slot* attivato = nullptr;
  sd_bus_slot* disattivato = nullptr;
  sd_bus_slot* chiusa = nullptr;
  sd_bus_slot* cambiate = nullptr;
  sd_bus_slot* proprietari = nullptr;
  // A desktop's portal backend that went away: the session opens again once it is back.
  std::string backend_assente;
  int riaperture = 0;  // sessions closed by the desktop since the last binding
  // A Response slot is let go only after its callback has returned.
  std::vector<sd_bus_slot*> da_liberare;
  std::function<void(std::uint32_t, sd_bus_message*)> alla_risposta;

  explicit Sessione(PortaleScorciatoie& p) : portale(p) {}
  ~Sessione() {
    libera_slot();
    for (sd_bus_slot* s : {risposta, attivato, disattivato, chiusa, cambiate, proprietari})
      sd_bus_slot_unref(s);
    if (bus) {
      // Leaving the session tidy; the portal would close it anyway once this connection ends.
      if (!percorso_sessione.empty()) {
        sd_bus_call_method_async(bus, nullptr, PORTALE, percorso_sessione.c_str(), SESSIONE,
                                 "Close", nullptr, nullptr, "");
      }
      sd_bus_flush_close_unref(bus);
    }
  }

  void libera_slot() {
    for (sd_bus_slot* s : da_liberare) sd_bus_slot_unref(s);
    da_liberare.clear();
  }

  void log(const std::string& riga) const {
    if (portale.opzioni_.log) portale.opzioni_.log("[HOTKEY] Portale delle scorciatoie: " + riga);
  }

  void fallisci(const std::string& perche) {
    // The line is written before the state turns, so whoever sees the state finds the reason.
    log(perche + ". La combinazione resta sugli altri comandi ('vocara --ptt').");
    portale.legato_ = false;
    portale.fallito_ = true;
    if (portale.opzioni_.su_fallimento) portale.opzioni_.su_fallimento();
  }

  // Request objects live at a path the caller can predict from its name and the token, so the
  // Response is subscribed before the call and cannot be missed.
  std::string nuova_richiesta(std::function<void(std::uint32_t, sd_bus_message*)> gestore,
                              std::string& token) {
    token = "vocara" + std::to_string(++richieste);
    const std::string percorso = std::string(OGGETTO) + "/request/" + mittente + "/" + token;
    if (risposta) da_liberare.push_back(risposta);
    risposta = nullptr;
    alla_risposta = std::move(gestore);
    controlla(sd_bus_match_signal(bus, &risposta, nullptr, percorso.c_str(), RICHIESTA, "Response",
                                  &Sessione::su_risposta, this),
              "sottoscrizione alla risposta");
    return percorso;
  }

  static int su_risposta(sd_bus_message* m, void* dati, sd_bus_error*) {
    auto* s = static_cast<Sessione*>(dati);
    auto gestore = std::move(s->alla_risposta);
    s->alla_risposta = nullptr;
    try {
      std::uint32_t codice = 2;
      controlla(sd_bus_message_read(m, "u", &codice), "lettura della risposta");
      if (gestore) gestore(codice, m);
    } catch (const std::exception& e) {
      s->fallisci(e.what());
    }
    return 0;
  }

  // The method's own reply only carries the request's path; an error here is the portal saying
  // no at once (no such method, a bad argument, access denied).
  static int su_chiamata(sd_bus_message* m, void* dati, sd_bus_error*) {
    auto* s = static_cast<Sessione*>(dati);
    if (sd_bus_message_is_method_error(m, nullptr)) {
      const sd_bus_error* e = sd_bus_message_get_error(m);
      s->fallisci(std::string("errore ") + (e && e->name ? e->name : "?") + " (" +
                  (e && e->message ? e->message : "") + ")");
    }
    return 0;
  }

  static int su_segnale(sd_bus_message* m, void* dati, bool giu) {
    auto* s = static_cast<Sessione*>(dati);
    const char* sessione = nullptr;
    const char* id = nullptr;
    if (sd_bus_message_read(m, "os", &sessione, &id) < 0) return 0;
    if (s->percorso_sessione != sessione || s->portale.opzioni_.id != id) return 0;
    const auto& gestore = giu ? s->portale.opzioni_.su_pressione : s->portale.opzioni_.su_rilascio;
    if (gestore) gestore();
    return 0;
  }
  static int su_attivato(sd_bus_message* m, void* dati, sd_bus_error*) {
    return su_segnale(m, dati, true);
  }
  static int su_disattivato(sd_bus_message* m, void* dati, sd_bus_error*) {
    return su_segnale(m, dati, false);
  }
  static int su_chiusa(sd_bus_message*, void* dati, sd_bus_error*) {
    auto* s = static_cast<Sessione*>(dati);
    s->percorso_sessione.clear();
    // A slot is let go only after its callback has returned.
    s->da_liberare.push_back(s->chiusa);
    s->chiusa = nullptr;
    s->portale.legato_ = false;
    if (++s->riaperture > MAX_RIAPERTURE) {
      s->fallisci("il desktop ha chiuso la sessione " + std::to_string(MAX_RIAPERTURE) +
                  " volte di seguito");
      return 0;
    }
    s->log("il desktop ha chiuso la sessione: se ne apre un'altra.");
    try {
      s->crea_sessione();
    } catch (const std::exception& e) {
      s->fallisci(e.what());
    }
    return 0;
  }

  // The shortcuts the desktop reports after a change in its own settings.
  static int su_cambiate(sd_bus_message* m, void* dati, sd_bus_error*) {
    auto* s = static_cast<Sessione*>(dati);
    const char* sessione = nullptr;
    if (sd_bus_message_read(m, "o", &sessione) < 0 || s->percorso_sessione != sessione) return 0;
    try {
      s->esito(s->tasti_nella_lista(m));
    } catch (const std::exception& e) {
      s->fallisci(e.what());
    }
    return 0;
  }

  // The desktop's backends (org.freedesktop.impl.portal.desktop.kde, ...) hold the shortcuts; the
  // portal in front of them does not notice one ending (KDE's can crash on a change made in its
  // settings), and the session it keeps then serves nothing. One going away closes the session;
  // its return, by the bus starting it again or anybody else, opens a new one.
  static int su_proprietario(sd_bus_message* m, void* dati, sd_bus_error*) {
    auto* s = static_cast<Sessione*>(dati);
    const char* nome = nullptr;
    const char* vecchio = nullptr;
    const char* nuovo = nullptr;
    if (sd_bus_message_read(m, "sss", &nome, &vecchio, &nuovo) < 0) return 0;
    if (!std::string_view(nome).starts_with("org.freedesktop.impl.portal.")) return 0;
    try {
      if (*nuovo == '\0') {
        if (s->percorso_sessione.empty() && !s->portale.legato_) return 0;
        s->log("il servizio del desktop " + std::string(nome) +
               " e' terminato: la sessione si riapre quando torna.");
        s->backend_assente = nome;
        s->chiudi_sessione();
        // Where the bus can start it, it comes back at once.
        sd_bus_call_method_async(s->bus, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "StartServiceByName", nullptr, nullptr,
                                 "su", nome, 0u);
      } else if (*vecchio == '\0' && s->backend_assente == nome) {
        s->backend_assente.clear();
        s->log("il servizio del desktop " + std::string(nome) + " e' tornato.");
        s->crea_sessione();
      }
    } catch (const std::exception& e) {
      s->fallisci(e.what());
    }
    return 0;
  }

  // Ends the session on our side and at the portal, and forgets its requests.
  void chiudi_sessione() {
    portale.legato_ = false;
    if (chiusa) da_liberare.push_back(chiusa);
    chiusa = nullptr;
    if (risposta) da_liberare.push_back(risposta);
    risposta = nullptr;
    alla_risposta = nullptr;
    if (!percorso_sessione.empty()) {
      sd_bus_call_method_async(bus, nullptr, PORTALE, percorso_sessione.c_str(), SESSIONE, "Close",
                               nullptr, nullptr, "");
    }
    percorso_sessione.clear();
  }

  void avvia() {
    controlla(sd_bus_open_user(&bus), "connessione al bus di sessione");
    const char* unico = nullptr;
    controlla(sd_bus_get_unique_name(bus, &unico), "nome sul bus");
    mittente = unico + 1;  // ":1.42" is written "1_42"
    for (char& c : mittente) {
      if (c == '.') c = '_';
    }
    controlla(sd_bus_match_signal(bus, &attivato, nullptr, OGGETTO, SCORCIATOIE, "Activated",
                                  &Sessione::su_attivato, this),
              "sottoscrizione ad Activated");
    controlla(sd_bus_match_signal(bus, &disattivato, nullptr, OGGETTO, SCORCIATOIE, "Deactivated",
                                  &Sessione::su_disattivato, this),
              "sottoscrizione a Deactivated");
    controlla(sd_bus_match_signal(bus, &cambiate, nullptr, OGGETTO, SCORCIATOIE, "ShortcutsChanged",
                                  &Sessione::su_cambiate, this),
              "sottoscrizione a ShortcutsChanged");
    controlla(sd_bus_match_signal(bus, &proprietari, "org.freedesktop.DBus",
                                  "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameOwnerChanged", &Sessione::su_proprietario, this),
              "sottoscrizione a NameOwnerChanged");
    const auto& o = portale.opzioni_;
    if (solo_modificatori(o.combo)) {
      log("la combinazione '" + o.combo +
          "' e' di soli modificatori, che il desktop non lega: si propone " +
          attivatore_preferito(o.combo) + ".");
    }
    crea_sessione();
  }

  // The shortcut as the desktop is asked for it, an a(sa{sv}) of one entry.
  int aggiungi_scorciatoie(sd_bus_message* m) const {
    const auto& o = portale.opzioni_;
    const std::string preferito = attivatore_preferito(o.combo);
    int r = sd_bus_message_open_container(m, 'a', "(sa{sv})");
    if (r >= 0) r = sd_bus_message_open_container(m, 'r', "sa{sv}");
    if (r >= 0) r = sd_bus_message_append(m, "s", o.id.c_str());
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "{sv}");
    if (r >= 0) r = sd_bus_message_append(m, "{sv}", "description", "s", o.descrizione.c_str());
    if (r >= 0 && !preferito.empty())
      r = sd_bus_message_append(m, "{sv}", "preferred_trigger", "s", preferito.c_str());
    for (int i = 0; i < 3 && r >= 0; ++i) r = sd_bus_message_close_container(m);
    return r;
  }

  void crea_sessione() {
    std::string token;
    nuova_richiesta([this](std::uint32_t codice, sd_bus_message* m) { sessione_creata(codice, m); },
                    token);
    sd_bus_message* chiamata = nullptr;
    controlla(sd_bus_message_new_method_call(bus, &chiamata, PORTALE, OGGETTO, SCORCIATOIE,
                                             "CreateSession"),
              "CreateSession");
    int r = sd_bus_message_open_container(chiamata, 'a', "{sv}");
    if (r >= 0) r = sd_bus_message_append(chiamata, "{sv}", "handle_token", "s", token.c_str());
    if (r >= 0) {
      r = sd_bus_message_append(chiamata, "{sv}", "session_handle_token", "s", TOKEN_SESSIONE);
    }
    // KDE Plasma 5 registers the shortcuts given when the session is created, and nothing that
    // BindShortcuts brings later; newer portals drop an option they do not know.
    if (r >= 0) r = sd_bus_message_open_container(chiamata, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(chiamata, "s", "shortcuts");
    if (r >= 0) r = sd_bus_message_open_container(chiamata, 'v', "a(sa{sv})");
    if (r >= 0) r = aggiungi_scorciatoie(chiamata);
    for (int i = 0; i < 3 && r >= 0; ++i) r = sd_bus_message_close_container(chiamata);
    if (r >= 0) r = sd_bus_call_async(bus, nullptr, chiamata, &Sessione::su_chiamata, this, 0);
    sd_bus_message_unref(chiamata);
    controlla(r, "CreateSession");
  }

  void sessione_creata(std::uint32_t codice, sd_bus_message* m) {
    if (codice != 0) return fallisci("sessione " + descrivi_risposta(codice));
    leggi_dizionario(m, [this](const std::string& chiave, sd_bus_message* v) {
      if (chiave != "session_handle") return static_cast<void>(sd_bus_message_skip(v, "v"));
      if (auto t = testo_variante(v)) percorso_sessione = *t;
    });
    if (percorso_sessione.empty()) return fallisci("il portale non ha dato la sessione");
    controlla(sd_bus_match_signal(bus, &chiusa, nullptr, percorso_sessione.c_str(), SESSIONE,
                                  "Closed", &Sessione::su_chiusa, this),
              "sottoscrizione a Closed");
    elenca();
  }

  // A shortcut the desktop already has keys for is not bound again: binding makes some desktops
  // (KDE) open their shortcut settings, which would greet the user at every login.
  void elenca() {
    std::string token;
    nuova_richiesta([this](std::uint32_t codice, sd_bus_message* m) { elencate(codice, m); },
                    token);
    sd_bus_message* chiamata = nullptr;
    controlla(sd_bus_message_new_method_call(bus, &chiamata, PORTALE, OGGETTO, SCORCIATOIE,
                                             "ListShortcuts"),
              "ListShortcuts");
    int r = sd_bus_message_append(chiamata, "o", percorso_sessione.c_str());
    if (r >= 0) r = sd_bus_message_append(chiamata, "a{sv}", 1, "handle_token", "s", token.c_str());
    if (r >= 0) {
      r = sd_bus_call_async(bus, nullptr, chiamata, &Sessione::su_chiamata_elenco, this, 0);
    }
    sd_bus_message_unref(chiamata);
    controlla(r, "ListShortcuts");
  }

  // A desktop that cannot list its shortcuts is asked to bind, as one that lists none.
  static int su_chiamata_elenco(sd_bus_message* m, void* dati, sd_bus_error*) {
    auto* s = static_cast<Sessione*>(dati);
    if (!sd_bus_message_is_method_error(m, nullptr)) return 0;
    s->alla_risposta = nullptr;
    try {
      s->lega();
    } catch (const std::exception& e) {
      s->fallisci(e.what());
    }
    return 0;
  }

  void elencate(std::uint32_t codice, sd_bus_message* m) {
    if (codice == 0) {
      const auto tasti = tasti_nella_risposta(m);
      if (tasti && !tasti->empty()) return legata(*tasti);
    }
    lega();
  }

  void lega() {
    std::string token;
    nuova_richiesta([this](std::uint32_t codice, sd_bus_message* m) { legato(codice, m); }, token);
    sd_bus_message* chiamata = nullptr;
    controlla(sd_bus_message_new_method_call(bus, &chiamata, PORTALE, OGGETTO, SCORCIATOIE,
                                             "BindShortcuts"),
              "BindShortcuts");
    int r = sd_bus_message_append(chiamata, "o", percorso_sessione.c_str());
    if (r >= 0) r = aggiungi_scorciatoie(chiamata);
    if (r >= 0) r = sd_bus_message_append(chiamata, "s", "");
    if (r >= 0) r = sd_bus_message_append(chiamata, "a{sv}", 1, "handle_token", "s", token.c_str());
    if (r >= 0) r = sd_bus_call_async(bus, nullptr, chiamata, &Sessione::su_chiamata, this, 0);
    sd_bus_message_unref(chiamata);
    controlla(r, "BindShortcuts");
  }

  void legato(std::uint32_t codice, sd_bus_message* m) {
    if (codice != 0) return fallisci("combinazione " + descrivi_risposta(codice));
    esito(tasti_nella_risposta(m));
  }

  // The keys the desktop gave our shortcut, from an a(sa{sv}) at the read position: nothing when
  // the list does not name it, an empty text when it names it without keys.
  std::optional<std::string> tasti_nella_lista(sd_bus_message* v) const {
    std::optional<std::string> tasti;
    controlla(sd_bus_message_enter_container(v, 'a', "(sa{sv})"), "lettura delle scorciatoie");
    while (sd_bus_message_enter_container(v, 'r', "sa{sv}") > 0) {
      const char* id = nullptr;
      controlla(sd_bus_message_read(v, "s", &id), "lettura delle scorciatoie");
      const bool nostra = portale.opzioni_.id == id;
      if (nostra && !tasti) tasti = std::string();
      leggi_dizionario(v, [&](const std::string& k, sd_bus_message* w) {
        if (nostra && k == "trigger_description") {
          if (auto t = testo_variante(w)) tasti = *t;
        } else {
          controlla(sd_bus_message_skip(w, "v"), "lettura delle scorciatoie");
        }
      });
      controlla(sd_bus_message_exit_container(v), "lettura delle scorciatoie");
    }
    controlla(sd_bus_message_exit_container(v), "lettura delle scorciatoie");
    return tasti;
  }

  // The same, from the "shortcuts" entry of a request's results.
  std::optional<std::string> tasti_nella_risposta(sd_bus_message* m) const {
    std::optional<std::string> tasti;
    leggi_dizionario(m, [&](const std::string& chiave, sd_bus_message* v) {
      if (chiave != "shortcuts") return static_cast<void>(sd_bus_message_skip(v, "v"));
      controlla(sd_bus_message_enter_container(v, 'v', "a(sa{sv})"), "lettura delle scorciatoie");
      tasti = tasti_nella_lista(v);
      controlla(sd_bus_message_exit_container(v), "lettura delle scorciatoie");
    });
    return tasti;
  }

  // Bound only when the desktop says which keys: a desktop that answers success and lists
  // nothing (KDE Plasma 5 after BindShortcuts) has registered nothing.
  void esito(const std::optional<std::string>& tasti) {
    if (tasti && !tasti->empty()) return legata(*tasti);
    fallisci(tasti ? "il desktop conosce la scorciatoia ma non le ha dato tasti: assegnali nelle "
                     "sue impostazioni delle scorciatoie"
                   : "il desktop non ha registrato la scorciatoia");
  }

  void legata(const std::string& tasti) {
    // The line is written before the state turns, so whoever sees the state finds its line.
    log("combinazione legata (" + tasti + ").");
    riaperture = 0;
    portale.fallito_ = false;
    portale.legato_ = true;
  }
};

PortaleScorciatoie::PortaleScorciatoie(Opzioni opzioni) : opzioni_(std::move(opzioni)) {}

PortaleScorciatoie::~PortaleScorciatoie() {
  if (filo_.joinable()) {
    sveglia_.suona();
    filo_.join();
  }
}

void PortaleScorciatoie::avvia() {
  if (filo_.joinable()) return;
  if (sveglia_.fd() < 0) {
    fallito_ = true;
    return;
  }
  filo_ = std::thread([this] { ciclo(); });
}

void PortaleScorciatoie::ciclo() {
  Sessione s(*this);
  try {
    s.avvia();
    while (true) {
      int r;
      while ((r = sd_bus_process(s.bus, nullptr)) > 0) {
      }
      controlla(r, "bus di sessione");
      s.libera_slot();
      std::uint64_t scadenza = 0;
      int attesa_ms = -1;
      if (sd_bus_get_timeout(s.bus, &scadenza) > 0 && scadenza != UINT64_MAX) {
        timespec ora{};
        clock_gettime(CLOCK_MONOTONIC, &ora);
        const std::uint64_t adesso =
            static_cast<std::uint64_t>(ora.tv_sec) * 1000000u + ora.tv_nsec / 1000;
        attesa_ms = scadenza > adesso ? static_cast<int>((scadenza - adesso + 999) / 1000) : 0;
      }
      pollfd attese[2] = {{sd_bus_get_fd(s.bus), static_cast<short>(sd_bus_get_events(s.bus)), 0},
                          {sveglia_.fd(), POLLIN, 0}};
      if (::poll(attese, 2, attesa_ms) < 0 && errno != EINTR) break;
      if (attese[1].revents & POLLIN) break;
    }
  } catch (const std::exception& e) {
    s.fallisci(e.what());
  }
}

}  // namespace vocara::piattaforma
