#include "gui/tray.h"
#include "dettatura/opzioni_correnti.h"
#include "gui/testi.h"

#include <QActionGroup>
#include <QImageReader>
#include <QPainter>
#include <QPolygon>

#include "gui/risorse.h"
#include "gui/tema.h"

namespace vocara::gui {

QImage IconaTray::icona_disegnata() {
  QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(ACCENTO.chiaro));
  p.drawEllipse(QRectF(2, 2, 60, 60));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygon({QPoint(24, 18), QPoint(24, 46), QPoint(46, 32)}));
  return img;
}

QIcon IconaTray::immagine_icona() {
  QImageReader lettore(QString::fromStdString(percorso_risorsa("logo.ico").string()));
  QImage scelta;
  // logo.ico holds several sizes: take the 32 px one, else the first readable image.
  do {
    QImage img = lettore.read();
    if (img.isNull()) break;
    if (scelta.isNull() || img.width() == 32) scelta = img;
    if (img.width() == 32) break;
  } while (lettore.jumpToNextImage());
  if (scelta.isNull()) return QIcon(QPixmap::fromImage(icona_disegnata()));
  return QIcon(QPixmap::fromImage(scelta.convertToFormat(QImage::Format_ARGB32)));
}

IconaTray::IconaTray(config::Configurazione& config, const MappeMenu& mappe,
                     Collegamenti collegamenti, QObject* genitore)
    : QObject(genitore),
      config_(config),
      collegamenti_(std::move(collegamenti)),
      mappa_modalita_(mappe.modalita),
      mappa_uscita_(mappe.uscita),
      menu_(std::make_unique<QMenu>()) {
  auto metti = [this](Azione a) {
    if (collegamenti_.metti_azione) collegamenti_.metti_azione(std::move(a));
  };
  QAction* apri = menu_->addAction(tq("tray_apri"));
  connect(apri, &QAction::triggered, this, [metti] { metti(Azione::parola("apri")); });
  menu_->setDefaultAction(apri);
  voce_detta_ = menu_->addAction(tq("detta_avvia"));
  connect(voce_detta_, &QAction::triggered, this, [metti] { metti(Azione::parola("detta")); });
  // The kept dictation, reachable from the keyboard (the tray menu opens with the keys of the
  // desktop's notification area) and not only by a click on the bar's label.
  voce_riprova_ = menu_->addAction(tq("ripr_invia_voce"));
  connect(voce_riprova_, &QAction::triggered, this, [metti] { metti(Azione::parola("riprova")); });
  voce_scarta_ = menu_->addAction(tq("ripr_scarta_voce"));
  connect(voce_scarta_, &QAction::triggered, this, [metti] { metti(Azione::parola("scarta")); });
  menu_->addSeparator();
  menu_modalita_ = sottomenu_radio(tq("elaborazione"), mappa_modalita_, "modalita");
  menu_stile_ = sottomenu_radio(
      tq("stile"), collegamenti_.mappa_stile ? collegamenti_.mappa_stile() : Mappa{}, "stile");
  voce_stile_ = menu_stile_->menuAction();
  // The Style menu follows the window's current style map every time it opens.
  connect(menu_stile_, &QMenu::aboutToShow, this, [this] {
    static const Mappa vuota;
    riempi_radio(menu_stile_, collegamenti_.mappa_stile ? collegamenti_.mappa_stile() : vuota,
                 "stile");
  });
  menu_uscita_ = sottomenu_radio(tq("scrivi_in"), mappa_uscita_, "lingua_uscita");
  menu_->addSeparator();
  voce_barra_ = menu_->addAction(tq("barra_rapida"));
  voce_barra_->setCheckable(true);
  connect(voce_barra_, &QAction::triggered, this, [metti] { metti(Azione::parola("barra")); });
  QAction* esci = menu_->addAction(tq("tray_esci"));
  connect(esci, &QAction::triggered, this, [metti] { metti(Azione::parola("esci")); });
  connect(menu_.get(), &QMenu::aboutToShow, this, &IconaTray::aggiorna_menu);
  aggiorna_menu();
}

IconaTray::~IconaTray() {
  ferma();
  // The icon goes before the menu it shows.
  delete icona_;
  icona_ = nullptr;
}

QMenu* IconaTray::sottomenu_radio(const QString& titolo, const Mappa& mappa,
                                  const std::string& chiave) {
  QMenu* sotto = menu_->addMenu(titolo);
  riempi_radio(sotto, mappa, chiave);
  connect(sotto, &QMenu::aboutToShow, this, [this, sotto, chiave] {
    // Only the mark moves: the entries stay those of the map the menu was built from.
    const std::string attuale = config_.testo(chiave);
    for (QAction* a : sotto->actions())
      a->setChecked(a->data().toString().toStdString() == attuale);
  });
  return sotto;
}

void IconaTray::riempi_radio(QMenu* sotto, const Mappa& mappa, const std::string& chiave) {
  sotto->clear();
  auto* gruppo = new QActionGroup(sotto);
  gruppo->setExclusive(true);
  const std::string attuale = config_.testo(chiave);
  for (const auto& [etichetta, codice] : mappa) {
    QAction* a = sotto->addAction(q(etichetta));
    a->setCheckable(true);
    a->setData(q(codice));
    a->setChecked(codice == attuale);
    gruppo->addAction(a);
    connect(a, &QAction::triggered, this, [this, chiave, codice = codice] {
      if (collegamenti_.metti_azione) collegamenti_.metti_azione(Azione::di(chiave, codice));
    });
  }
}

void IconaTray::aggiorna_menu() {
  const bool attiva = collegamenti_.registrazione_attiva && collegamenti_.registrazione_attiva();
  voce_detta_->setText(tq(attiva ? "detta_stop" : "detta_avvia"));
  const bool in_attesa = collegamenti_.in_attesa && collegamenti_.in_attesa();
  voce_riprova_->setVisible(in_attesa);
  voce_scarta_->setVisible(in_attesa);
  voce_stile_->setEnabled(dettatura::con_stile(config_, config_.testo("modalita", "pulizia")));
  voce_barra_->setChecked(config_.flag("barra_flottante", true));
  for (QMenu* sotto : {menu_modalita_, menu_uscita_}) {
    const std::string chiave = sotto == menu_modalita_ ? "modalita" : "lingua_uscita";
    const std::string attuale = config_.testo(chiave);
    for (QAction* a : sotto->actions())
      a->setChecked(a->data().toString().toStdString() == attuale);
  }
}

bool IconaTray::avvia() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  if (!icona_) {
    icona_ = new QSystemTrayIcon(immagine_icona(), this);
    icona_->setToolTip(QStringLiteral("Vocara"));
    icona_->setContextMenu(menu_.get());
    // Activating the icon itself (a click or double click) runs the default entry, Open.
    connect(icona_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
      if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) {
        if (QAction* d = menu_->defaultAction()) d->trigger();
      }
    });
  }
  icona_->show();
  return true;
}

void IconaTray::ferma() {
  if (icona_) icona_->hide();
}

bool IconaTray::visibile() const {
  return icona_ && icona_->isVisible();
}

}  // namespace vocara::gui
