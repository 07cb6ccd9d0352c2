#pragma once
// A microphone for the controller's tests: it records nothing, and its stop hands over whatever
// take the test prepared (or nothing, as a take that was too short). Like the real recorder, each
// stop gives a file of its own: a copy of the prepared take in `cartella_prese`, when one is set.

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "dettatura/app_dettatura.h"

namespace vocara::test {

class RegistratoreFinto : public dettatura::Registratore {
 public:
  std::optional<std::filesystem::path> prossimo;  // what ferma hands over
  std::filesystem::path cartella_prese;
  bool microfono_guasto = false;
  // Runs inside the start, on the controller's worker: a test blocks it there as a sound server
  // that does not answer would.
  std::function<void()> durante_avvio;
  std::optional<int> indice_microfono(const std::string&) override { return std::nullopt; }
  void avvia(std::optional<int>) override {
    if (durante_avvio) durante_avvio();
    if (microfono_guasto) throw std::runtime_error("Nessun microfono: Invalid device");
    attivo_ = true;
  }
  std::optional<std::filesystem::path> ferma() override {
    attivo_ = false;
    if (!prossimo || cartella_prese.empty()) return prossimo;
    const auto presa = cartella_prese / ("dettato-" + std::to_string(1000000 + ++prese_) + ".wav");
    std::filesystem::copy_file(*prossimo, presa, std::filesystem::copy_options::overwrite_existing);
    return presa;
  }
  void scarta() override { attivo_ = false; }
  bool is_attivo() const override { return attivo_; }
  int prese() const { return prese_; }

 private:
  std::atomic<bool> attivo_{false};
  std::atomic<int> prese_{0};
};

}  // namespace vocara::test
