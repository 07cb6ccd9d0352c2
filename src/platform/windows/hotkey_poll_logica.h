#pragma once
// The push-to-talk watcher on Windows: it polls the physical key state every 20 ms and turns the
// moment the whole combination becomes held into one press call, and the moment it stops being
// held into one release call.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vocara::windows::hotkey_poll {

inline constexpr double INTERVALLO_S = 0.02;
inline constexpr std::chrono::milliseconds INTERVALLO{20};
inline constexpr std::uint16_t BIT_PREMUTO = 0x8000;  // set while the key is physically down

// One list of virtual-key codes per name of the combination; any one code satisfies the name.
using Gruppi = std::vector<std::vector<int>>;

// The key names accepted and their virtual-key codes: ctrl 17, shift 16, alt 18 (the generic
// codes, left or right key), windows/win 91 and 92, space/spazio 32, f1..f12 112..123, a..z 65..90,
// 0..9 48..57.
const std::vector<std::pair<std::string, std::vector<int>>>& VK();

// Lower-cases the string, splits it on "+", strips each name and looks it up. Throws
// std::invalid_argument "Tasto non supportato nella hotkey: '<nome>'" on a name not in the table.
Gruppi analizza_combo(std::string_view combo);

struct Tabella {
  std::function<std::int16_t(int vk)> stato_tasto;  // GetAsyncKeyState
  std::function<bool()> client_desktop_remoto;      // the Remote Desktop client is in front
  std::function<void(std::chrono::milliseconds)> dormi;
};

class Sorveglianza {
 public:
  Sorveglianza(Tabella tabella, std::function<std::string()> leggi_combo,
               std::function<void()> su_pressione, std::function<void()> su_rilascio);

  // One check: read the combination again (a new one in the settings takes effect at once), test
  // the keys, call a handler on an edge. Any failure (an unsupported name, a handler that throws)
  // is swallowed and leaves the flag cleared, without a release call.
  void controlla();

  // Checks every INTERVALLO while `continua` says so (for ever in the program).
  void esegui(const std::function<bool()>& continua);

  bool premuta() const { return premuta_; }

 private:
  bool tenuta(const Gruppi& gruppi) const;

  Tabella t_;
  std::function<std::string()> leggi_combo_;
  std::function<void()> su_pressione_;
  std::function<void()> su_rilascio_;
  bool premuta_ = false;
};

}  // namespace vocara::windows::hotkey_poll
