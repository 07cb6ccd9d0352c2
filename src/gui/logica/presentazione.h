#pragma once
// The onboarding presentation without Qt: which scene shows at which moment, what each scene draws
// and where (a list of shapes in design units), how a text is fitted into its box, how the pop-up
// around the canvas is laid out and where it goes on the screen. The widget (gui/presentazione.h)
// measures texts, paints the list and keeps the clock.
//
// The animation is a pure function of the time since a scene was shown: nothing is scheduled per
// character or per wave, so a scene changed by hand leaves no step of the previous one behind, and
// the widget wakes only when the next frame differs from the one on screen.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/logica/popup_aggiornamento.h"

namespace vocara::gui::logica::presentazione {

inline constexpr int SCENE = 5;
inline constexpr int DURATA_SCENA_MS = 3200;
inline constexpr int INTERVALLO_LETTERA_MS = 40;
inline constexpr int ATTESA_RISCRITTURA_MS = 1300;
inline constexpr int BATTITO_ONDE_MS = 90;
// A typed text stays whole on screen at least this long before the scene changes. A long
// translation is typed faster instead: at 40 ms a letter the French rewrite would still be
// typing when scene 1 comes back.
inline constexpr int TENUTA_MINIMA_MS = 600;
inline constexpr double SCALA = 1.7;  // design units to pixels at interface scale 1
inline constexpr double LARGHEZZA_BASE = 400;
inline constexpr double ALTEZZA_BASE = 230;
// The main window opens first; the presentation follows once it has settled.
inline constexpr int PRESENTAZIONE_DOPO_MS = 1200;

// "shift+windows" reads "Shift+Win", "ctrl+alt+d" reads "Ctrl+Alt+D"; nothing readable gives "F8".
std::string hotkey_leggibile(std::string_view combo);

// --- Time ---------------------------------------------------------------------------------------

// The scenes, in the order they play.
enum Scena : int { SCENA_BARRA, SCENA_HOTKEY, SCENA_PULITO, SCENA_MENU, SCENA_RISCRIVI };

struct Momento {
  int scena = SCENA_BARRA;  // 0 to SCENE - 1
  int ms = 0;               // since this scene was shown
  bool operator==(const Momento&) const = default;
};

// Where the loop is `trascorsi_ms` after scene `avvio` was shown (by the opening or by a dot).
Momento momento(int avvio, std::int64_t trascorsi_ms);

// Characters (code points) of a text of `totale` shown `ms` after its typing began: the first at
// once, one more every `intervallo_ms`.
int caratteri_battuti(int ms, int totale, int intervallo_ms);
// The typing interval for a text of `totale` characters with `disponibile_ms` to be typed and
// read: INTERVALLO_LETTERA_MS, or less when the last character would come later than
// TENUTA_MINIMA_MS before the end.
int intervallo_battitura(int totale, int disponibile_ms);
// Stroke `i` (0 to 4) of the sound wave at step `passo`, as a share of its height: 1, 0.75, 0.5,
// 0.75, out of phase with its neighbours.
double fattore_onda(int passo, int i);

// --- Texts --------------------------------------------------------------------------------------

struct TestiScene {
  std::array<std::string, SCENE> didascalie;
  std::string hotkey;  // readable
  std::string pulito, grezzo, riscritto;
  std::array<std::array<std::string, 2>, 4> menu;  // name, value
  std::string riscrivi;
};

// The texts in the interface language, for the configured key combination.
TestiScene testi_dal_catalogo(std::string_view combo);

// How long the frame at `m` stays as it is: until the next character, wave step, rewrite or scene.
int fino_al_prossimo_cambio(const Momento& m, const TestiScene& testi);

// --- Shapes -------------------------------------------------------------------------------------

// The colours of the presentation; the widget gives each its light and dark value.
enum class Colore {
  carta,
  video,
  bordo,
  bordo_input,
  testo,
  testo_grigio,
  ambra,
  ambra_leggibile,
  ambra_tenue,
  rosso_rec,
  finestra_finta,
  tasto_finto,
  luce_rossa,
  luce_gialla,
  luce_verde,
};

struct Rett {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double larghezza() const { return x1 - x0; }
  double altezza() const { return y1 - y0; }
  bool vuoto() const { return x1 <= x0 || y1 <= y0; }
  bool operator==(const Rett&) const = default;
};
Rett unione(const Rett& a, const Rett& b);
bool si_toccano(const Rett& a, const Rett& b);  // their insides overlap

enum class Tipo { riquadro, disco, pillola, linea, scritta };
enum class Allinea { sinistra, centro, destra };

struct Forma {
  Tipo tipo = Tipo::riquadro;
  // A line runs from (x0, y0) to (x1, y1); a text sits in this box, centred vertically.
  Rett r;
  std::optional<Colore> pieno;  // fill; a line's or a text's colour
  std::optional<Colore> bordo;
  double spessore = 1;    // outline or line width, in interface pixels (lines have round caps)
  std::string testo;      // what is shown of a text
  double dimensione = 0;  // font size in design units, already fitted to the box
  bool grassetto = false;
  Allinea allinea = Allinea::sinistra;
  bool operator==(const Forma&) const = default;
};

// Width of `testo` at font size `dimensione` (design units), in design units.
using Misura = std::function<double(std::string_view testo, double dimensione, bool grassetto)>;

// The largest size up to `dimensione` at which `testo` fits in `spazio` design units.
double adatta(std::string_view testo, double dimensione, bool grassetto, double spazio,
              const Misura& misura);

// What the canvas shows at `m`, in drawing order.
std::vector<Forma> scena(const Momento& m, const TestiScene& testi, const Misura& misura);

// The part of the canvas that differs between two frames (none when they are the same).
std::optional<Rett> zona_cambiata(const std::vector<Forma>& prima, const std::vector<Forma>& dopo);
// What a shape may cover when painted: its box, widened by half an outline.
Rett ingombro(const Forma& f);

// --- The pop-up around the canvas ---------------------------------------------------------------

// Heights of the texts under the canvas in pixels, as measured at the pop-up's scale.
struct AltezzeTesti {
  double puntini = 0, titolo = 0, sottotitolo = 0, salta = 0;
};

// Everything in pixels, from the pop-up's top-left corner.
struct Disposizione {
  double larghezza = 0, altezza = 0;
  Rett tela;
  std::array<Rett, SCENE> puntini;  // the click area of each dot
  Rett titolo, sottotitolo, prova, salta;
  double raggio_prova = 0;
};

// The pop-up at `k` pixels per interface unit (the interface scale, reduced on a small screen).
Disposizione disponi(double k, const AltezzeTesti& altezze);
// Width at which the subtitle wraps, in pixels.
double larghezza_sottotitolo(double k);

// The share of `k` at which a pop-up of this size fits the work area with 20 px to spare above
// and below and at the sides; 1 when it fits already.
double riduzione(const Area& area, double larghezza, double altezza);
// Centred on the work area, but never closer than 20 px to its top.
Punto posizione(const Area& area, int larghezza, int altezza);

}  // namespace vocara::gui::logica::presentazione
