#pragma once
// The floating bar's behaviour: building its window, laying it out for the state on show while
// the dictation button stays still under the pointer, opening and closing the commands, the grip
// drag (clamped to the work area and remembered in the configuration), the "Quick bar" setting,
// hiding for an hour or while a remote-desktop client is in front, the button's face, and the
// hotkey hint. Everything runs on the interface thread.

#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dettatura/app_dettatura.h"
#include "dettatura/config.h"
#include "gui/barra/disegno_barra.h"
#include "gui/barra/finestra_barra.h"
#include "gui/barra/suggerimento.h"
#include "gui/barra/zona_lavoro.h"
#include "gui/logica/regole_barra.h"

namespace vocara::gui {

class Flottanti;

class BarraFlottante : public QObject {
  Q_OBJECT

 public:
  static constexpr double ATTESA_CHIUSURA_BARRA_S = 2.0;
  static constexpr int RIALLINEA_MIC_MS = 40;
  static constexpr int RITARDO_SUGGERIMENTO_MS = 120;
  static constexpr int UN_ORA_MS = 3600000;
  static constexpr int MARGINE_VICINO_PX = 24;
  // The configuration key of the remembered place, {"x": .., "y": ..} in screen pixels.
  static constexpr const char* CHIAVE_POSIZIONE = "posizione_barra";

  struct Collegamenti {
    std::function<dettatura::Stato()> stato;
    std::function<bool()> registrazione_attiva;
    std::function<bool()> connessa;
    std::function<bool()> popup_aperti;
    // The selection satellite's height while it shows (the hint goes under it).
    std::function<std::optional<int>()> altezza_satellite;
    std::function<void()> salva_config;
    std::function<void(const std::string&)> log;
    // Seconds on a steady clock.
    std::function<double()> orologio;
  };

  BarraFlottante(config::Configurazione& config, ZonaLavoro& zona, Flottanti& flottanti,
                 Collegamenti collegamenti);
  ~BarraFlottante() override;

  // Builds the window anew (at start, after a change of language or scale): commands closed, no
  // anchor, idle layout, at the remembered place or the default one; shown when the setting is on.
  void crea();
  FinestraBarra* finestra() const { return finestra_; }

  // The setting is on, the bar exists and is on screen.
  bool a_video() const;
  // The pointer is over the dictation button (as the last check saw it).
  bool sul_tasto() const { return sul_tasto_; }
  bool sulla_barra() const { return sulla_barra_; }

  // Lays the bar out for a state unless it already is (`forza`: a new notice text).
  void mostra_stato(StatoBarra stato, const std::string& testo_avviso, bool forza = false);
  StatoBarra stato_mostrato() const { return stato_mostrato_; }
  const DisposizioneBarra& disposizione() const { return disposizione_; }
  std::optional<int> ancora() const { return ancora_; }

  // The commands: only a click on the tab opens them; they close by themselves too.
  void espandi();
  void comprimi();
  void commuta_comandi();
  bool espansa() const { return espansa_; }

  // The "Quick bar" setting as stored now; hiding for an hour; a remote-desktop client in front.
  void aggiorna_visibilita();
  void nascondi_un_ora();
  void rimostra();
  bool nascosta_per_remoto() const { return nascosta_per_remoto_; }
  void cedi_al_remoto(bool davanti);

  // The bar came back inside a work area that changed.
  void rientra();

  // Poll steps.
  void aggiorna_pulsante_rec();
  void richiudi_se_lontana();
  void sorveglia_tasto_logo();

  // The hotkey hint.
  void programma_suggerimento();
  void nascondi_suggerimento();
  SuggerimentoHotkey* suggerimento() const { return suggerimento_; }

 signals:
  // The user pressed the dictation button (the hint goes) and clicked it.
  void tasto_cliccato();
  // Re-laid out: the satellite follows.
  void disposta();

 private:
  void disponi();
  void riallinea();
  void mostra_suggerimento();
  void aggiorna_faccia(bool forza);
  void collega_finestra();
  void salva_posizione();
  void scrivi_posizione(const char* perche) const;
  std::optional<Punto> posizione_salvata() const;

  config::Configurazione& config_;
  ZonaLavoro& zona_;
  Flottanti& flottanti_;
  Collegamenti c_;
  QPointer<FinestraBarra> finestra_;
  DisposizioneBarra disposizione_;
  StatoBarra stato_mostrato_ = StatoBarra::nascosto;
  bool espansa_ = false;
  std::optional<int> ancora_;
  Lontananza lontananza_;
  QPoint scarto_trascina_;
  bool sul_tasto_ = false;
  bool sulla_barra_ = false;
  std::optional<Faccia> faccia_;
  bool nascosta_un_ora_ = false;
  bool nascosta_per_remoto_ = false;
  QTimer timer_ora_;
  QTimer timer_suggerimento_;
  QPointer<SuggerimentoHotkey> suggerimento_;
};

}  // namespace vocara::gui
