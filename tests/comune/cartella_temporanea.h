#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace vocara::test {

class CartellaTemporanea {
 public:
  CartellaTemporanea() {
    std::string modello = (std::filesystem::temp_directory_path() / "vocara-test-XXXXXX").string();
    if (!::mkdtemp(modello.data())) throw std::runtime_error("mkdtemp failed");
    percorso_ = modello;
  }
  ~CartellaTemporanea() {
    std::error_code ec;
    std::filesystem::permissions(percorso_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(percorso_, ec);
  }
  CartellaTemporanea(const CartellaTemporanea&) = delete;
  CartellaTemporanea& operator=(const CartellaTemporanea&) = delete;

  const std::filesystem::path& percorso() const { return percorso_; }
  std::filesystem::path operator/(std::string_view nome) const { return percorso_ / nome; }

 private:
  std::filesystem::path percorso_;
};

inline void scrivi_file(const std::filesystem::path& p, std::string_view contenuto) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(contenuto.data(), static_cast<std::streamsize>(contenuto.size()));
}

inline std::string leggi_file(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Sets an environment variable for the lifetime of the object, restoring the old value after.
class VariabileAmbiente {
 public:
  VariabileAmbiente(const char* nome, const char* valore) : nome_(nome) {
    if (const char* vecchio = std::getenv(nome)) vecchio_ = vecchio, c_era_ = true;
    if (valore)
      ::setenv(nome, valore, 1);
    else
      ::unsetenv(nome);
  }
  ~VariabileAmbiente() {
    if (c_era_)
      ::setenv(nome_.c_str(), vecchio_.c_str(), 1);
    else
      ::unsetenv(nome_.c_str());
  }
  VariabileAmbiente(const VariabileAmbiente&) = delete;
  VariabileAmbiente& operator=(const VariabileAmbiente&) = delete;

 private:
  std::string nome_, vecchio_;
  bool c_era_ = false;
};

}  // namespace vocara::test
