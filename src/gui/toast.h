#pragma once
// Toasts: short messages in a pill near the bottom of the screen that vanish by themselves and
// never take the keyboard focus or a click. A text beginning with "⚠" is an error toast: red on a
// dark red pill, and it stays longer.

#include <QString>
#include <QWidget>

namespace vocara::gui {

class Flottanti;

class Toast : public QWidget {
  Q_OBJECT

 public:
  static constexpr int TOAST_MS = 4000;
  static constexpr int TOAST_ERRORE_MS = 7000;
  inline static const QColor PILLOLA_ERRORE{0x3a, 0x1f, 0x1f};

  explicit Toast(const QString& testo);

  bool errore() const { return errore_; }
  int durata_ms() const { return errore_ ? TOAST_ERRORE_MS : TOAST_MS; }
  const QString& testo() const { return testo_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void disponi();

  QString testo_;
  bool errore_;
  QRect riquadro_testo_;
};

// Draws one toast at the bottom centre of the screen, registers it as a floating
// window and schedules its end. Interface thread only.
Toast* mostra_toast(const QString& testo, Flottanti& flottanti);

}  // namespace vocara::gui
