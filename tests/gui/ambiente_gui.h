#pragma once
// A configuration in a fresh folder and a main window built on it, for the widget tests.

#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <string>

#include "comune/cartella_temporanea.h"
#include "dettatura/config.h"
#include "gui/finestra.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "traduzioni/traduzioni.h"

namespace vocara::test {

struct AmbienteFinestra {
  CartellaTemporanea cartella;
  std::unique_ptr<config::Configurazione> config;
  std::unique_ptr<gui::Finestra> finestra;
  int salvataggi = 0;

  explicit AmbienteFinestra(config::Json modifiche = config::Json::object(),
                            bool nel_tray = false) {
    config::Json dati = config::config_default();
    dati["lingua_ui"] = "en";
    for (auto& [k, v] : modifiche.items()) dati[k] = v;
    config = std::make_unique<config::Configurazione>(cartella / "config.json", dati);
    gui::ServiziFinestra servizi;
    servizi.salva_config = [this](const config::Configurazione& c) {
      ++salvataggi;
      config::salva_config(c);
    };
    servizi.leggi_autostart = [] { return false; };
    servizi.imposta_autostart = [](bool) {};
    finestra = std::make_unique<gui::Finestra>(*config, std::move(servizi), nel_tray);
  }
  ~AmbienteFinestra() {
    finestra.reset();
    // Every test starts from the same process-wide state.
    traduzioni::imposta_lingua("en");
    gui::Tema::istanza().imposta(false);
    gui::imposta_scala(1.0);
  }

  // Runs the poll tick now (the timer would run it within 100 ms) and lets deleted widgets go.
  void tick() {
    finestra->poll().tick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  bool nel_log(const std::string& parte) const {
    for (const std::string& r : finestra->registro().righe()) {
      if (r.find(parte) != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace vocara::test
