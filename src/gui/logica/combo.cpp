#include "gui/logica/combo.h"

#include <algorithm>
#include <array>

#include "core/utf8.h"

namespace vocara::gui {

namespace {

constexpr std::array<std::string_view, 4> MODIFICATORI = {"ctrl", "alt", "shift", "windows"};

bool e_tasto_funzione(std::string_view nome) {
  if (nome.size() < 2 || nome.size() > 3 || nome[0] != 'f') return false;
  int numero = 0;
  for (char c : nome.substr(1)) {
    if (c < '0' || c > '9') return false;
    numero = numero * 10 + (c - '0');
  }
  return numero >= 1 && numero <= 12 && nome[1] != '0';
}

bool noto_a_windows(std::string_view nome) {
  if (e_modificatore(nome) || nome == "space" || e_tasto_funzione(nome)) return true;
  return nome.size() == 1 &&
         ((nome[0] >= 'a' && nome[0] <= 'z') || (nome[0] >= '0' && nome[0] <= '9'));
}

}  // namespace

std::vector<std::string> nomi_combo(std::string_view combo) {
  std::vector<std::string> nomi;
  const std::string minuscolo = utf8::in_minuscolo(combo);
  std::string_view resto = minuscolo;
  while (true) {
    const std::size_t piu = resto.find('+');
    std::string nome = utf8::senza_spazi_ai_lati(resto.substr(0, piu));
    if (!nome.empty()) nomi.push_back(std::move(nome));
    if (piu == std::string_view::npos) break;
    resto.remove_prefix(piu + 1);
  }
  return nomi;
}

std::vector<std::string> etichette_tasti(std::string_view combo) {
  std::vector<std::string> etichette;
  for (const std::string& nome : nomi_combo(combo)) {
    if (nome == "shift") {
      etichette.emplace_back("⇧ Shift");
    } else if (nome == "windows" || nome == "win") {
      etichette.emplace_back("⊞ Win");
    } else if (nome == "ctrl") {
      etichette.emplace_back("Ctrl");
    } else if (nome == "alt") {
      etichette.emplace_back("Alt");
    } else if (nome == "space" || nome == "spazio") {
      etichette.emplace_back("Space");
    } else {
      etichette.push_back(utf8::in_maiuscolo(nome));
    }
  }
  return etichette;
}

bool e_modificatore(std::string_view nome) {
  return std::find(MODIFICATORI.begin(), MODIFICATORI.end(), nome) != MODIFICATORI.end();
}

ComboRegistrata componi_combo(const std::vector<std::string>& nomi, bool windows) {
  std::vector<std::string> ordinati;
  for (std::string_view m : MODIFICATORI) {
    if (std::find(nomi.begin(), nomi.end(), m) != nomi.end()) ordinati.emplace_back(m);
  }
  for (const std::string& n : nomi) {
    if (!e_modificatore(n) && std::find(ordinati.begin(), ordinati.end(), n) == ordinati.end())
      ordinati.push_back(n);
  }
  if (ordinati.empty()) return {"", "combo_vuota"};
  if (windows) {
    for (const std::string& n : ordinati) {
      if (!noto_a_windows(n)) return {"", "combo_tasto_non_valido"};
    }
  }
  const bool non_si_digita =
      std::any_of(ordinati.begin(), ordinati.end(), [](const std::string& n) {
        return n == "ctrl" || n == "alt" || n == "windows" || e_tasto_funzione(n);
      });
  if (!non_si_digita) return {"", "combo_serve_modificatore"};
  std::string combo;
  for (const std::string& n : ordinati) {
    if (!combo.empty()) combo += '+';
    combo += n;
  }
  return {combo, ""};
}

}  // namespace vocara::gui
