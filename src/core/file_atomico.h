#pragma once
// Reading and writing the program's files. Every write replaces the file atomically: a temporary
// file in the same folder, created with its final permissions, flushed, then renamed over the old
// one, so a crash or a full disk never leaves half a file behind.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vocara::file {

// Owner read and write only: every file in the data folder holds something private.
inline constexpr unsigned PERMESSI_PRIVATI = 0600;

// Whether the data must reach the disk before the rename. A file that only has to survive until the
// next step of the program (a take in the temporary folder) skips the flush, which costs more than
// everything else in writing it.
enum class Durata { persistente, temporanea };

// Throws std::system_error on failure; the old file, if any, stays as it was.
void scrivi_atomico(const std::filesystem::path& percorso, std::string_view contenuto,
                    unsigned permessi = PERMESSI_PRIVATI, Durata durata = Durata::persistente);

// The file's bytes with any UTF-8 byte-order mark removed; absent when it cannot be read. A
// symbolic link in its place is not followed (it reads as absent): the program's files are its own.
std::optional<std::string> leggi_testo(const std::filesystem::path& percorso);

// Whether `nome` is one of the temporary copies scrivi_atomico makes ("config.json.tmp123").
bool e_copia_temporanea(std::string_view nome);

// Removes the temporary copies that a write cut short by a crash or a kill left in `cartella`
// (never the files themselves); the names of those removed. Only the copies of files `nostro`
// accepts (given the file's name, "config.json" for "config.json.tmp123") go: another program's
// file that happens to end the same way is not ours to delete. Call it only while no other write
// can be running there (at start, once the single-instance lock is held).
std::vector<std::filesystem::path> rimuovi_copie_temporanee(
    const std::filesystem::path& cartella, const std::function<bool(std::string_view)>& nostro);

}  // namespace vocara::file
