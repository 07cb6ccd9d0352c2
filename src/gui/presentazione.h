#pragma once
// The onboarding presentation: on the first start a pop-up above every window plays five looping
// scenes on a canvas (the bar that follows the user, the key combination that records, the text
// arriving clean, the bar's menu, the Rewrite command), in the interface language, with "Try it
// now" and "Skip" under it. What each scene draws and when is gui/logica/presentazione.h; this
// side measures the texts, paints, keeps the clock and takes the clicks.
//
// The title, the text and the two choices are real widgets, so that a screen reader reads them and
// the keyboard reaches them. The pop-up belongs to the main window it presents: it takes the
// keyboard focus whenever that window is the active one (at its opening, on a first start, and
// each time the user comes back to the window), so Tab goes from "Try it now" to "Skip", Return or
// Space presses them, Escape skips; it never takes the focus from another program, where "Try it
// now" must paste. It goes, as skipped, when the main window is put away.

#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "gui/logica/presentazione.h"

class QLabel;
class QPushButton;

namespace vocara::gui {

class TelaPresentazione;

class Presentazione : public QWidget {
  Q_OBJECT

 public:
  struct Collegamenti {
    // "Try it now": starts a dictation.
    std::function<void()> prova;
    // "Skip", Escape, or the main window put away.
    std::function<void()> salta;
    // The main window it presents; absent: it stands alone and never takes the focus.
    QWidget* finestra = nullptr;
    // Milliseconds of a monotonic clock; absent: the system's.
    std::function<std::int64_t()> orologio_ms;
  };

  // Builds the pop-up for the key combination `combo` in the interface language, places it in
  // `area` (the work area), shows it above the other windows and starts scene 1.
  Presentazione(std::string_view combo, const QRect& area, Collegamenti collegamenti);

  // Shows scene `indice` (0 to 4) from its start; the next scene follows 3.2 s later.
  void vai_a(int indice);
  int scena() const;
  // Lays the pop-up out again at the interface's current scale (the screen changed).
  void disponi();

  // The parts a user clicks, in the pop-up's coordinates.
  QRect riquadro_prova() const;
  QRect riquadro_salta() const;
  QRect riquadro_puntino(int indice) const;
  TelaPresentazione* tela() const { return tela_; }
  QLabel* titolo() const { return titolo_; }
  QLabel* sottotitolo() const { return sottotitolo_; }
  QPushButton* bottone_prova() const { return prova_; }
  QPushButton* bottone_salta() const { return salta_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* evento) override;
  void mouseReleaseEvent(QMouseEvent* evento) override;
  void mouseMoveEvent(QMouseEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  // The dot under a point, or -1.
  int puntino(QPoint punto) const;
  void chiudi_e(const std::function<void()>& azione);
  void applica_stile();
  // The keyboard to "Try it now", or to the choice that had it.
  void prendi_focus();

  Collegamenti collegamenti_;
  QRect area_;
  logica::presentazione::TestiScene testi_;
  double k_ = 1;  // pixels per interface unit
  logica::presentazione::Disposizione disposizione_;
  TelaPresentazione* tela_ = nullptr;
  QLabel* titolo_ = nullptr;
  QLabel* sottotitolo_ = nullptr;
  QPushButton* prova_ = nullptr;
  QPushButton* salta_ = nullptr;
  QPointer<QWidget> finestra_;
  int premuto_ = -1;
  bool chiusa_ = false;
};

// The canvas: the scenes, repainted only where the frame changed and only when it changes.
class TelaPresentazione : public QWidget {
 public:
  TelaPresentazione(QWidget* genitore, const logica::presentazione::TestiScene& testi,
                    std::function<std::int64_t()> orologio_ms, std::function<void(int)> cambio);

  // `k` pixels per interface unit.
  void imposta_scala(double k);
  void vai_a(int indice);
  // Brings the frame up to the clock and waits for its next change.
  void aggiorna();
  logica::presentazione::Momento momento() const { return momento_; }
  const std::vector<logica::presentazione::Forma>& forme() const { return forme_; }
  // Width of a text in design units, as painted.
  double misura(std::string_view testo, double dimensione, bool grassetto) const;
  // Pixels of a length in design units.
  double px(double unita) const { return unita * logica::presentazione::SCALA * k_; }
  // The next frame's change is pending.
  bool in_attesa() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* evento) override;

 private:
  const logica::presentazione::TestiScene& testi_;
  std::function<std::int64_t()> orologio_ms_;
  std::function<void(int)> cambio_;
  double k_ = 1;
  int avvio_ = 0;
  std::int64_t origine_ms_ = 0;
  logica::presentazione::Momento momento_;
  std::vector<logica::presentazione::Forma> forme_;
  QTimer timer_;
};

}  // namespace vocara::gui
