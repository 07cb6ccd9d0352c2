// A desktop's global shortcuts backend for the real xdg-desktop-portal, as a program of its own,
// on a private session bus: what a desktop (KDE, GNOME) does behind the portal, scripted.
//
//   portale_finto --registro FILE --pronto FILE [--rifiuta | --kde]
//
// It owns org.freedesktop.impl.portal.desktop.vocara and serves, on
// /org/freedesktop/portal/desktop,
//   org.freedesktop.impl.portal.GlobalShortcuts: CreateSession and BindShortcuts answer success at
//     once, as if the user had confirmed (with --rifiuta, BindShortcuts answers a D-Bus error, as a
//     backend that fails); ListShortcuts lists what was bound in the session; version 1.
//     With --kde it behaves as KDE Plasma 5.27's backend: the shortcuts given in CreateSession's
//     "shortcuts" option are registered, BindShortcuts registers nothing and answers the session's
//     list; a trigger of modifiers alone gets no keys; keys once given are remembered by id for
//     later sessions, as the desktop's shortcut store does;
//   org.vocara.PortaleFinto: Premi and Rilascia emit Activated and Deactivated for every shortcut
//     bound so far, as the desktop does when the user presses and releases the keys; Chiudi closes
//     every session from the desktop's side (Closed on each session).
// Every call is appended to the register as one line, flushed at once ("CreateSession app_id=..",
// "BindShortcuts id=.. description=.. preferred_trigger=..", "ListShortcuts", "Activated id=..",
// ...). The second file gets the bus's unique name once the well-known name is ours: start the
// portal after it.
// SIGTERM or SIGINT ends the program.

#include <poll.h>
#include <signal.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* NOME = "org.freedesktop.impl.portal.desktop.vocara";
constexpr const char* OGGETTO = "/org/freedesktop/portal/desktop";
constexpr const char* SCORCIATOIE = "org.freedesktop.impl.portal.GlobalShortcuts";

struct Scorciatoia {
  std::string sessione, id, descrizione, preferito;
  std::string tasti;  // what the desktop reports as the trigger; empty: no keys
};

struct Stato {
  std::ofstream registro;
  bool rifiuta = false;
  bool kde = false;
  std::vector<Scorciatoia> legate;
  std::map<std::string, std::string> tasti_ricordati;  // by shortcut id
  sd_bus* bus = nullptr;

  void scrivi(const std::string& riga) { registro << riga << std::endl; }
};

volatile sig_atomic_t fine = 0;
void ferma(int) {
  fine = 1;
}

// a{sv} of texts at the read position; other value types are skipped.
std::vector<std::pair<std::string, std::string>> leggi_testi(sd_bus_message* m) {
  std::vector<std::pair<std::string, std::string>> voci;
  if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return voci;
  while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
    const char* chiave = nullptr;
    sd_bus_message_read(m, "s", &chiave);
    const char* contenuto = nullptr;
    char tipo = 0;
    sd_bus_message_peek_type(m, &tipo, &contenuto);
    if (contenuto && std::strcmp(contenuto, "s") == 0) {
      const char* valore = nullptr;
      sd_bus_message_read(m, "v", "s", &valore);
      voci.emplace_back(chiave, valore);
    } else {
      sd_bus_message_skip(m, "v");
    }
    sd_bus_message_exit_container(m);
  }
  sd_bus_message_exit_container(m);
  return voci;
}

int rispondi_vuoto(sd_bus_message* m) {
  sd_bus_message* r = nullptr;
  sd_bus_message_new_method_return(m, &r);
  sd_bus_message_append(r, "u", 0u);
  sd_bus_message_append(r, "a{sv}", 0);
  const int esito = sd_bus_send(nullptr, r, nullptr);
  sd_bus_message_unref(r);
  return esito;
}

int rispondi_scorciatoie(sd_bus_message* m, const Stato& s, const std::string& sessione) {
  sd_bus_message* r = nullptr;
  sd_bus_message_new_method_return(m, &r);
  sd_bus_message_append(r, "u", 0u);
  sd_bus_message_open_container(r, 'a', "{sv}");
  sd_bus_message_open_container(r, 'e', "sv");
  sd_bus_message_append(r, "s", "shortcuts");
  sd_bus_message_open_container(r, 'v', "a(sa{sv})");
  sd_bus_message_open_container(r, 'a', "(sa{sv})");
  for (const auto& l : s.legate) {
    if (l.sessione != sessione) continue;
    sd_bus_message_open_container(r, 'r', "sa{sv}");
    sd_bus_message_append(r, "s", l.id.c_str());
    sd_bus_message_append(r, "a{sv}", 2, "description", "s", l.descrizione.c_str(),
                          "trigger_description", "s", l.tasti.c_str());
    sd_bus_message_close_container(r);
  }
  for (int i = 0; i < 4; ++i) sd_bus_message_close_container(r);
  const int esito = sd_bus_send(nullptr, r, nullptr);
  sd_bus_message_unref(r);
  return esito;
}

// The keys a desktop gives a proposed trigger: KDE binds no trigger of modifiers alone.
std::string tasti_dati(const Stato& s, const std::string& preferito) {
  if (s.kde) {
    if (preferito.empty()) return "";
    for (const char* m : {"Super_L", "Shift_L", "Control_L", "Alt_L"}) {
      if (preferito.ends_with(m)) return "";
    }
  }
  return "finto: " + (preferito.empty() ? std::string("?") : preferito);
}

// An a(sa{sv}) of shortcuts at the read position.
std::vector<Scorciatoia> leggi_scorciatoie(sd_bus_message* m, const std::string& sessione) {
  std::vector<Scorciatoia> lette;
  sd_bus_message_enter_container(m, 'a', "(sa{sv})");
  while (sd_bus_message_enter_container(m, 'r', "sa{sv}") > 0) {
    const char* id = nullptr;
    sd_bus_message_read(m, "s", &id);
    Scorciatoia sc{sessione, id, "", "", ""};
    for (const auto& [k, v] : leggi_testi(m)) {
      if (k == "description") sc.descrizione = v;
      if (k == "preferred_trigger") sc.preferito = v;
    }
    sd_bus_message_exit_container(m);
    lette.push_back(sc);
  }
  sd_bus_message_exit_container(m);
  return lette;
}

void registra(Stato& s, Scorciatoia sc) {
  const auto ricordati = s.tasti_ricordati.find(sc.id);
  sc.tasti = ricordati != s.tasti_ricordati.end() ? ricordati->second : tasti_dati(s, sc.preferito);
  if (!sc.tasti.empty()) s.tasti_ricordati[sc.id] = sc.tasti;
  s.legate.push_back(std::move(sc));
}

int crea_sessione(sd_bus_message* m, void* dati, sd_bus_error*) {
  auto* s = static_cast<Stato*>(dati);
  const char *richiesta = nullptr, *sessione = nullptr, *app = nullptr;
  sd_bus_message_read(m, "oos", &richiesta, &sessione, &app);
  std::string riga = std::string("CreateSession app_id=") + app + " session=" + sessione;
  std::vector<Scorciatoia> date;
  sd_bus_message_enter_container(m, 'a', "{sv}");
  while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
    const char* chiave = nullptr;
    sd_bus_message_read(m, "s", &chiave);
    if (std::strcmp(chiave, "shortcuts") == 0 &&
        sd_bus_message_enter_container(m, 'v', "a(sa{sv})") > 0) {
      date = leggi_scorciatoie(m, sessione);
      sd_bus_message_exit_container(m);
    } else {
      sd_bus_message_skip(m, "v");
    }
    sd_bus_message_exit_container(m);
  }
  sd_bus_message_exit_container(m);
  for (const auto& d : date) riga += " shortcuts=" + d.id + ":" + d.preferito;
  s->scrivi(riga);
  if (s->kde) {
    for (auto& d : date) registra(*s, std::move(d));
  }
  return rispondi_vuoto(m);
}

int lega(sd_bus_message* m, void* dati, sd_bus_error* errore) {
  auto* s = static_cast<Stato*>(dati);
  const char *richiesta = nullptr, *sessione = nullptr;
  sd_bus_message_read(m, "oo", &richiesta, &sessione);
  std::vector<Scorciatoia> nuove = leggi_scorciatoie(m, sessione);
  for (const auto& sc : nuove) {
    s->scrivi("BindShortcuts id=" + sc.id + " description=" + sc.descrizione +
              " preferred_trigger=" + sc.preferito);
  }
  if (s->rifiuta) {
    s->scrivi("BindShortcuts rifiutata");
    return sd_bus_error_set(errore, "org.freedesktop.portal.Error.Failed",
                            "backend finto: scorciatoie rifiutate");
  }
  if (!s->kde) {
    for (auto& n : nuove) registra(*s, std::move(n));
  }
  return rispondi_scorciatoie(m, *s, sessione);
}

int elenca(sd_bus_message* m, void* dati, sd_bus_error*) {
  auto* s = static_cast<Stato*>(dati);
  const char *richiesta = nullptr, *sessione = nullptr;
  sd_bus_message_read(m, "oo", &richiesta, &sessione);
  s->scrivi("ListShortcuts");
  return rispondi_scorciatoie(m, *s, sessione);
}

int versione(sd_bus*, const char*, const char*, const char*, sd_bus_message* risposta, void*,
             sd_bus_error*) {
  return sd_bus_message_append(risposta, "u", 1u);
}

int emetti(sd_bus_message* m, Stato* s, const char* segnale) {
  static std::uint64_t tempo = 1000;
  for (const auto& l : s->legate) {
    s->scrivi(std::string(segnale) + " id=" + l.id);
    sd_bus_emit_signal(s->bus, OGGETTO, SCORCIATOIE, segnale, "osta{sv}", l.sessione.c_str(),
                       l.id.c_str(), tempo++, 0);
  }
  return sd_bus_reply_method_return(m, "u", static_cast<std::uint32_t>(s->legate.size()));
}

int premi(sd_bus_message* m, void* dati, sd_bus_error*) {
  return emetti(m, static_cast<Stato*>(dati), "Activated");
}

int rilascia(sd_bus_message* m, void* dati, sd_bus_error*) {
  return emetti(m, static_cast<Stato*>(dati), "Deactivated");
}

// The desktop ends every session, as after its shortcut settings crashed or were reset.
int chiudi(sd_bus_message* m, void* dati, sd_bus_error*) {
  auto* s = static_cast<Stato*>(dati);
  std::vector<std::string> sessioni;
  for (const auto& l : s->legate) {
    if (std::find(sessioni.begin(), sessioni.end(), l.sessione) == sessioni.end())
      sessioni.push_back(l.sessione);
  }
  for (const auto& sessione : sessioni) {
    s->scrivi("Closed session=" + sessione);
    sd_bus_emit_signal(s->bus, sessione.c_str(), "org.freedesktop.impl.portal.Session", "Closed",
                       "");
  }
  s->legate.clear();
  return sd_bus_reply_method_return(m, "u", static_cast<std::uint32_t>(sessioni.size()));
}

const sd_bus_vtable TABELLA_SCORCIATOIE[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("CreateSession", "oosa{sv}", "ua{sv}", crea_sessione, 0),
    SD_BUS_METHOD("BindShortcuts", "ooa(sa{sv})sa{sv}", "ua{sv}", lega, 0),
    SD_BUS_METHOD("ListShortcuts", "oo", "ua{sv}", elenca, 0),
    SD_BUS_PROPERTY("version", "u", versione, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_SIGNAL("Activated", "osta{sv}", 0),
    SD_BUS_SIGNAL("Deactivated", "osta{sv}", 0),
    SD_BUS_VTABLE_END};

const sd_bus_vtable TABELLA_CONTROLLO[] = {
    SD_BUS_VTABLE_START(0), SD_BUS_METHOD("Premi", "", "u", premi, 0),
    SD_BUS_METHOD("Rilascia", "", "u", rilascia, 0), SD_BUS_METHOD("Chiudi", "", "u", chiudi, 0),
    SD_BUS_VTABLE_END};

}  // namespace

int main(int argc, char** argv) {
  std::string registro, pronto;
  Stato s;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--registro" && i + 1 < argc) {
      registro = argv[++i];
    } else if (a == "--pronto" && i + 1 < argc) {
      pronto = argv[++i];
    } else if (a == "--rifiuta") {
      s.rifiuta = true;
    } else if (a == "--kde") {
      s.kde = true;
    } else {
      std::fprintf(stderr,
                   "usage: portale_finto --registro FILE --pronto FILE [--rifiuta | --kde]\n");
      return 2;
    }
  }
  if (registro.empty() || pronto.empty()) return 2;
  s.registro.open(registro, std::ios::app);
  signal(SIGTERM, ferma);
  signal(SIGINT, ferma);

  if (sd_bus_open_user(&s.bus) < 0) {
    std::fprintf(stderr, "portale_finto: no session bus\n");
    return 1;
  }
  if (sd_bus_add_object_vtable(s.bus, nullptr, OGGETTO, SCORCIATOIE, TABELLA_SCORCIATOIE, &s) < 0 ||
      sd_bus_add_object_vtable(s.bus, nullptr, OGGETTO, "org.vocara.PortaleFinto",
                               TABELLA_CONTROLLO, &s) < 0 ||
      sd_bus_request_name(s.bus, NOME, 0) < 0) {
    std::fprintf(stderr, "portale_finto: cannot serve %s\n", NOME);
    return 1;
  }
  const char* unico = nullptr;
  sd_bus_get_unique_name(s.bus, &unico);
  {
    const std::string temporaneo = pronto + ".tmp";
    std::ofstream(temporaneo) << unico << "\n";
    std::rename(temporaneo.c_str(), pronto.c_str());
  }
  while (!fine) {
    const int r = sd_bus_process(s.bus, nullptr);
    if (r < 0) break;
    if (r > 0) continue;
    pollfd p{sd_bus_get_fd(s.bus), static_cast<short>(sd_bus_get_events(s.bus)), 0};
    ::poll(&p, 1, 200);
  }
  sd_bus_flush_close_unref(s.bus);
  return 0;
}
