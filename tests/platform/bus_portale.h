#pragma once
// A private session bus with the real xdg-desktop-portal in front of portale_finto, the fake
// desktop backend: what a KDE or GNOME session offers a program that asks for global shortcuts.
// The backend is started first, since the portal looks for its backends only as it starts.
// Everything started here is stopped by its process id when the object goes away.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>

#include <fstream>
#include <string>
#include <vector>

#include "comune/cartella_temporanea.h"
#include "server_x.h"

namespace vocara::test {

inline constexpr const char* PORTALE_FRONTEND = "/usr/libexec/xdg-desktop-portal";

// How the scripted desktop answers (portale_finto's options).
enum class Desktop { accetta, rifiuta, kde };

class BusPortale {
 public:
  // `finto`: the portale_finto program.
  BusPortale(const std::filesystem::path& finto, Desktop desktop) {
    const auto cartella = cartella_.percorso();
    socket_ = cartella / "bus";
    indirizzo_ = "unix:path=" + socket_.string();
    std::filesystem::create_directory(cartella / "portali");
    scrivi_file(
        cartella / "bus.conf",
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>" +
            indirizzo_ +
            "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
            "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
            "<allow own=\"*\"/></policy></busconfig>\n");
    scrivi_file(cartella / "portali" / "vocara.portal",
                "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.vocara\n"
                "Interfaces=org.freedesktop.impl.portal.GlobalShortcuts;\nUseIn=vocara\n");

    avvia({"/usr/bin/dbus-daemon", "--nofork", "--config-file=" + (cartella / "bus.conf").string()},
          {});
    if (!aspetta_che([&] { return std::filesystem::exists(socket_); }, std::chrono::seconds(10)))
      return;
    const std::vector<std::string> ambiente = {
        "DBUS_SESSION_BUS_ADDRESS=" + indirizzo_,
        "XDG_DESKTOP_PORTAL_DIR=" + (cartella / "portali").string(),
        "XDG_CURRENT_DESKTOP=vocara",
        "HOME=" + cartella.string(),
        "XDG_RUNTIME_DIR=" + cartella.string(),
        "PATH=/usr/bin:/bin"};
    std::vector<std::string> argomenti = {finto.string(), "--registro", file_registro().string(),
                                          "--pronto", (cartella / "finto.pronto").string()};
    if (desktop == Desktop::rifiuta) argomenti.push_back("--rifiuta");
    if (desktop == Desktop::kde) argomenti.push_back("--kde");
    avvia(argomenti, ambiente);
    if (!aspetta_che([&] { return std::filesystem::exists(cartella / "finto.pronto"); },
                     std::chrono::seconds(10)))
      return;
    avvia({PORTALE_FRONTEND, "--replace"}, ambiente);
    pronto_ = aspetta_che([&] { return nome_presente("org.freedesktop.portal.Desktop"); },
                          std::chrono::seconds(20));
  }

  ~BusPortale() {
    for (auto it = processi_.rbegin(); it != processi_.rend(); ++it) {
      ::kill(*it, SIGTERM);
      int stato = 0;
      if (!aspetta_che([&] { return ::waitpid(*it, &stato, WNOHANG) == *it; },
                       std::chrono::seconds(5))) {
        ::kill(*it, SIGKILL);
        ::waitpid(*it, &stato, 0);
      }
    }
  }
  BusPortale(const BusPortale&) = delete;
  BusPortale& operator=(const BusPortale&) = delete;

  bool pronto() const { return pronto_; }
  const std::string& indirizzo() const { return indirizzo_; }

  // The calls the backend received, one per line.
  std::vector<std::string> registro() const {
    std::vector<std::string> righe;
    std::ifstream f(file_registro());
    for (std::string r; std::getline(f, r);) righe.push_back(r);
    return righe;
  }

  // The desktop hears the keys going down (Premi) or up (Rilascia), or ends every session
  // (Chiudi).
  bool tasti(const char* metodo) const {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) return false;
    sd_bus_set_address(bus, indirizzo_.c_str());
    sd_bus_set_bus_client(bus, 1);
    bool ok = sd_bus_start(bus) >= 0;
    if (ok) {
      sd_bus_error e = SD_BUS_ERROR_NULL;
      ok = sd_bus_call_method(bus, "org.freedesktop.impl.portal.desktop.vocara",
                              "/org/freedesktop/portal/desktop", "org.vocara.PortaleFinto", metodo,
                              &e, nullptr, "") >= 0;
      sd_bus_error_free(&e);
    }
    sd_bus_flush_close_unref(bus);
    return ok;
  }

 private:
  std::filesystem::path file_registro() const { return cartella_ / "registro"; }

  bool nome_presente(const char* nome) const {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) return false;
    sd_bus_set_address(bus, indirizzo_.c_str());
    sd_bus_set_bus_client(bus, 1);
    bool c_e = false;
    if (sd_bus_start(bus) >= 0) {
      sd_bus_error e = SD_BUS_ERROR_NULL;
      sd_bus_message* r = nullptr;
      if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "NameHasOwner", &e, &r, "s", nome) >= 0) {
        int si = 0;
        if (sd_bus_message_read(r, "b", &si) >= 0) c_e = si;
        sd_bus_message_unref(r);
      }
      sd_bus_error_free(&e);
    }
    sd_bus_flush_close_unref(bus);
    return c_e;
  }

  // Starts a program with its output in the folder; an empty `ambiente` keeps this one's. The
  // program ends with the test even when the test crashes: setpriv asks the kernel to signal it.
  void avvia(std::vector<std::string> argomenti, std::vector<std::string> ambiente) {
    const auto uscita =
        cartella_ / (std::filesystem::path(argomenti[0]).filename().string() + ".out");
    argomenti.insert(argomenti.begin(), {"/usr/bin/setpriv", "--pdeathsig", "TERM", "--"});
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    posix_spawn_file_actions_addopen(&azioni, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&azioni, 1, uscita.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&azioni, 1, 2);
    std::vector<char*> argv, envp;
    for (auto& a : argomenti) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& a : ambiente) envp.push_back(a.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argomenti[0].c_str(), &azioni, nullptr, argv.data(),
                      ambiente.empty() ? environ : envp.data()) == 0) {
      processi_.push_back(pid);
    }
    posix_spawn_file_actions_destroy(&azioni);
  }

  CartellaTemporanea cartella_;
  std::filesystem::path socket_;
  std::string indirizzo_;
  std::vector<pid_t> processi_;
  bool pronto_ = false;
};

}  // namespace vocara::test
