#pragma once
// The floating bar's decisions, without Qt: what the state indicator shows and what a click on it
// does, the dictation button's face, the texts of the command chips, the entries of the pop-up
// menus, the selection satellite's face, and the "pointer away long enough" rule that closes the
// open bar and the menus.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dettatura/app_dettatura.h"
#include "dettatura/storia.h"
#include "gui/logica/geometria_barra.h"
#include "gui/logica/mappe.h"
#include "gui/logica/palette.h"

namespace vocara::gui {

using dettatura::Stato;

// --- State indicator ---

inline constexpr int AVVISO_BARRA_MS = 1800;

// A bar notice: text in the interface language, when it stops showing (seconds), and whether a
// click on it does something (such a notice is the satellite's undo face, not the bar's label).
struct AvvisoBarra {
  std::string testo;
  double scadenza_s = 0;
  bool con_click = false;
};

struct Indicazione {
  StatoBarra stato = StatoBarra::nascosto;
  bool scarta_avviso = false;  // the notice expired with the controller idle: drop it
};
// A notice shows only while the controller is idle; until then it waits.
Indicazione da_mostrare(Stato stato, const std::optional<AvvisoBarra>& avviso, double adesso_s);
// A notice with a click action is on and the controller is idle.
bool avviso_annulla_attivo(Stato stato, const std::optional<AvvisoBarra>& avviso, double adesso_s);

enum class Tinta { rosso_rec, giallo_lavoro, accento, accento_scuro };
// The colour of a state text: the light member on the light card, the dark one on the dark card
// and on the state pill (dark in both themes). The recording red and the accent are too light for
// text on white: there the darker reds and ambers of the palette stand in.
Coppia coppia_tinta(Tinta tinta);
struct TestoStato {
  std::string testo;
  Tinta tinta = Tinta::accento;
};
// The bar's state label; absent in the idle layout, which does not show it.
std::optional<TestoStato> etichetta_stato(StatoBarra stato, const std::string& avviso);

// The state pill (shown while the bar is not on screen): its text, and whether the ✕ zone at its
// right end is on (only for a kept dictation, which a click there throws away).
inline constexpr int LARGHEZZA_PILLOLA = 260;
inline constexpr int ALTEZZA_PILLOLA = 46;
inline constexpr int ZONA_SCARTA_PX = 34;
struct ContenutoPillola {
  TestoStato testo;
  bool zona_scarta = false;
};
std::optional<ContenutoPillola> contenuto_pillola(Stato stato);

enum class AzioneStato {
  nessuna,
  annulla_registrazione,
  annulla_elaborazione,
  riprova_dettatura,
  scarta_riprova
};
// A left click on the bar's label (`x_nella_pillola` absent) or on the pill at that x (design
// units from its left edge).
AzioneStato click_su_stato(Stato stato, std::optional<double> x_nella_pillola);
// The ✕ button of the bar.
AzioneStato annulla_da_bottone(Stato stato);
// A right click on the label or the pill.
AzioneStato scarta_su_stato(Stato stato);

// --- The dictation button ---

enum class Faccia { riposo, hover, rec, rec_hover, lavoro, spento };
inline constexpr Faccia FACCE[] = {Faccia::riposo,    Faccia::hover,  Faccia::rec,
                                   Faccia::rec_hover, Faccia::lavoro, Faccia::spento};
Faccia faccia_tasto(bool registra, Stato stato, bool connessa, bool puntatore_sopra);

// --- Command chips ---

inline constexpr const char* BREVE_DETT_AUTO = "AUTO";

// What the chips and the main window's quick selectors show for the configuration as it is.
struct TestiScelte {
  // Labels of the configured codes (with the fallback label when no row has the code).
  std::string etichetta_dett, etichetta_uscita, etichetta_modalita, etichetta_stile;
  // Chip texts.
  std::string dett, uscita, modalita, stile;
  bool stile_attivo = true;  // the mode takes a style
};
struct ConfigScelte {
  std::string lingua, lingua_uscita, modalita, stile;
  bool con_stile = true;
};
TestiScelte testi_scelte(const ConfigScelte& config, const MappeMenu& mappe);
// The mode's symbol on the Processing chip; "✓" for a mode without one.
std::string simbolo_modalita(std::string_view modalita);

// --- Pop-up menu entries ---

// One row of a choice menu: "●  " before the current value, five spaces before the others. The
// mark is for the eye; a screen reader gets the label and the row's checked state.
struct VoceScelta {
  std::string testo;
  std::string codice;
  std::string etichetta;
  bool attuale = false;
};
std::vector<VoceScelta> voci_scelta(const Mappa& mappa, std::string_view attuale);

// Recent transcripts: the last ten, newest first, each "HH:MM   preview".
inline constexpr std::size_t VOCI_STORIA_MENU = 10;
inline constexpr std::size_t ANTEPRIMA_CARATTERI = 55;
struct VoceStoria {
  std::string testo;   // the row
  std::string intero;  // what is pasted or copied
};
std::string anteprima(std::string_view testo);
std::vector<VoceStoria> voci_storia(const std::vector<storia::Voce>& storia);

// Microphones: the system default first (code ""), then each name as its own code.
std::vector<VoceScelta> voci_microfono(const std::vector<std::string>& nomi,
                                       std::string_view attuale, const std::string& predefinito);

// --- The selection satellite ---

inline constexpr int SELEZIONE_MAX_PAROLE = 1500;
enum class TipoProposta { niente, troppo, annulla, proposta };
struct Proposta {
  TipoProposta tipo = TipoProposta::niente;
  int parole = 0;
  bool operator==(const Proposta&) const = default;
};
struct IngressiProposta {
  bool barra_a_video = false;
  bool tasto_disposto = false;  // the layout shows the dictation button
  bool avviso_annulla = false;
  bool occupato = false;  // recording or working
  std::string_view selezione;
  bool spento = false;  // the Settings switch turns the rewrite offer off
};
Proposta decidi_proposta(const IngressiProposta& ingressi);
// Whether a rewrite could be offered now, whatever is selected: only then is the selection read
// where reading it is a choice (X11).
bool proposta_possibile(const IngressiProposta& ingressi);
// Runs of non-blank characters.
int conta_parole(std::string_view testo);

// --- Pointer away ---

// "Away for more than `soglia_s`": the first time away is remembered, coming near forgets it.
class Lontananza {
 public:
  // True once the pointer has been away for longer than the threshold.
  bool scaduta(bool vicino, double adesso_s, double soglia_s);
  void dimentica() { fuori_da_.reset(); }

 private:
  std::optional<double> fuori_da_;
};

// Windows: a fresh press of a mouse button outside every open menu closes them. `giu_prima` is the
// state at the previous check and is updated.
bool click_fuori(bool giu_ora, bool& giu_prima, bool dentro_un_menu);

}  // namespace vocara::gui
