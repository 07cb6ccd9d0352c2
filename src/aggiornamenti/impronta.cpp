#include "aggiornamenti/impronta.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "core/portabile.h"
#include "platform/sha256.h"

namespace vocara::aggiornamenti {

std::string sha256_aperto(std::FILE* file, std::FILE* copia) {
  platform::Sha256 calcolo;
  std::vector<char> blocco(BLOCCO_DOWNLOAD);
  for (;;) {
    const std::size_t n = std::fread(blocco.data(), 1, blocco.size(), file);
    if (n > 0) {
      calcolo.aggiungi(blocco.data(), n);
      if (copia && std::fwrite(blocco.data(), 1, n, copia) != n) {
        throw std::runtime_error("impossibile scrivere la copia dell'installer");
      }
    }
    if (n < blocco.size()) break;
  }
  if (std::ferror(file)) throw std::runtime_error("impossibile leggere l'installer");
  const auto digest = calcolo.risultato();
  static constexpr char CIFRE[] = "0123456789abcdef";
  std::string esadecimale;
  for (const std::uint8_t byte : digest) {
    esadecimale += CIFRE[byte >> 4];
    esadecimale += CIFRE[byte & 0xF];
  }
  return esadecimale;
}

std::string sha256_file(const std::filesystem::path& percorso) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(portabile::apri_file(percorso, "rb"),
                                                          &std::fclose);
  if (!f) throw std::runtime_error("impossibile leggere " + percorso.string());
  return sha256_aperto(f.get());
}

bool stessa_impronta(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto basso = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (basso(a[i]) != basso(b[i])) return false;
  }
  return true;
}

}  // namespace vocara::aggiornamenti
