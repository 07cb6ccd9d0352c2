#pragma once
// The keyboards read directly from the kernel (/dev/input/event*, through libevdev): true
// hold-to-talk on any desktop, Wayland included, for a user in the `input` group. Off unless the
// user switches it on: whoever reads these devices sees every key typed, passwords included, so
// the program only ever compares them with the combination and keeps nothing.

#include <linux/input.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/piattaforma/combo.h"
#include "platform/piattaforma/sveglia.h"

namespace vocara::piattaforma {

// The symbols each kernel key code carries in the user's keyboard map (XKB: the layout of
// XKB_DEFAULT_LAYOUT, else of /etc/default/keyboard, else "us"), at every level, as the X
// listener reads them: "1" and "!" are the same key.
class MappaTasti {
 public:
  MappaTasti();
  ~MappaTasti();
  MappaTasti(const MappaTasti&) = delete;
  MappaTasti& operator=(const MappaTasti&) = delete;

  std::vector<Simbolo> simboli(std::uint16_t codice) const;
  std::string nome(std::uint16_t codice) const;

 private:
  struct Dati;
  std::unique_ptr<Dati> dati_;
};

// Turns the key events of several devices into the held keys of StatoCombo: a key is told apart
// by device and code; 1 is a key going down, 0 coming up, 2 the keyboard's auto-repeat (nothing
// new). A device that goes away lets go of every key it held.
class DecodificaEvdev {
 public:
  DecodificaEvdev(StatoCombo& stato, const MappaTasti& mappa) : stato_(stato), mappa_(mappa) {}

  void evento(int dispositivo, const input_event& e);
  void dispositivo_perso(int dispositivo);

 private:
  StatoCombo& stato_;
  const MappaTasti& mappa_;
  std::map<int, std::set<std::uint16_t>> premuti_;
};

// Where key events come from: an input device, or anything else that carries the kernel's
// input_event records.
class Sorgente {
 public:
  virtual ~Sorgente() = default;
  virtual int fd() const = 0;
  virtual std::string nome() const = 0;
  // Hands every event available now to `evento`, without blocking. False once the source is gone
  // (device unplugged, end of the stream).
  virtual bool leggi(const std::function<void(const input_event&)>& evento) = 0;
};

class LettoreTastiere {
 public:
  LettoreTastiere(std::function<std::string()> leggi_combo, std::function<void()> su_pressione,
                  std::function<void()> su_rilascio, std::function<void(const std::string&)> log);
  // Stops the thread (it wakes at once) and waits for it.
  ~LettoreTastiere();
  LettoreTastiere(const LettoreTastiere&) = delete;
  LettoreTastiere& operator=(const LettoreTastiere&) = delete;

  // Opens every keyboard under `cartella` and starts the thread, which also opens keyboards
  // plugged in later. Says in the log how many keyboards it reads, or why none.
  void avvia(const std::string& cartella = "/dev/input");
  // Starts the thread on the given sources alone (replays, tests).
  void avvia(std::vector<std::unique_ptr<Sorgente>> sorgenti);

  // Events handled so far, a source that went away counting as one: what happened before this
  // count was read is fully handled, handlers included, once the count has grown past it.
  std::uint64_t eventi_elaborati() const { return eventi_.load(); }
  // Sources still being read.
  std::size_t sorgenti_attive() const { return attive_.load(); }

 private:
  void ciclo(std::string cartella, std::vector<std::unique_ptr<Sorgente>> sorgenti);
  void scrivi(const std::string& riga) const;

  std::function<void(const std::string&)> log_;
  MappaTasti mappa_;
  StatoCombo stato_;
  DecodificaEvdev decodifica_;
  Sveglia sveglia_;
  std::thread filo_;
  std::atomic<std::uint64_t> eventi_{0};
  std::atomic<std::size_t> attive_{0};
};

}  // namespace vocara::piattaforma
