#pragma once
// A configuration in a fresh folder, a dictation controller on it with a fake microphone, paste
// and beeps, and the interface built around both, for the widget tests.

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comune/cartella_temporanea.h"
#include "comune/registratore_finto.h"
#include "core/rete.h"
#include "dettatura/app_dettatura.h"
#include "dettatura/config.h"
#include "gui/finestra.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/toast.h"
#include "platform/scorciatoie_desktop.h"
#include "traduzioni/traduzioni.h"

namespace vocara::test {

struct AmbienteFinestra {
  CartellaTemporanea cartella;
  std::unique_ptr<config::Configurazione> config;
  rete::Connettivita connettivita{[] { return true; }, [] { return 0.0; }};
  RegistratoreFinto* registratore = nullptr;
  std::vector<std::string> incollati;
  std::unique_ptr<dettatura::AppDettatura> app;
  std::unique_ptr<gui::Finestra> finestra;
  int salvataggi = 0;
  // The default browser: every address it was asked to open, and what it does with one (called on
  // the thread that opens it, a worker's for the Google sign-in).
  std::mutex blocco_browser;
  std::vector<std::string> aperti_nel_browser;
  std::function<void(const std::string&)> browser;

  // What the bar's microphone menu lists; a test may change it while the menu is open.
  std::vector<std::string> microfoni = {"USB Microphone", "Built-in Audio Analog Stereo"};

  // `storia`: what storia.json holds before the program starts (nothing when null); `prepara`
  // completes the window's services, given the configuration, before the window is built.
  explicit AmbienteFinestra(config::Json modifiche = config::Json::object(), bool nel_tray = false,
                            const config::Json& storia = nullptr,
                            const std::function<void(gui::ServiziFinestra&,
                                                     config::Configurazione&)>& prepara = nullptr) {
    config::Json dati = config::config_default();
    dati["lingua_ui"] = "en";
    // A user past the first start: the presentation would open over every test that waits.
    dati["presentazione_vista"] = true;
    for (auto& [k, v] : modifiche.items()) dati[k] = v;
    config = std::make_unique<config::Configurazione>(cartella / "config.json", dati);

    if (!storia.is_null()) {
      std::ofstream(cartella / "storia.json") << storia.dump();
    }
    dettatura::Servizi s;
    auto r = std::make_unique<RegistratoreFinto>();
    registratore = r.get();
    s.registratore = std::move(r);
    s.scrivi_testo = [this](const std::string& testo) {
      incollati.push_back(testo);
      return platform::EsitoScrittura::incollato;
    };
    s.annulla = [] { return true; };
    s.copia_appunti = [](const std::string&) { return true; };
    s.beep_avvio = s.beep_stop = s.beep_errore = [] {};
    s.connettivita = &connettivita;
    s.cartella_dettati = cartella.percorso();
    s.percorso_storia = cartella / "storia.json";
    s.percorso_log_errori = cartella / "errori.log";
    app = std::make_unique<dettatura::AppDettatura>(*config, std::move(s));
    // The history is read on a job: the pages below are built on what it holds.
    app->attendi_lavori(std::chrono::seconds(30));

    gui::ServiziFinestra servizi;
    servizi.salva_config = [this](const config::Configurazione& c) {
      ++salvataggi;
      config::salva_config(c);
    };
    servizi.leggi_autostart = [] { return false; };
    servizi.imposta_autostart = [](bool) {};
    servizi.microfoni = [this](bool) { return microfoni; };
    // An X11 session, as under Xvfb: Settings explains that the combination needs no set-up.
    servizi.guida_scorciatoia = [](std::string_view combo) {
      platform::SceltaSessione x11;
      x11.tipo = platform::TipoSessione::x11;
      return platform::guida_scorciatoia(x11, combo, "/usr/bin/vocara");
    };
    servizi.apri_browser = [this](const std::string& indirizzo) {
      std::function<void(const std::string&)> b;
      {
        std::scoped_lock l(blocco_browser);
        aperti_nel_browser.push_back(indirizzo);
        b = browser;
      }
      if (b) b(indirizzo);
      return true;
    };
    if (prepara) prepara(servizi, *config);
    finestra = std::make_unique<gui::Finestra>(*config, *app, std::move(servizi), nel_tray);
  }
  ~AmbienteFinestra() {
    finestra.reset();
    app.reset();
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
  // Runs the tick until `condizione` holds, then once more so that the log lines queued meanwhile
  // reach the session log; false when `limite_ms` passed first.
  template <class F>
  bool attendi(F&& condizione, int limite_ms = 20000) {
    QElapsedTimer orologio;
    orologio.start();
    while (!condizione()) {
      if (orologio.elapsed() > limite_ms) return false;
      QTest::qWait(10);
      tick();
    }
    tick();
    return true;
  }
  std::vector<std::string> browser_aperti() {
    std::scoped_lock l(blocco_browser);
    return aperti_nel_browser;
  }
  // The texts of the toasts on screen now.
  static std::vector<std::string> toast_visibili() {
    std::vector<std::string> testi;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* t = qobject_cast<gui::Toast*>(w); t && t->isVisible())
        testi.push_back(t->testo().toStdString());
    }
    return testi;
  }
  // The sentence a screen reader was told last.
  QString annunciatore_testo() const { return finestra->annunciatore().testo(); }
  bool nel_log(const std::string& parte) const {
    for (const std::string& r : finestra->registro().righe()) {
      if (r.find(parte) != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace vocara::test
