#pragma once
// The dictation hotkey in Settings: a button that shows the combination and, once pressed, records
// the next one the user presses. The keys are collected while they go down; when the last one is
// released the combination is complete, so modifier-only combinations such as Shift+Windows can be
// recorded too. Escape cancels; leaving the button cancels.

#include <QPushButton>
#include <string>
#include <vector>

namespace vocara::gui {

class RegistraCombo : public QPushButton {
  Q_OBJECT

 public:
  explicit RegistraCombo(QWidget* genitore);

  // The combination shown while not recording.
  void mostra_combo(const std::string& combo);
  bool in_registrazione() const { return registrando_; }
  void avvia_registrazione();

  // The name the hotkey watcher uses for a key ("ctrl", "windows", "f8", "d"), or "" for a key it
  // cannot watch.
  static std::string nome_tasto(int tasto, const QString& testo);

 signals:
  // Recording started (true) or ended (false): the global hotkey must not fire meanwhile.
  void registrazione(bool attiva);
  // The keys the user held together, in the order they went down.
  void registrata(const std::vector<std::string>& nomi);
  // A key that cannot be part of a hotkey was pressed.
  void tasto_non_valido();

 protected:
  void keyPressEvent(QKeyEvent* evento) override;
  void keyReleaseEvent(QKeyEvent* evento) override;
  void focusOutEvent(QFocusEvent* evento) override;

 private:
  void termina(bool annullata);

  std::string combo_;
  bool registrando_ = false;
  std::vector<std::string> premuti_;  // every key that went down, in order
  std::vector<int> tenuti_;           // Qt key codes still held
};

}  // namespace vocara::gui
