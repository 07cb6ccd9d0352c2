#include "platform/piattaforma/comando_ptt.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/debuglog.h"
#include "platform/piattaforma/linux.h"

namespace vocara::piattaforma {

namespace {

constexpr std::string_view NOME_SOCKET = "vocara_comando.sock";
// A command is one short line; a client that sends nothing is dropped after this.
constexpr int ATTESA_RIGA_MS = 1000;
constexpr std::size_t RIGA_MASSIMA = 32;
// Connections waiting for their line at the same time.
constexpr std::size_t MAX_CLIENTI = 16;

std::optional<sockaddr_un> indirizzo_di(const std::filesystem::path& socket) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string p = socket.string();
  if (p.empty() || p.size() >= sizeof a.sun_path) return std::nullopt;
  std::memcpy(a.sun_path, p.c_str(), p.size() + 1);
  return a;
}

std::optional<uid_t> utente_del_pari(int fd) {
  ucred credenziali{};
  socklen_t lunghezza = sizeof credenziali;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credenziali, &lunghezza) != 0) return std::nullopt;
  return credenziali.uid;
}

// Reads up to the first line end, within `attesa_ms` in all. Nothing when the peer said nothing
// whole in time.
std::optional<std::string> leggi_riga(int fd, int attesa_ms) {
  std::string riga;
  const auto fine = std::chrono::steady_clock::now() + std::chrono::milliseconds(attesa_ms);
  while (riga.size() <= RIGA_MASSIMA) {
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
        fine - std::chrono::steady_clock::now());
    if (resta.count() <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(resta.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    char c[RIGA_MASSIMA];
    const ssize_t letti = ::recv(fd, c, sizeof c, 0);
    if (letti < 0 && errno == EINTR) continue;
    if (letti <= 0) return std::nullopt;
    riga.append(c, static_cast<std::size_t>(letti));
    if (const auto a_capo = riga.find('\n'); a_capo != std::string::npos) {
      riga.resize(a_capo);
      return riga;
    }
  }
  return std::nullopt;
}

enum class Lettura { riga, attesa, fine };

// Adds what a non-blocking client has sent so far to `riga`: `riga` once a line end came (the line
// is left without it), `fine` when the client closed, failed or sent too much.
Lettura leggi_disponibile(int fd, std::string& riga) {
  while (true) {
    char c[RIGA_MASSIMA];
    const ssize_t letti = ::recv(fd, c, sizeof c, 0);
    if (letti < 0 && errno == EINTR) continue;
    if (letti < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Lettura::attesa;
    if (letti <= 0) return Lettura::fine;
    riga.append(c, static_cast<std::size_t>(letti));
    if (const auto a_capo = riga.find('\n'); a_capo != std::string::npos) {
      riga.resize(a_capo);
      return Lettura::riga;
    }
    if (riga.size() > RIGA_MASSIMA) return Lettura::fine;
  }
}

bool scrivi_tutto(int fd, std::string_view testo) {
  while (!testo.empty()) {
    // Never waits: the few bytes of an answer fit in any socket buffer, and a client that does not
    // read must not hold up the others.
    const ssize_t n = ::send(fd, testo.data(), testo.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    testo.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The folder must not let anyone else put a socket of their own in our socket's place: it is
// this user's or root's, and writable by others only when sticky (the temporary folder).
bool cartella_sicura(const std::filesystem::path& cartella, uid_t utente) {
  struct stat st {};
  if (::stat(cartella.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != utente && st.st_uid != 0) return false;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0;
}

}  // namespace

std::optional<AzionePtt> azione_ptt(std::string_view testo) {
  if (testo == "press") return AzionePtt::premi;
  if (testo == "release") return AzionePtt::rilascia;
  if (testo == "toggle") return AzionePtt::alterna;
  return std::nullopt;
}

std::filesystem::path percorso_socket_comando() {
  return percorso_blocco_istanza().parent_path() / NOME_SOCKET;
}

StatoSocket verifica_socket(const std::filesystem::path& socket, uid_t utente) {
  struct stat st {};
  if (::lstat(socket.c_str(), &st) != 0) return StatoSocket::assente;
  if (!S_ISSOCK(st.st_mode) || st.st_uid != utente) return StatoSocket::non_sicuro;
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) return StatoSocket::non_sicuro;
  if (!cartella_sicura(socket.parent_path(), utente)) return StatoSocket::non_sicuro;
  return StatoSocket::sicuro;
}

platform::EsitoPtt invia_comando(const std::filesystem::path& socket, std::string_view comando) {
  using platform::EsitoPtt;
  if (!azione_ptt(comando)) return EsitoPtt::sconosciuto;
  const uid_t utente = ::geteuid();
  switch (verifica_socket(socket, utente)) {
    case StatoSocket::assente: return EsitoPtt::nessuna_copia;
    case StatoSocket::non_sicuro: return EsitoPtt::socket_non_sicuro;
    case StatoSocket::sicuro: break;
  }
  const auto indirizzo = indirizzo_di(socket);
  if (!indirizzo) return EsitoPtt::nessuna_copia;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return EsitoPtt::nessuna_risposta;
  EsitoPtt esito = EsitoPtt::nessuna_risposta;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&*indirizzo), sizeof *indirizzo) != 0) {
    // A socket nobody listens on is what a copy that ended leaves behind.
    esito = (errno == ECONNREFUSED || errno == ENOENT) ? EsitoPtt::nessuna_copia
                                                       : EsitoPtt::nessuna_risposta;
  } else if (utente_del_pari(fd) != utente) {
    esito = EsitoPtt::socket_non_sicuro;
  } else if (scrivi_tutto(fd, std::string(comando) + "\n")) {
    const auto risposta =
        leggi_riga(fd, static_cast<int>(std::chrono::milliseconds(ATTESA_RISPOSTA).count()));
    if (risposta == "ok") esito = EsitoPtt::eseguito;
  }
  ::close(fd);
  return esito;
}

ServerComando::ServerComando(std::filesystem::path socket, std::function<void(AzionePtt)> esegui,
                             std::function<void(const std::string&)> log)
    : socket_(std::move(socket)), esegui_(std::move(esegui)), log_(std::move(log)) {}

ServerComando::~ServerComando() {
  if (filo_.joinable()) {
    sveglia_.suona();
    filo_.join();
  }
  if (ascolto_ >= 0) {
    ::close(ascolto_);
    // Only our own socket: a later copy may already have put its own there.
    struct stat st {};
    if (::lstat(socket_.c_str(), &st) == 0 && st.st_ino == inode_ && st.st_uid == ::geteuid())
      ::unlink(socket_.c_str());
  }
}

bool ServerComando::avvia() {
  if (ascolto_ >= 0) return true;
  auto rifiuta = [this](const std::string& perche) {
    if (log_) log_("[HOTKEY] Comando 'vocara --ptt' non disponibile: " + perche);
    return false;
  };
  const uid_t utente = ::geteuid();
  const auto indirizzo = indirizzo_di(socket_);
  if (!indirizzo) return rifiuta("percorso troppo lungo (" + socket_.string() + ")");
  if (!cartella_sicura(socket_.parent_path(), utente))
    return rifiuta("la cartella " + socket_.parent_path().string() + " non e' privata");
  struct stat st {};
  if (::lstat(socket_.c_str(), &st) == 0) {
    // This process holds the instance lock, so a socket of ours there is a leftover of a copy that
    // ended; anything else is not ours to remove.
    if (!S_ISSOCK(st.st_mode) || st.st_uid != utente)
      return rifiuta(socket_.string() + " appartiene a un altro utente o non e' un socket");
    ::unlink(socket_.c_str());
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return rifiuta(std::strerror(errno));
  // connect() needs write permission on the socket: until the chmod, the usual umask already
  // keeps other users out, and every peer is checked anyway.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&*indirizzo), sizeof *indirizzo) != 0 ||
      ::chmod(socket_.c_str(), 0600) != 0 || ::listen(fd, 8) != 0 ||
      ::lstat(socket_.c_str(), &st) != 0) {
    const std::string perche = std::strerror(errno);
    ::close(fd);
    return rifiuta(perche);
  }
  inode_ = st.st_ino;
  if (sveglia_.fd() < 0) {
    ::close(fd);
    ::unlink(socket_.c_str());
    return rifiuta(std::strerror(errno));
  }
  ascolto_ = fd;
  filo_ = std::thread([this] { ciclo(); });
  return true;
}

namespace {

// A connection whose line has not come yet.
struct Cliente {
  int fd;
  std::chrono::steady_clock::time_point scadenza;
  std::string riga;
};

}  // namespace

void ServerComando::ciclo() {
  // Every connection is waited for side by side, each for ATTESA_RIGA_MS at most: clients that
  // connect and say nothing never hold up the command of the next one.
  std::vector<Cliente> clienti;
  const auto chiudi = [&](std::size_t i) {
    ::close(clienti[i].fd);
    clienti.erase(clienti.begin() + static_cast<std::ptrdiff_t>(i));
  };
  while (true) {
    const auto adesso = std::chrono::steady_clock::now();
    for (std::size_t i = clienti.size(); i-- > 0;) {
      if (clienti[i].scadenza <= adesso) chiudi(i);
    }
    int attesa_ms = -1;
    for (const Cliente& c : clienti) {
      const auto resta =
          std::chrono::duration_cast<std::chrono::milliseconds>(c.scadenza - adesso).count() + 1;
      if (attesa_ms < 0 || resta < attesa_ms) attesa_ms = static_cast<int>(resta);
    }
    std::vector<pollfd> attese{{ascolto_, POLLIN, 0}, {sveglia_.fd(), POLLIN, 0}};
    for (const Cliente& c : clienti) attese.push_back({c.fd, POLLIN, 0});
    if (::poll(attese.data(), attese.size(), attesa_ms) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (attese[1].revents & POLLIN) break;
    // Clients first, from the last so that closing one leaves the others' places alone.
    for (std::size_t i = clienti.size(); i-- > 0;) {
      if (!attese[i + 2].revents) continue;
      const auto esito = leggi_disponibile(clienti[i].fd, clienti[i].riga);
      if (esito == Lettura::attesa) continue;
      if (esito == Lettura::riga) servi(clienti[i].fd, clienti[i].riga);
      chiudi(i);
    }
    if (attese[0].revents & POLLIN) {
      const int fd = ::accept4(ascolto_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) continue;
      if (!del_nostro_utente(fd)) {
        ::close(fd);
        continue;
      }
      // One user's own processes can still open many: past the bound, the oldest waiting one
      // makes room, so the newest (the desktop running its shortcut) is always heard.
      if (clienti.size() >= MAX_CLIENTI) chiudi(0);
      clienti.push_back(
          {fd, std::chrono::steady_clock::now() + std::chrono::milliseconds(ATTESA_RIGA_MS), {}});
    }
  }
  for (const Cliente& c : clienti) ::close(c.fd);
}

bool ServerComando::del_nostro_utente(int cliente) {
  const auto utente = utente_del_pari(cliente);
  if (utente == ::geteuid()) return true;
  if (log_)
    log_("[HOTKEY] Comando rifiutato: viene dall'utente " +
         (utente ? std::to_string(*utente) : std::string("sconosciuto")) + ".");
  return false;
}

void ServerComando::servi(int cliente, const std::string& riga) {
  const auto azione = azione_ptt(riga);
  if (!azione) {
    scrivi_tutto(cliente, "errore\n");
    return;
  }
  platform::debuglog::log("HOTKEY", "comando --ptt " + riga);
  if (esegui_) esegui_(*azione);
  scrivi_tutto(cliente, "ok\n");
}

}  // namespace vocara::piattaforma

namespace vocara::platform {

EsitoPtt invia_comando_ptt(std::string_view comando) {
  return piattaforma::invia_comando(piattaforma::percorso_socket_comando(), comando);
}

}  // namespace vocara::platform
