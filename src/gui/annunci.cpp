#include "gui/annunci.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QWidget>

namespace vocara::gui {

namespace {

// The Annunciatore as a screen reader sees it: a notification named by its sentence, with no
// window and no children, under the application.
class AccessibileAnnuncio : public QAccessibleObject {
 public:
  explicit AccessibileAnnuncio(Annunciatore* annunciatore) : QAccessibleObject(annunciatore) {}

  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    const auto* a = static_cast<const Annunciatore*>(object());
    return t == QAccessible::Name && a ? a->testo() : QString();
  }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override { return {}; }
};

QAccessibleInterface* fabbrica(const QString& classe, QObject* oggetto) {
  if (!oggetto) return nullptr;
  if (classe == QLatin1String("vocara::gui::Annunciatore")) {
    return new AccessibileAnnuncio(static_cast<Annunciatore*>(oggetto));
  }
  // A toast is said as it appears: the reason of a failure, a dictation kept aside, a paste that
  // went to the clipboard instead.
  if (classe == QLatin1String("vocara::gui::Toast") && oggetto->isWidgetType()) {
    return new QAccessibleWidget(static_cast<QWidget*>(oggetto), QAccessible::Notification);
  }
  return nullptr;
}

}  // namespace

void installa_ruoli_accessibili() {
  static const bool installata = [] {
    QAccessible::installFactory(fabbrica);
    return true;
  }();
  (void)installata;
}

Annunciatore::Annunciatore(QObject* genitore) : QObject(genitore) {
  setObjectName(QStringLiteral("annunciatore"));
  installa_ruoli_accessibili();
}

void Annunciatore::annuncia(const QString& testo) {
  if (testo.isEmpty()) return;
  testo_ = testo;
  emit detto(testo);
  if (!QAccessible::isActive()) return;
  QAccessibleEvent nome(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&nome);
  // What a screen reader speaks: the notification showing.
  QAccessibleEvent mostrato(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&mostrato);
}

}  // namespace vocara::gui
