#pragma once
// Appearance and scaling of the main window: how much to enlarge the interface on the screen in
// use and how large to open the window, never larger than the screen. The rules themselves are
// the platform's screen module; this side measures with Qt, applies the result, fits the content
// and writes the diagnostics file.
//
// Qt has no run-time widget scaling, so the multiplier is the interface's own (gui/scala.h): a
// change of it rebuilds the content, which happens only when the measured screen changes.

#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/schermo.h"

namespace vocara::gui {

class Aspetto {
 public:
  static constexpr int MINIMO_LARGHEZZA = 880;  // design units
  static constexpr int MINIMO_ALTEZZA = 560;
  static constexpr int RIAPPLICA_DOPO_MS = 200;
  // The first screen measurement after the start. Later ones follow the changes the toolkit
  // reports (a screen added, removed, resized, another density), and, for what it does not
  // report, a check every SCHERMO_RIPOSO_MS: measuring runs a program (xrandr) on Linux, which an
  // idle program must not do every two seconds.
  static constexpr int SCHERMO_OGNI_MS = 2000;
  static constexpr int SCHERMO_RIPOSO_MS = 60000;
  static constexpr double SCALA_MINIMA_CONTENUTO = 0.6;

  // `ricostruisci` rebuilds the window content after a change of multiplier.
  explicit Aspetto(std::function<void()> ricostruisci);

  // The measurement triple for `finestra`'s screen.
  platform::schermo::Misura misura_schermo(const QWidget* finestra) const;
  // Measures, computes, applies scaling and size, re-applies 200 ms later, writes the
  // diagnostics file.
  void applica(QWidget* finestra);
  // The size again once the content has been laid out (and, on Linux, fitted).
  void riapplica_geometry(QWidget* finestra);
  // Linux: shrinks the multiplier when the content asks for more than the target size (pixels).
  // True when it changed the multiplier.
  bool adatta_scaling_al_contenuto(QWidget* finestra, int larghezza_px, int altezza_px);
  // A poll step: re-applies on a changed screen (see SCHERMO_OGNI_MS).
  void sorveglia_schermo(QWidget* finestra);
  // Where the floating windows are kept.
  QRect area_lavoro(const QWidget* finestra) const;

  // Writes diagnostica_ui.txt in `cartella`; failures are ignored.
  static void scrivi_diagnostica(const std::filesystem::path& cartella,
                                 const platform::schermo::Misura& misura, double moltiplicatore,
                                 int larghezza, int altezza);

 private:
  platform::schermo::DatiToolkit dati_toolkit(const QWidget* finestra) const;
  void imposta_moltiplicatore(double moltiplicatore);

  std::function<void()> ricostruisci_;
  std::optional<platform::schermo::Proporzioni> dimensioni_;
  std::optional<platform::schermo::Misura> schermo_attuale_;
  QElapsedTimer da_misura_;
  // Set by the toolkit's screen signals, which `segnali_` carries.
  bool schermo_cambiato_ = false;
  std::optional<QObject> segnali_;
};

}  // namespace vocara::gui
