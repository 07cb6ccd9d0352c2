#pragma once
// The few calls below the platform layer that differ between the systems: a new file created with
// owner-only permissions and its atomic replacement, a private folder, a 64-bit seek, the local
// time, Unicode letter case, the resolver's and the address parser's headers. The core asks
// nothing else of the system; every other system question is answered by src/platform/.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#endif

namespace vocara::portabile {

// Whether TLS certificates are checked against the system's own store (Windows) rather than the
// CA bundle that libcurl was built with.
#ifdef _WIN32
inline constexpr bool CERTIFICATI_DI_SISTEMA = true;
#else
inline constexpr bool CERTIFICATI_DI_SISTEMA = false;
#endif

// Creates `percorso`, which must not exist, with `permessi` from its first moment (POSIX mode
// bits; Windows keeps its own inheritance), writes `contenuto` and, with `sincronizza`, makes it
// reach the disk. Throws std::system_error; a half-written file is removed.
void scrivi_nuovo(const std::filesystem::path& percorso, std::string_view contenuto,
                  unsigned permessi, bool sincronizza);

// Renames `da` over `a` in one step. Throws std::system_error.
void sostituisci(const std::filesystem::path& da, const std::filesystem::path& a);

// Creates the folder (not its parents) with owner-only access from its first moment; true when it
// exists afterwards.
bool crea_cartella_privata(const std::filesystem::path& cartella);

// Owner read and write only; failures are ignored (Windows keeps its own inheritance). A symbolic
// link is left alone: its target may be anybody's file.
void rendi_privato(const std::filesystem::path& file);

// fopen for any file name: on Windows through the wide-character call, since the narrow one reads
// the name in the ANSI code page and cannot open a file under a user name outside it.
std::FILE* apri_file(const std::filesystem::path& percorso, const char* modo);

// A new file opened for writing ("wb"), owner-only from its first moment, created only when
// nothing has that name: an existing file or a symbolic link planted there (even one that points
// nowhere) makes it fail instead of being followed or truncated. nullptr with errno otherwise.
std::FILE* crea_file_esclusivo(const std::filesystem::path& percorso);

// A file opened for reading ("rb") only when it is this user's own: a regular file, not a
// symbolic link, owned by this user and writable by nobody else. What is read comes from the file
// that was checked, whatever happens to its name afterwards. nullptr otherwise. On Windows the
// link is refused; who may write is left to the folder's inherited permissions.
std::FILE* apri_file_proprio(const std::filesystem::path& percorso);

// The folder itself, not a link to one, made owner-only (0700) when it is looser; false when it is
// not a folder of its own or cannot be changed. Windows keeps its own inheritance.
bool stringi_cartella(const std::filesystem::path& cartella);

// The whole content of a regular file, opened without following a symbolic link at its last
// component; absent when it cannot be read, is a link or is not a regular file.
std::optional<std::string> leggi_file(const std::filesystem::path& percorso);

#ifdef _WIN32
using Socket = SOCKET;
#else
using Socket = int;
#endif
// Waits until the socket can be read (or, with `scrittura`, written) or `attesa_ms` passes; true
// when it is ready. A signal that interrupts the wait is not a failure: the wait goes on.
bool attendi_socket(Socket s, bool scrittura, int attesa_ms);

// fseek with a 64-bit offset; 0 on success.
int riposiziona(std::FILE* f, std::int64_t posizione, int origine);

// The local time of `istante`, safe to call from any thread.
std::tm ora_locale(std::time_t istante);

// Unicode case of one code point from the system's own tables, independent of the user's locale;
// a code point the tables do not map comes back unchanged. Without such tables only ASCII changes.
char32_t maiuscola(char32_t p);
char32_t minuscola(char32_t p);
bool e_minuscola(char32_t p);

}  // namespace vocara::portabile
