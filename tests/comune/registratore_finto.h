#pragma once
// A microphone for the controller's tests: it records nothing, and its stop hands over whatever
// take the test prepared (or nothing, as a take that was too short).

#include <atomic>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "dettatura/app_dettatura.h"

namespace vocara::test {

class RegistratoreFinto : public dettatura::Registratore {
 public:
  std::optional<std::filesystem::path> prossimo;  // what ferma hands over
  bool microfono_guasto = false;
  std::optional<int> indice_microfono(const std::string&) override { return std::nullopt; }
  void avvia(std::optional<int>) override {
    if (microfono_guasto) throw std::runtime_error("Nessun microfono: Invalid device");
    attivo_ = true;
  }
  std::optional<std::filesystem::path> ferma() override {
    attivo_ = false;
    return prossimo;
  }
  void scarta() override { attivo_ = false; }
  bool is_attivo() const override { return attivo_; }

 private:
  std::atomic<bool> attivo_{false};
};

}  // namespace vocara::test
