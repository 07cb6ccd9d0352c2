#pragma once
// The dictation combination through the desktop's global shortcuts portal
// (org.freedesktop.portal.GlobalShortcuts on the session bus): the desktop hears the keys, asks
// the user to confirm the shortcut, and tells the program when it goes down (Activated) and up
// (Deactivated). Spoken to with sd-bus, on a thread and a bus connection of its own.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/piattaforma/sveglia.h"

namespace vocara::piattaforma {

// The version of the portal's GlobalShortcuts interface on the session bus, or nothing when no
// portal offers it (no bus, no portal, a desktop without global shortcuts).
std::optional<std::uint32_t> versione_portale_scorciatoie();

// True for a combination of modifiers alone ("shift+windows"), which no desktop binds as a
// global shortcut.
bool solo_modificatori(std::string_view combo);

// The combination in the notation of the shortcuts the portal proposes to the desktop
// ("ctrl+alt+d" gives "CTRL+ALT+d"); a combination of modifiers alone gets D as its key
// ("shift+windows" gives "SHIFT+LOGO+d"); empty for an unsupported combination.
std::string attivatore_preferito(std::string_view combo);

class PortaleScorciatoie {
 public:
  struct Opzioni {
    std::string id = "dettatura";  // the shortcut's identifier, stable across starts
    std::string descrizione;       // what the desktop shows next to the shortcut
    std::string combo;             // proposed as the preferred trigger
    std::function<void()> su_pressione, su_rilascio;
    // Session log lines: the shortcut bound, or why the portal cannot serve.
    std::function<void(const std::string&)> log;
    // The portal did not bind the shortcut (refused, no keys, an error), after its log line; again
    // at every later failure.
    std::function<void()> su_fallimento;
  };

  explicit PortaleScorciatoie(Opzioni opzioni);
  // Closes the session and waits for the thread.
  ~PortaleScorciatoie();
  PortaleScorciatoie(const PortaleScorciatoie&) = delete;
  PortaleScorciatoie& operator=(const PortaleScorciatoie&) = delete;

  // Starts the thread, which opens the session and binds the shortcut; returns at once. The
  // desktop may ask the user first, so the shortcut can be bound long after.
  void avvia();

  // The shortcut is bound and its signals are heard.
  bool legato() const { return legato_.load(); }
  // The portal refused or failed; the reason went to the log.
  bool fallito() const { return fallito_.load(); }

 private:
  struct Sessione;
  void ciclo();

  Opzioni opzioni_;
  Sveglia sveglia_;
  std::thread filo_;
  std::atomic<bool> legato_{false}, fallito_{false};
};

}  // namespace vocara::piattaforma
