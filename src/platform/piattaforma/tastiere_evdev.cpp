#include "platform/piattaforma/tastiere_evdev.h"

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vocara::piattaforma {

namespace {

// XKB numbers keys 8 above the kernel.
constexpr std::uint32_t SCARTO_XKB = 8;

// KEY=value lines, values possibly quoted, as in /etc/default/keyboard.
std::map<std::string, std::string> leggi_assegnazioni(const std::filesystem::path& file) {
  std::map<std::string, std::string> valori;
  std::ifstream f(file);
  for (std::string riga; std::getline(f, riga);) {
    const auto uguale = riga.find('=');
    if (riga.empty() || riga[0] == '#' || uguale == std::string::npos) continue;
    std::string valore = riga.substr(uguale + 1);
    if (valore.size() >= 2 && (valore.front() == '"' || valore.front() == '\'') &&
        valore.back() == valore.front()) {
      valore = valore.substr(1, valore.size() - 2);
    }
    valori[riga.substr(0, uguale)] = valore;
  }
  return valori;
}

class SorgenteDispositivo : public Sorgente {
 public:
  SorgenteDispositivo(int fd, libevdev* dispositivo, std::string percorso)
      : fd_(fd), dispositivo_(dispositivo), percorso_(std::move(percorso)) {}
  ~SorgenteDispositivo() override {
    libevdev_free(dispositivo_);
    ::close(fd_);
  }

  int fd() const override { return fd_; }
  std::string nome() const override {
    const char* n = libevdev_get_name(dispositivo_);
    return percorso_ + " (" + (n ? n : "?") + ")";
  }
  const std::string& percorso() const { return percorso_; }

  bool leggi(const std::function<void(const input_event&)>& evento) override {
    unsigned modo = LIBEVDEV_READ_FLAG_NORMAL;
    while (true) {
      input_event e{};
      const int r = libevdev_next_event(dispositivo_, modo, &e);
      if (r == LIBEVDEV_READ_STATUS_SUCCESS) {
        evento(e);
      } else if (r == LIBEVDEV_READ_STATUS_SYNC) {
        // The kernel's buffer overflowed: libevdev replays the changes that were lost (keys
        // released meanwhile), then normal reading goes on.
        modo = LIBEVDEV_READ_FLAG_SYNC;
        evento(e);
      } else if (r == -EAGAIN) {
        if (modo == LIBEVDEV_READ_FLAG_NORMAL) return true;
        modo = LIBEVDEV_READ_FLAG_NORMAL;
      } else if (r == -EINTR) {
        continue;
      } else {
        return false;  // -ENODEV: unplugged
      }
    }
  }

 private:
  int fd_;
  libevdev* dispositivo_;
  std::string percorso_;
};

bool e_tastiera(const libevdev* d) {
  for (unsigned codice : {KEY_A, KEY_SPACE, KEY_LEFTSHIFT, KEY_F1}) {
    if (libevdev_has_event_code(d, EV_KEY, codice)) return true;
  }
  return false;
}

// A keyboard at `percorso`, or nothing with `errore` set (0 for a device that is no keyboard).
std::unique_ptr<SorgenteDispositivo> apri_tastiera(const std::string& percorso, int& errore) {
  errore = 0;
  const int fd = ::open(percorso.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    errore = errno;
    return nullptr;
  }
  libevdev* d = nullptr;
  const int r = libevdev_new_from_fd(fd, &d);
  if (r < 0 || !e_tastiera(d)) {
    errore = r < 0 ? -r : 0;
    if (d) libevdev_free(d);
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<SorgenteDispositivo>(fd, d, percorso);
}

}  // namespace

struct MappaTasti::Dati {
  xkb_context* contesto = nullptr;
  xkb_keymap* mappa = nullptr;
};

MappaTasti::MappaTasti() : dati_(std::make_unique<Dati>()) {
  dati_->contesto = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!dati_->contesto) return;
  // XKB_DEFAULT_* in the environment win inside libxkbcommon itself; without them the system's
  // keyboard setting is the best guess of the layout the user types with.
  xkb_rule_names nomi{};
  std::map<std::string, std::string> sistema;
  if (!std::getenv("XKB_DEFAULT_LAYOUT")) {
    sistema = leggi_assegnazioni("/etc/default/keyboard");
    if (!sistema["XKBLAYOUT"].empty()) {
      nomi.layout = sistema["XKBLAYOUT"].c_str();
      nomi.variant = sistema["XKBVARIANT"].c_str();
      nomi.options = sistema["XKBOPTIONS"].c_str();
    }
  }
  dati_->mappa = xkb_keymap_new_from_names(dati_->contesto, &nomi, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

MappaTasti::~MappaTasti() {
  if (dati_->mappa) xkb_keymap_unref(dati_->mappa);
  if (dati_->contesto) xkb_context_unref(dati_->contesto);
}

std::vector<Simbolo> MappaTasti::simboli(std::uint16_t codice) const {
  std::vector<Simbolo> simboli;
  if (!dati_->mappa) return simboli;
  const xkb_keycode_t tasto = codice + SCARTO_XKB;
  const xkb_layout_index_t gruppi = xkb_keymap_num_layouts_for_key(dati_->mappa, tasto);
  for (xkb_layout_index_t g = 0; g < gruppi; ++g) {
    const xkb_level_index_t livelli = xkb_keymap_num_levels_for_key(dati_->mappa, tasto, g);
    for (xkb_level_index_t l = 0; l < livelli; ++l) {
      const xkb_keysym_t* s = nullptr;
      const int n = xkb_keymap_key_get_syms_by_level(dati_->mappa, tasto, g, l, &s);
      for (int i = 0; i < n; ++i) simboli.push_back(s[i]);
    }
  }
  return simboli;
}

std::string MappaTasti::nome(std::uint16_t codice) const {
  const char* n = libevdev_event_code_get_name(EV_KEY, codice);
  return n ? n : "KEY " + std::to_string(codice);
}

void DecodificaEvdev::evento(int dispositivo, const input_event& e) {
  if (e.type != EV_KEY) return;
  const std::uint32_t chiave = (static_cast<std::uint32_t>(dispositivo) << 16) | e.code;
  if (e.value == 1) {
    if (premuti_[dispositivo].insert(e.code).second)
      stato_.tasto_giu(chiave, mappa_.simboli(e.code), mappa_.nome(e.code));
  } else if (e.value == 0) {
    if (premuti_[dispositivo].erase(e.code) != 0) stato_.tasto_su(chiave);
  }
  // 2 is the keyboard repeating a key held down: nothing changed.
}

void DecodificaEvdev::dispositivo_perso(int dispositivo) {
  const auto it = premuti_.find(dispositivo);
  if (it == premuti_.end()) return;
  const std::set<std::uint16_t> tenuti = std::move(it->second);
  premuti_.erase(it);
  for (std::uint16_t codice : tenuti)
    stato_.tasto_su((static_cast<std::uint32_t>(dispositivo) << 16) | codice);
}

LettoreTastiere::LettoreTastiere(std::function<std::string()> leggi_combo,
                                 std::function<void()> su_pressione,
                                 std::function<void()> su_rilascio,
                                 std::function<void(const std::string&)> log)
    : log_(std::move(log)),
      stato_(std::move(leggi_combo), std::move(su_pressione), std::move(su_rilascio)),
      decodifica_(stato_, mappa_) {}

LettoreTastiere::~LettoreTastiere() {
  if (filo_.joinable()) {
    sveglia_.suona();
    filo_.join();
  }
}

void LettoreTastiere::scrivi(const std::string& riga) const {
  if (log_) log_("[HOTKEY] Tastiere dirette: " + riga);
}

void LettoreTastiere::avvia(const std::string& cartella) {
  if (filo_.joinable()) return;
  std::vector<std::unique_ptr<Sorgente>> sorgenti;
  int negati = 0;
  std::error_code ec;
  for (const auto& voce : std::filesystem::directory_iterator(cartella, ec)) {
    if (!voce.path().filename().string().starts_with("event")) continue;
    int errore = 0;
    if (auto s = apri_tastiera(voce.path().string(), errore)) {
      sorgenti.push_back(std::move(s));
    } else if (errore == EACCES || errore == EPERM) {
      ++negati;
    }
  }
  if (!sorgenti.empty()) {
    scrivi("leggo " + std::to_string(sorgenti.size()) + " tastiere.");
  } else if (negati > 0) {
    scrivi("nessuna tastiera leggibile: serve far parte del gruppo 'input' (poi un nuovo login).");
  } else {
    scrivi("nessuna tastiera trovata in " + cartella + "; aspetto che se ne colleghi una.");
  }
  if (sveglia_.fd() < 0) return;
  filo_ = std::thread(
      [this, cartella, s = std::move(sorgenti)]() mutable { ciclo(cartella, std::move(s)); });
}

void LettoreTastiere::avvia(std::vector<std::unique_ptr<Sorgente>> sorgenti) {
  if (filo_.joinable() || sveglia_.fd() < 0) return;
  filo_ = std::thread(
      [this, s = std::move(sorgenti)]() mutable { ciclo(std::string(), std::move(s)); });
}

void LettoreTastiere::ciclo(std::string cartella, std::vector<std::unique_ptr<Sorgente>> iniziali) {
  std::map<int, std::unique_ptr<Sorgente>> sorgenti;  // by device number
  int prossimo = 0;
  for (auto& s : iniziali) sorgenti.emplace(prossimo++, std::move(s));
  attive_ = sorgenti.size();

  // Keyboards plugged in later appear as new event* nodes; udev gives them their group a moment
  // after creating them, hence the attribute changes too.
  int notifiche = -1;
  if (!cartella.empty()) {
    notifiche = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notifiche >= 0 &&
        ::inotify_add_watch(notifiche, cartella.c_str(), IN_CREATE | IN_ATTRIB) < 0) {
      ::close(notifiche);
      notifiche = -1;
    }
  }
  auto gia_aperto = [&](const std::string& percorso) {
    for (const auto& [n, s] : sorgenti) {
      const auto* d = dynamic_cast<const SorgenteDispositivo*>(s.get());
      if (d && d->percorso() == percorso) return true;
    }
    return false;
  };

  while (true) {
    std::vector<pollfd> attese;
    std::vector<int> numeri;
    attese.push_back({sveglia_.fd(), POLLIN, 0});
    if (notifiche >= 0) attese.push_back({notifiche, POLLIN, 0});
    const std::size_t primo = attese.size();
    for (const auto& [n, s] : sorgenti) {
      attese.push_back({s->fd(), POLLIN, 0});
      numeri.push_back(n);
    }
    if (::poll(attese.data(), attese.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (attese[0].revents & POLLIN) break;

    for (std::size_t i = primo; i < attese.size(); ++i) {
      if (!attese[i].revents) continue;
      const int n = numeri[i - primo];
      auto& s = sorgenti.at(n);
      const bool resta = s->leggi([&](const input_event& e) {
        decodifica_.evento(n, e);
        ++eventi_;
      });
      if (!resta) {
        // Keys held on a keyboard that is gone will never come up by themselves.
        decodifica_.dispositivo_perso(n);
        scrivi("tastiera scollegata: " + s->nome() + ".");
        sorgenti.erase(n);
        ++eventi_;
      }
      attive_ = sorgenti.size();
    }

    if (notifiche >= 0 && (attese[1].revents & POLLIN)) {
      alignas(inotify_event) char buffer[4096];
      const ssize_t letti = ::read(notifiche, buffer, sizeof buffer);
      for (ssize_t p = 0; p < letti;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buffer + p);
        p += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
        if (ev->len == 0 || !std::string_view(ev->name).starts_with("event")) continue;
        const std::string percorso = cartella + "/" + ev->name;
        if (gia_aperto(percorso)) continue;
        int errore = 0;
        if (auto nuova = apri_tastiera(percorso, errore)) {
          scrivi("tastiera collegata: " + nuova->nome() + ".");
          sorgenti.emplace(prossimo++, std::move(nuova));
          attive_ = sorgenti.size();
        }
      }
    }
  }
  if (notifiche >= 0) ::close(notifiche);
}

}  // namespace vocara::piattaforma
