#pragma once
// Vocara on the desktop besides the main window: the floating bar with its chips and menus, the
// state indicator (the bar's label, or the state pill while the bar is off), bar notices, and the
// selection satellite. It reaches the rest of the program only through ComandiBarra, a struct of
// functions the composition root builds from the controller and the services; it reads the
// configuration record and changes a setting only through `scegli`.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dettatura/app_dettatura.h"
#include "dettatura/config.h"
#include "dettatura/storia.h"
#include "gui/barra/barra_flottante.h"
#include "gui/barra/pillola_stato.h"
#include "gui/barra/popup_barra.h"
#include "gui/barra/satellite.h"
#include "gui/barra/zona_lavoro.h"
#include "gui/logica/mappe.h"
#include "gui/logica/regole_barra.h"

namespace vocara::gui {

class CicloPoll;
class Flottanti;

// What the bar may read and do.
struct ComandiBarra {
  std::function<dettatura::Stato()> stato;
  std::function<bool()> registrazione_attiva;
  std::function<bool()> connessa;
  std::function<void()> inizio_pressione;
  std::function<void()> fine_pressione;
  std::function<void()> annulla_registrazione;
  std::function<void()> annulla_elaborazione;
  std::function<void()> riprova_dettatura;
  std::function<void()> scarta_riprova;
  // Pastes a text into the focused field of the program in front.
  std::function<void(const std::string&)> incolla;
  std::function<std::vector<storia::Voce>()> storia;
  // The microphone names the recorder can open now.
  std::function<std::vector<std::string>()> microfoni;
  std::function<void(const std::string&)> applica_alla_selezione;
  // Whether a rewrite of the selection could be offered now (the reader reads only then).
  std::function<void(bool)> selezione_offribile;
  // Stores a setting (configuration key and code), saves it and brings every selector in line.
  std::function<void(const std::string& chiave, const config::Json& codice)> scegli;
  // Puts a text on the clipboard and says so.
  std::function<void(const std::string&)> copia;
  // Shows and raises the main window, on a page when one is named.
  std::function<void(std::string_view pagina)> mostra_finestra;
  std::function<const MappeMenu&()> mappe;
  std::function<void(const std::string&)> log;
  // A toast; callable from any thread.
  std::function<void(const std::string&)> toast;
  std::function<void()> salva_config;
  std::function<QRect()> area_lavoro;
};

class PresenzaBarra : public QObject {
  Q_OBJECT

 public:
  static constexpr int DESKTOP_REMOTO_OGNI_MS = 500;

  PresenzaBarra(config::Configurazione& config, ComandiBarra comandi, Flottanti& flottanti);
  ~PresenzaBarra() override;

  // Builds the bar (again): at start and after every construction of the main window's content.
  void crea_barra();
  // Registers the upkeep steps at their places in the tick.
  void aggiungi_passi(CicloPoll& poll);

  // Any thread. A notice in the bar for a moment; a toast while the bar is not on screen.
  void avviso(std::string testo, std::optional<double> durata_s,
              std::function<void()> al_click = nullptr);
  // Any thread.
  bool a_video() const { return a_video_.load(); }

  // The "Quick bar" setting (tray, Settings page); the tray's switch.
  void imposta_barra(bool acceso);
  void commuta_barra();
  // Starts or stops a dictation from the mouse (the bar's button, the tray).
  void commuta_dettatura();
  // Chips (and whoever listens) in line with the configuration.
  void sincronizza_menu();
  // The selection watcher reported a new selection.
  void nuova_selezione(std::string testo);
  void chiudi_tutto();

  // Tests replace the steady clock (seconds).
  void usa_orologio(std::function<double()> orologio);

  BarraFlottante& barra() { return *barra_; }
  PopupBarra& popup() { return *popup_; }
  PillolaStato* pillola() const { return pillola_; }
  Satellite* satellite() const { return satellite_; }
  ZonaLavoro& zona() { return *zona_; }

  // Menus, as the chips and a right click open them.
  void apri_menu_scelta(Scelta scelta, QWidget* ancora);
  void menu_contesto(QPoint globale);

 signals:
  // The choices as the chips show them now, for the main window's quick selectors.
  void scelte_sincronizzate(const TestiScelte& testi);
  // The "Quick bar" setting changed (tray, bar menu): the Settings page's switch follows.
  void barra_impostata(bool acceso);

 private:
  void aggiorna_indicatore();
  void aggiorna_proposta_selezione();
  void cedi_al_desktop_remoto();
  void registra_chi_copre();
  void collega_barra();
  void esegui(AzioneStato azione);
  void click_satellite();
  void scelta_rapida(const std::string& chiave, const std::string& codice, const std::string& nome,
                     const std::string& titolo);
  std::vector<VocePopup> voci_storia_menu();
  std::vector<VocePopup> voci_microfono_menu();
  double adesso() const;

  config::Configurazione& config_;
  ComandiBarra c_;
  Flottanti& flottanti_;
  std::function<double()> orologio_;
  std::unique_ptr<ZonaLavoro> zona_;
  std::unique_ptr<PopupBarra> popup_;
  std::unique_ptr<BarraFlottante> barra_;
  QPointer<PillolaStato> pillola_;
  QPointer<Satellite> satellite_;
  std::string selezione_;
  bool annulla_prima_ = false;  // the undo face was due at the last decision
  QElapsedTimer da_remoto_;
  std::set<std::string> coprenti_visti_;
  std::atomic<bool> a_video_{false};

  // The notice, written by any thread and read by the tick.
  mutable std::mutex blocco_avviso_;
  std::optional<AvvisoBarra> avviso_;
  std::function<void()> al_click_;
  std::atomic<bool> ridisegna_{false};
};

}  // namespace vocara::gui
