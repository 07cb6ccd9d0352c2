#include "platform/windows/hotkey_poll_logica.h"

#include <stdexcept>

#include "platform/windows/testo_utf16.h"

namespace vocara::windows::hotkey_poll {

namespace {

std::string_view senza_spazi(std::string_view s) {
  constexpr std::string_view SPAZI = " \t\r\n\v\f";
  const auto inizio = s.find_first_not_of(SPAZI);
  if (inizio == std::string_view::npos) return {};
  return s.substr(inizio, s.find_last_not_of(SPAZI) - inizio + 1);
}

}  // namespace

const std::vector<std::pair<std::string, std::vector<int>>>& VK() {
  static const auto tabella = [] {
    std::vector<std::pair<std::string, std::vector<int>>> v{
        {"ctrl", {17}},    {"shift", {16}}, {"alt", {18}},    {"windows", {91, 92}},
        {"win", {91, 92}}, {"space", {32}}, {"spazio", {32}},
    };
    for (int n = 1; n <= 12; ++n) v.push_back({"f" + std::to_string(n), {111 + n}});
    for (char c = 'a'; c <= 'z'; ++c) v.push_back({std::string(1, c), {c - 'a' + 'A'}});
    for (char c = '0'; c <= '9'; ++c) v.push_back({std::string(1, c), {static_cast<int>(c)}});
    return v;
  }();
  return tabella;
}

Gruppi analizza_combo(std::string_view combo) {
  const std::string minuscola = minuscolo_ascii(combo);
  Gruppi gruppi;
  std::string_view resto = minuscola;
  for (;;) {
    const auto piu = resto.find('+');
    const std::string_view nome = senza_spazi(resto.substr(0, piu));
    bool trovato = false;
    for (const auto& [chiave, codici] : VK()) {
      if (chiave == nome) {
        gruppi.push_back(codici);
        trovato = true;
        break;
      }
    }
    if (!trovato) {
      throw std::invalid_argument("Tasto non supportato nella hotkey: '" + std::string(nome) + "'");
    }
    if (piu == std::string_view::npos) break;
    resto = resto.substr(piu + 1);
  }
  return gruppi;
}

Sorveglianza::Sorveglianza(Tabella tabella, std::function<std::string()> leggi_combo,
                           std::function<void()> su_pressione, std::function<void()> su_rilascio)
    : t_(std::move(tabella)),
      leggi_combo_(std::move(leggi_combo)),
      su_pressione_(std::move(su_pressione)),
      su_rilascio_(std::move(su_rilascio)) {}

bool Sorveglianza::tenuta(const Gruppi& gruppi) const {
  for (const auto& gruppo : gruppi) {
    bool uno_giu = false;
    for (const int vk : gruppo) {
      if (static_cast<std::uint16_t>(t_.stato_tasto(vk)) & BIT_PREMUTO) {
        uno_giu = true;
        break;
      }
    }
    if (!uno_giu) return false;
  }
  return true;
}

void Sorveglianza::controlla() {
  try {
    bool ora = tenuta(analizza_combo(leggi_combo_()));
    // The key state includes what is typed into a remote session, where another copy listens:
    // the local copy must not start. Only at the press edge, so a hold under way goes on.
    if (ora && !premuta_ && t_.client_desktop_remoto()) ora = false;
    if (ora && !premuta_) {
      premuta_ = true;
      su_pressione_();
    } else if (!ora && premuta_) {
      premuta_ = false;
      su_rilascio_();
    }
  } catch (...) {
    premuta_ = false;
  }
}

void Sorveglianza::esegui(const std::function<bool()>& continua) {
  while (continua()) {
    controlla();
    t_.dormi(INTERVALLO);
  }
}

}  // namespace vocara::windows::hotkey_poll
