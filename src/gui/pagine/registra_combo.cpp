#include "gui/pagine/registra_combo.h"

#include <QKeyEvent>
#include <algorithm>

#include "gui/logica/combo.h"
#include "gui/pagine/elementi.h"
#include "gui/testi.h"

namespace vocara::gui {

namespace {

QString caps(const std::string& combo) {
  QStringList parti;
  for (const std::string& e : etichette_tasti(combo)) parti << q(e);
  return parti.join(QStringLiteral("  +  "));
}

}  // namespace

RegistraCombo::RegistraCombo(QWidget* genitore) : QPushButton(genitore) {
  setProperty("ruolo", "contorno");
  setCursor(Qt::PointingHandCursor);
  // Clicking gives it the focus too: the keys of the new combination must reach it.
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QPushButton::clicked, this, [this] {
    if (!registrando_) avvia_registrazione();
  });
}

void RegistraCombo::mostra_combo(const std::string& combo) {
  combo_ = combo;
  if (registrando_) return;
  setText(caps(combo));
  QStringList nomi;
  for (const std::string& e : etichette_tasti(combo)) nomi << nome_accessibile(q(e));
  setAccessibleName(tq("hotkey") + QStringLiteral(": ") + nomi.join(QStringLiteral(" + ")));
  setAccessibleDescription(tq("hotkey_cambia"));
}

void RegistraCombo::avvia_registrazione() {
  registrando_ = true;
  premuti_.clear();
  tenuti_.clear();
  setProperty("conferma", true);
  setText(tq("hotkey_premi"));
  setAccessibleName(tq("hotkey_premi"));
  setFocus(Qt::OtherFocusReason);
  grabKeyboard();
  emit registrazione(true);
}

void RegistraCombo::termina(bool annullata) {
  if (!registrando_) return;
  registrando_ = false;
  releaseKeyboard();
  setProperty("conferma", false);
  emit registrazione(false);
  const std::vector<std::string> nomi = std::move(premuti_);
  premuti_.clear();
  tenuti_.clear();
  mostra_combo(combo_);
  if (!annullata) emit registrata(nomi);
}

std::string RegistraCombo::nome_tasto(int tasto, const QString& testo) {
  switch (tasto) {
    case Qt::Key_Control: return "ctrl";
    case Qt::Key_Shift: return "shift";
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return "alt";
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return "windows";
    case Qt::Key_Space: return "space";
    default: break;
  }
  if (tasto >= Qt::Key_F1 && tasto <= Qt::Key_F12)
    return "f" + std::to_string(tasto - Qt::Key_F1 + 1);
  if (tasto >= Qt::Key_A && tasto <= Qt::Key_Z)
    return std::string(1, char('a' + tasto - Qt::Key_A));
  if (tasto >= Qt::Key_0 && tasto <= Qt::Key_9)
    return std::string(1, char('0' + tasto - Qt::Key_0));
  // Any other key that types one visible character is watched by that character.
  if (testo.size() == 1 && testo.at(0).isPrint() && !testo.at(0).isSpace())
    return testo.toLower().toStdString();
  return {};
}

void RegistraCombo::keyPressEvent(QKeyEvent* evento) {
  if (!registrando_) {
    QPushButton::keyPressEvent(evento);
    return;
  }
  evento->accept();
  if (evento->isAutoRepeat()) return;
  if (evento->key() == Qt::Key_Escape && premuti_.empty()) {
    termina(true);
    return;
  }
  const std::string nome = nome_tasto(evento->key(), evento->text());
  if (nome.empty()) {
    termina(true);
    emit tasto_non_valido();
    return;
  }
  if (std::find(tenuti_.begin(), tenuti_.end(), evento->key()) == tenuti_.end())
    tenuti_.push_back(evento->key());
  if (std::find(premuti_.begin(), premuti_.end(), nome) == premuti_.end()) premuti_.push_back(nome);
}

void RegistraCombo::keyReleaseEvent(QKeyEvent* evento) {
  if (!registrando_) {
    QPushButton::keyReleaseEvent(evento);
    return;
  }
  evento->accept();
  if (evento->isAutoRepeat()) return;
  tenuti_.erase(std::remove(tenuti_.begin(), tenuti_.end(), evento->key()), tenuti_.end());
  // Some systems report a released modifier under another code (Meta for Super): the combination
  // is complete once nothing recorded is held any more.
  if ((tenuti_.empty() || evento->modifiers() == Qt::NoModifier) && !premuti_.empty()) {
    termina(false);
  }
}

void RegistraCombo::focusOutEvent(QFocusEvent* evento) {
  termina(true);
  QPushButton::focusOutEvent(evento);
}

}  // namespace vocara::gui
