#include "gui/pagine/pagina_dizionario.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/font.h"
#include "gui/logica/dizionario.h"
#include "gui/logica/numeri.h"
#include "gui/pagine/elementi.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/testi.h"

namespace vocara::gui {

namespace {

// Delete removes the selected words, like the Remove button.
class FiltroCancella : public QObject {
 public:
  FiltroCancella(QObject* genitore, std::function<void()> cancella)
      : QObject(genitore), cancella_(std::move(cancella)) {}

 protected:
  bool eventFilter(QObject*, QEvent* evento) override {
    if (evento->type() != QEvent::KeyPress) return false;
    const auto* tasto = static_cast<QKeyEvent*>(evento);
    if (tasto->key() != Qt::Key_Delete) return false;
    cancella_();
    return true;
  }

 private:
  std::function<void()> cancella_;
};

QString sostituisci(QString testo, const char* segno, const QString& valore) {
  return testo.replace(QLatin1String(segno), valore);
}

}  // namespace

PaginaDizionario::PaginaDizionario(QWidget* genitore, FunzioniDizionario funzioni)
    : Pagina(genitore), f_(std::move(funzioni)) {
  testata_pagina(this, tq("nav_dizionario"), tq("vocab_titolo"), tq("vocab_intro_lista"));
  Carta carta = crea_carta(this);
  carta.colonna->setContentsMargins(dp(16), dp(16), dp(16), dp(16));
  carta.colonna->setSpacing(dp(8));

  auto* riga = new QHBoxLayout();
  riga->setSpacing(dp(8));
  campo_ = new QLineEdit(carta.cornice);
  campo_->setProperty("ruolo", "campo");
  campo_->setFont(font_ruolo(Ruolo::testo, 13));
  campo_->setMinimumHeight(dp(34));
  campo_->setPlaceholderText(tq("vocab_nuova"));
  campo_->setAccessibleName(tq("vocab_nuova"));
  aggiungi_ = crea_bottone(tq("vocab_aggiungi"), PRIMARIO, carta.cornice);
  aggiungi_->setFont(font_ruolo(Ruolo::titoli, 12, QFont::Bold));
  aggiungi_->setMinimumSize(dp(110), dp(34));
  riga->addWidget(campo_, 1);
  riga->addWidget(aggiungi_);
  carta.colonna->addLayout(riga);
  connect(campo_, &QLineEdit::returnPressed, this, &PaginaDizionario::aggiungi_parola);
  connect(aggiungi_, &QPushButton::clicked, this, &PaginaDizionario::aggiungi_parola);

  messaggio_ = crea_testo(QString(), "nota", font_ruolo(Ruolo::testo, 12), carta.cornice);
  messaggio_->setWordWrap(true);
  messaggio_->setObjectName(QStringLiteral("messaggio"));
  // Out of the layout until there is something to say, so the list sits right under the field.
  messaggio_->hide();
  carta.colonna->addWidget(messaggio_);

  modello_ = new QStringListModel(this);
  lista_ = new QListView(carta.cornice);
  lista_->setProperty("ruolo", "lista");
  lista_->setModel(modello_);
  lista_->setFont(font_ruolo(Ruolo::ui, 13));
  lista_->setUniformItemSizes(true);
  lista_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lista_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  lista_->setAccessibleName(tq("vocab_titolo"));
  lista_->installEventFilter(new FiltroCancella(lista_, [this] { rimuovi_selezionate(); }));
  carta.colonna->addWidget(lista_, 1);
  connect(modello_, &QStringListModel::dataChanged, this,
          [this](const QModelIndex& da) { modificata(da.row()); });

  auto* piede = new QHBoxLayout();
  piede->setSpacing(dp(8));
  conteggio_ = crea_testo(QString(), "nota", font_ruolo(Ruolo::testo, 12), carta.cornice);
  piede->addWidget(conteggio_, 1);
  modifica_ = crea_bottone(tq("vocab_modifica"), CONTORNO, carta.cornice);
  rimuovi_ = crea_bottone(tq("vocab_rimuovi"), CONTORNO, carta.cornice);
  for (QPushButton* b : {modifica_, rimuovi_}) {
    b->setFont(font_ruolo(Ruolo::testo, 12));
    b->setMinimumWidth(dp(100));
    piede->addWidget(b);
  }
  carta.colonna->addLayout(piede);
  connect(modifica_, &QPushButton::clicked, this, [this] {
    const QModelIndex i = lista_->currentIndex();
    if (!i.isValid()) return;
    lista_->setFocus();
    lista_->edit(i);
  });
  connect(rimuovi_, &QPushButton::clicked, this, &PaginaDizionario::rimuovi_selezionate);
  const auto aggiorna_bottoni = [this] {
    const bool scelta = lista_->selectionModel()->hasSelection();
    modifica_->setEnabled(scelta);
    rimuovi_->setEnabled(scelta);
  };
  connect(lista_->selectionModel(), &QItemSelectionModel::selectionChanged, this, aggiorna_bottoni);
  connect(modello_, &QAbstractItemModel::modelReset, this, aggiorna_bottoni);

  auto* margini = new QHBoxLayout();
  margini->setContentsMargins(dp(26), 0, dp(26), dp(20));
  margini->addWidget(carta.cornice);
  colonna()->addLayout(margini, 1);
  aggiorna();
}

void PaginaDizionario::aggiorna() {
  // What the page said on an earlier visit is no longer news.
  messaggio_->hide();
  campo_->setAccessibleDescription(QString());
  carica(f_.parole ? f_.parole() : std::vector<std::string>{});
}

void PaginaDizionario::carica(const std::vector<std::string>& parole) {
  parole_ = parole;
  QStringList righe;
  righe.reserve(static_cast<qsizetype>(parole_.size()));
  for (const std::string& p : parole_) righe << q(p);
  caricando_ = true;
  modello_->setStringList(righe);
  caricando_ = false;
  aggiorna_conteggio();
}

void PaginaDizionario::aggiorna_conteggio() {
  conteggio_->setText(sostituisci(tq("vocab_conteggio"), "{n}",
                                  q(formatta_numero(static_cast<std::int64_t>(parole_.size())))));
}

void PaginaDizionario::di(const QString& testo, bool errore) {
  messaggio_->setText(testo);
  messaggio_->show();
  messaggio_->setProperty("ruolo", errore ? "errore" : "nota");
  ristila(messaggio_);
  // The field says it too, for a screen reader that stays on it.
  campo_->setAccessibleDescription(errore ? testo : QString());
}

void PaginaDizionario::aggiungi_parola() {
  const ParolaValutata v = valuta_parola(campo_->text().toStdString(), parole_);
  if (!v.errore.empty()) {
    di(sostituisci(tq(v.errore), "{parola}", q(v.parola)), true);
    campo_->setFocus();
    return;
  }
  parole_.push_back(v.parola);
  caricando_ = true;
  const int riga = modello_->rowCount();
  modello_->insertRows(riga, 1);
  modello_->setData(modello_->index(riga), q(v.parola));
  caricando_ = false;
  lista_->scrollToBottom();
  campo_->clear();
  di(sostituisci(tq("vocab_aggiunta"), "{parola}", q(v.parola)), false);
  aggiorna_conteggio();
  salva();
}

void PaginaDizionario::modificata(int riga) {
  if (caricando_ || riga < 0 || riga >= static_cast<int>(parole_.size())) return;
  const std::string scritta = modello_->index(riga).data().toString().toStdString();
  const ParolaValutata v = valuta_parola(scritta, parole_, static_cast<std::size_t>(riga));
  caricando_ = true;
  if (!v.errore.empty()) {
    // The entry keeps its word; the message says why.
    modello_->setData(modello_->index(riga), q(parole_[static_cast<std::size_t>(riga)]));
    caricando_ = false;
    di(sostituisci(tq(v.errore), "{parola}", q(v.parola)), true);
    return;
  }
  modello_->setData(modello_->index(riga), q(v.parola));
  caricando_ = false;
  if (parole_[static_cast<std::size_t>(riga)] == v.parola) return;
  parole_[static_cast<std::size_t>(riga)] = v.parola;
  di(sostituisci(tq("vocab_modificata"), "{parola}", q(v.parola)), false);
  salva();
}

void PaginaDizionario::rimuovi_selezionate() {
  QModelIndexList scelte = lista_->selectionModel()->selectedRows();
  if (scelte.isEmpty()) return;
  std::sort(scelte.begin(), scelte.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() > b.row(); });
  const int prima = scelte.back().row();
  caricando_ = true;
  for (const QModelIndex& i : scelte) {
    parole_.erase(parole_.begin() + i.row());
    modello_->removeRows(i.row(), 1);
  }
  caricando_ = false;
  // The keyboard stays in the list, on the row that took the place of the first removed one.
  if (modello_->rowCount() > 0) {
    lista_->setCurrentIndex(modello_->index(std::min(prima, modello_->rowCount() - 1)));
  }
  di(sostituisci(tq("vocab_rimosse"), "{n}", QString::number(scelte.size())), false);
  aggiorna_conteggio();
  salva();
}

void PaginaDizionario::salva() {
  if (f_.salva) f_.salva(parole_);
}

void PaginaDizionario::esito_salvataggio(std::size_t parole, bool nel_cloud, bool connesso,
                                         const std::string& errore) {
  if (!errore.empty()) {
    if (f_.toast) f_.toast("⚠ " + traduzioni::t("vocab_salva_errore"));
    if (f_.log) f_.log("[VOCAB] Salvataggio fallito: " + errore);
    return;
  }
  if (f_.log) f_.log(traduzioni::t("vocab_titolo") + ": " + std::to_string(parole));
  if (f_.toast)
    f_.toast(traduzioni::t(nel_cloud && connesso ? "dizionario_sync" : "vocab_salvato"));
}

void PaginaDizionario::unione() {
  const std::vector<std::string> nuove = f_.parole ? f_.parole() : std::vector<std::string>{};
  const std::vector<std::string> arrivate = parole_nuove(parole_, nuove);
  // An open editor is a line edit on the list's viewport.
  const QLineEdit* editor = lista_->viewport()->findChild<QLineEdit*>();
  if (editor && editor->isVisible()) {
    // The word being edited is not pulled from under the user: the merge shows once it is done.
    connect(lista_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            &PaginaDizionario::unione, Qt::SingleShotConnection);
    return;
  }
  carica(nuove);
  if (arrivate.empty()) return;
  QStringList elenco;
  for (const std::string& p : arrivate) elenco << q(p);
  di(sostituisci(sostituisci(tq("vocab_arrivate"), "{n}", QString::number(arrivate.size())),
                 "{parole}", elenco.join(QStringLiteral(", "))),
     false);
  // The arrived words are selected, so they can be seen in the list.
  lista_->clearSelection();
  for (std::size_t i = 0; i < parole_.size(); ++i) {
    if (std::find(arrivate.begin(), arrivate.end(), parole_[i]) != arrivate.end())
      lista_->selectionModel()->select(modello_->index(static_cast<int>(i)),
                                       QItemSelectionModel::Select);
  }
}

}  // namespace vocara::gui
