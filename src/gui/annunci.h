#pragma once
// What a screen reader says without the focus moving. Qt 6.4 has no announcement of its own, and a
// screen reader ignores a label whose text changes in a window that never has the focus (the
// bar's state label): it speaks, instead, an object of the notification role that starts
// showing. So the toasts are notifications, and the dictation's steps go through an Annunciatore:
// an object of that role outside every window, whose name is the sentence and which reports
// itself shown each time it has something to say (object:state-changed:showing on AT-SPI).

#include <QObject>
#include <QString>

namespace vocara::gui {

class Annunciatore : public QObject {
  Q_OBJECT

 public:
  explicit Annunciatore(QObject* genitore = nullptr);

  // Says `testo` (nothing for an empty text).
  void annuncia(const QString& testo);
  // The last sentence said: the name a screen reader reads.
  const QString& testo() const { return testo_; }

 signals:
  // Each sentence as it is said (what the window's tests follow).
  void detto(const QString& testo);

 private:
  QString testo_;
};

// Gives the toasts and the Annunciatore their notification role; once per process, before either
// is first asked for by a screen reader.
void installa_ruoli_accessibili();

}  // namespace vocara::gui
