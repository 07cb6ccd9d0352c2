#include "gui/pagine/pagina_home.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "gui/font.h"
#include "gui/logica/combo.h"
#include "gui/logica/numeri.h"
#include "gui/pagine/elementi.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/testi.h"

namespace vocara::gui {

namespace {

constexpr int LATO = 26;

// The row of a map whose code is `codice`, or -1.
int riga_di(const Mappa& mappa, const std::string& codice) {
  for (std::size_t i = 0; i < mappa.size(); ++i) {
    if (mappa[i].second == codice) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

PaginaHome::PaginaHome(QWidget* genitore, FunzioniHome funzioni)
    : Pagina(genitore), f_(std::move(funzioni)) {
  QVBoxLayout* colonna = colonna_scorrevole();
  costruisci_testata(colonna);
  costruisci_riprova(colonna);
  costruisci_selettori(colonna);
  costruisci_sapevi(colonna);
  costruisci_contatori(colonna);
  colonna->addStretch(1);
  rotazione_.setSingleShot(true);
  rotazione_.setInterval(ROTAZIONE_SAPEVI_MS);
  connect(&rotazione_, &QTimer::timeout, this, [this] {
    if (isVisible()) scorri_consiglio(1);
  });
  imposta_consigli(consigli_design());
  if (f_.carica_vetrina) f_.carica_vetrina();
}

// The dictation kept aside after a network failure, right under the header: the bar's label does
// the same with a click, which a keyboard cannot give; here Tab reaches both choices.
void PaginaHome::costruisci_riprova(QVBoxLayout* colonna) {
  carta_riprova_ = new QFrame(this);
  carta_riprova_->setProperty("ruolo", "suggerimento");
  auto* riga = new QHBoxLayout(carta_riprova_);
  riga->setContentsMargins(dp(16), dp(10), dp(16), dp(10));
  riga->setSpacing(dp(10));
  QLabel* testo =
      crea_testo(tq("ripr_titolo"), "accento", font_ruolo(Ruolo::testo, 12, QFont::Bold), this);
  testo->setWordWrap(true);
  riga->addWidget(testo, 1);
  riprova_ = crea_bottone(tq("ripr_invia_voce"), PRIMARIO, carta_riprova_);
  scarta_ = crea_bottone(tq("ripr_scarta_voce"), CONTORNO, carta_riprova_);
  for (QPushButton* b : {riprova_, scarta_}) {
    b->setFont(font_ruolo(Ruolo::titoli, 12, QFont::Bold));
    riga->addWidget(b);
  }
  connect(riprova_, &QPushButton::clicked, this, [this] {
    if (f_.riprova) f_.riprova();
  });
  connect(scarta_, &QPushButton::clicked, this, [this] {
    if (f_.scarta) f_.scarta();
  });
  auto* contenitore = new QHBoxLayout();
  contenitore->setContentsMargins(dp(LATO), 0, dp(LATO), dp(4));
  contenitore->addWidget(carta_riprova_);
  colonna->addLayout(contenitore);
  carta_riprova_->hide();
}

void PaginaHome::mostra_riprova(bool in_attesa) {
  if (carta_riprova_->isVisibleTo(this) == in_attesa) return;
  // The button that had the focus goes with the card: the focus stays on the page, not nowhere.
  const bool aveva_focus = carta_riprova_->isAncestorOf(QApplication::focusWidget());
  carta_riprova_->setVisible(in_attesa);
  if (aveva_focus && !in_attesa) setFocus(Qt::OtherFocusReason);
}

void PaginaHome::costruisci_testata(QVBoxLayout* colonna) {
  auto* riga = new QHBoxLayout();
  riga->setContentsMargins(dp(LATO), dp(14), dp(LATO), dp(10));
  riga->setSpacing(dp(16));
  auto* sinistra = new QVBoxLayout();
  sinistra->setSpacing(0);
  sinistra->addWidget(crea_testo(tq("home_kicker").toUpper(), "kicker",
                                 font_ruolo(Ruolo::mono, 11, QFont::Bold), this));
  saluto_ =
      crea_testo(tq("home_benvenuto"), "titolo", font_ruolo(Ruolo::titoli, 27, QFont::Bold), this);
  sinistra->addWidget(saluto_);
  // The subtitle is written on two lines in the catalogue; the header shows it on one.
  QLabel* sotto = crea_testo(tq("sottotitolo").replace(QLatin1Char('\n'), QLatin1Char(' ')),
                             "sottotitolo", font_ruolo(Ruolo::testo, 12), this);
  sotto->setWordWrap(true);
  sinistra->addWidget(sotto);
  riga->addLayout(sinistra, 1);

  tasti_ = new QWidget(this);
  tasti_->setObjectName(QStringLiteral("tasti_hotkey"));
  riga_tasti_ = new QHBoxLayout(tasti_);
  riga_tasti_->setContentsMargins(0, dp(16), 0, 0);
  riga_tasti_->setSpacing(0);
  riga->addWidget(tasti_, 0, Qt::AlignTop);
  colonna->addLayout(riga);
  disegna_tasti_hotkey();
}

void PaginaHome::disegna_tasti_hotkey() {
  while (QLayoutItem* voce = riga_tasti_->takeAt(0)) {
    delete voce->widget();
    delete voce;
  }
  const std::string combo = f_.leggi ? f_.leggi("hotkey_dettatura") : std::string();
  const std::vector<std::string> etichette =
      etichette_tasti(combo.empty() ? std::string_view("shift+windows") : std::string_view(combo));
  for (std::size_t i = 0; i < etichette.size(); ++i) {
    if (i > 0) {
      QLabel* piu = crea_testo(QStringLiteral("+"), "piu",
                               font_ruolo(Ruolo::titoli, 13, QFont::Bold), tasti_);
      piu->setContentsMargins(dp(5), 0, dp(5), 0);
      riga_tasti_->addWidget(piu);
    }
    auto* tasto = new QFrame(tasti_);
    tasto->setProperty("ruolo", "tasto");
    tasto->setProperty("ultimo", i + 1 == etichette.size());
    auto* dentro = new QHBoxLayout(tasto);
    dentro->setContentsMargins(dp(12), dp(6), dp(12), dp(6));
    dentro->addWidget(
        crea_testo(q(etichette[i]), "", font_ruolo(Ruolo::titoli, 12, QFont::Bold), tasto));
    riga_tasti_->addWidget(tasto);
  }
  // Read as one phrase: "Hotkey: Shift + Win".
  QStringList nomi;
  for (const std::string& e : etichette) nomi << nome_accessibile(q(e));
  tasti_->setAccessibleName(tq("hotkey") + QStringLiteral(": ") + nomi.join(QStringLiteral(" + ")));
}

void PaginaHome::costruisci_selettori(QVBoxLayout* colonna) {
  Carta carta = crea_carta(this);
  auto* griglia = new QGridLayout();
  griglia->setHorizontalSpacing(dp(12));
  griglia->setVerticalSpacing(dp(4));
  carta.colonna->setContentsMargins(dp(16), dp(12), dp(16), dp(14));
  carta.colonna->addLayout(griglia);
  const MappeMenu& m = f_.mappe();
  struct Voce {
    const char* chiave;
    const char* etichetta;
    const Mappa* mappa;
    bool evidenziato;
  };
  const Voce voci[] = {
      {"lingua", "lingua_dett", &m.dett, false},
      {"modalita", "elaborazione", &m.modalita, true},
      {"stile", "stile", &m.stile, false},
      {"lingua_uscita", "scrivi_in", &m.uscita, false},
  };
  selettori_.reserve(std::size(voci));
  int colonna_griglia = 0;
  for (const Voce& v : voci) {
    QLabel* etichetta = crea_testo(tq(v.etichetta).toUpper(), "etichetta_selettore",
                                   font_ruolo(Ruolo::mono, 10, QFont::Bold), carta.cornice);
    etichetta->setProperty("evidenziato", v.evidenziato);
    griglia->addWidget(etichetta, 0, colonna_griglia);
    auto* cornice = new QFrame(carta.cornice);
    cornice->setProperty("ruolo", "selettore");
    cornice->setProperty("evidenziato", v.evidenziato);
    auto* riga = new QHBoxLayout(cornice);
    riga->setContentsMargins(dp(3), dp(3), dp(3), dp(3));
    riga->setSpacing(0);
    if (v.evidenziato) {
      QLabel* segno = crea_testo(QStringLiteral("✍"), "", font_ruolo(Ruolo::testo, 13), cornice);
      segno->setFixedWidth(dp(20));
      segno->setContentsMargins(dp(4), 0, 0, 0);
      riga->addWidget(segno);
    }
    QComboBox* menu = crea_menu(tq(v.etichetta), cornice);
    menu->setProperty("ruolo", "menu_selettore");
    menu->setMinimumHeight(dp(28));
    menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    menu->setMinimumContentsLength(6);
    for (const auto& [testo, codice] : *v.mappa) menu->addItem(q(testo));
    riga->addWidget(menu, 1);
    etichetta->setBuddy(menu);
    griglia->addWidget(cornice, 1, colonna_griglia);
    griglia->setColumnStretch(colonna_griglia, 1);
    ++colonna_griglia;
    selettori_.push_back({v.chiave, v.mappa, menu});
  }
  for (Selettore& s : selettori_) {
    connect(s.menu, &QComboBox::activated, this, [this, &s](int indice) { scelto(s, indice); });
  }
  auto* contenitore = new QHBoxLayout();
  contenitore->setContentsMargins(dp(LATO), 0, dp(LATO), 0);
  contenitore->addWidget(carta.cornice);
  colonna->addLayout(contenitore);
  sincronizza();
}

void PaginaHome::sincronizza() {
  for (Selettore& s : selettori_) {
    const std::string attuale = f_.leggi ? f_.leggi(s.chiave) : std::string();
    int riga = riga_di(*s.mappa, attuale);
    // A code no entry has: the first entry (automatic, neutral, original) or Corrected text.
    if (riga < 0) riga = s.chiave == "modalita" ? std::max(0, riga_di(*s.mappa, "pulizia")) : 0;
    QSignalBlocker zitto(s.menu);
    s.menu->setCurrentIndex(riga);
  }
  aggiorna_stato_stile();
  disegna_tasti_hotkey();
}

QComboBox* PaginaHome::selettore(std::string_view chiave) const {
  for (const Selettore& s : selettori_) {
    if (s.chiave == chiave) return s.menu;
  }
  return nullptr;
}

void PaginaHome::scelto(Selettore& s, int indice) {
  if (indice < 0 || indice >= static_cast<int>(s.mappa->size())) return;
  const auto& [testo, codice] = (*s.mappa)[static_cast<std::size_t>(indice)];
  if (f_.scegli) f_.scegli(s.chiave, codice);
  const char* etichetta = s.chiave == "lingua"          ? "lingua_dett"
                          : s.chiave == "modalita"      ? "elaborazione"
                          : s.chiave == "lingua_uscita" ? "scrivi_in"
                                                        : "stile";
  if (f_.log) f_.log(traduzioni::t(etichetta) + ": " + testo);
}

void PaginaHome::aggiorna_stato_stile() {
  QComboBox* stile = selettore("stile");
  if (!stile) return;
  const std::string modo = f_.leggi ? f_.leggi("modalita") : std::string();
  stile->setEnabled(f_.con_stile && f_.con_stile(modo.empty() ? "pulizia" : modo));
}

void PaginaHome::costruisci_sapevi(QVBoxLayout* colonna) {
  auto* carta = new QFrame(this);
  carta->setProperty("ruolo", "sapevi");
  carta_sapevi_ = carta;
  carta->installEventFilter(this);
  // Wherever the focus goes inside the card or leaves it, the rotation is decided again.
  connect(qApp, &QApplication::focusChanged, this, [this] { riarma_rotazione(); });
  auto* dentro = new QVBoxLayout(carta);
  dentro->setContentsMargins(dp(24), dp(18), dp(24), dp(18));
  dentro->setSpacing(0);
  kicker_sapevi_ =
      crea_testo(QString(), "kicker_scuro", font_ruolo(Ruolo::mono, 11, QFont::Bold), carta);
  dentro->addWidget(kicker_sapevi_);
  dentro->addSpacing(dp(4));
  titolo_sapevi_ =
      crea_testo(QString(), "titolo_scuro", font_ruolo(Ruolo::titoli, 21, QFont::Bold), carta);
  titolo_sapevi_->setWordWrap(true);
  dentro->addWidget(titolo_sapevi_);
  dentro->addSpacing(dp(3));
  testo_sapevi_ = crea_testo(QString(), "corpo_scuro", font_ruolo(Ruolo::testo, 12), carta);
  testo_sapevi_->setWordWrap(true);
  testo_sapevi_->setMaximumWidth(dp(640));
  dentro->addWidget(testo_sapevi_);
  dentro->addSpacing(dp(12));

  auto* bottoni = new QHBoxLayout();
  bottoni->setSpacing(dp(10));
  azione_ = crea_bottone(QString(), PRIMARIO, carta);
  azione_->setFont(font_ruolo(Ruolo::titoli, 12, QFont::Bold));
  azione_->setMinimumHeight(dp(34));
  connect(azione_, &QPushButton::clicked, this, [this] {
    if (!consigli_.empty()) esegui_azione(consigli_[indice_ % consigli_.size()]);
  });
  bottoni->addWidget(azione_);
  altro_ = crea_bottone(tq("sap_altra"), "altro", carta);
  altro_->setFont(font_ruolo(Ruolo::titoli, 12));
  altro_->setMinimumHeight(dp(34));
  connect(altro_, &QPushButton::clicked, this, [this] { scorri_consiglio(1); });
  bottoni->addWidget(altro_);
  bottoni->addStretch(1);
  riga_punti_ = new QHBoxLayout();
  riga_punti_->setSpacing(dp(2));
  bottoni->addLayout(riga_punti_);
  dentro->addLayout(bottoni);

  auto* contenitore = new QHBoxLayout();
  contenitore->setContentsMargins(dp(LATO), dp(12), dp(LATO), 0);
  contenitore->addWidget(carta);
  colonna->addLayout(contenitore);
}

void PaginaHome::imposta_consigli(std::vector<Consiglio> consigli) {
  consigli_ = std::move(consigli);
  indice_ = 0;
  for (QPushButton* p : punti_) delete p;
  punti_.clear();
  for (std::size_t i = 0; i < consigli_.size(); ++i) {
    QPushButton* punto = crea_bottone(QStringLiteral("○"), "punto", titolo_sapevi_->parentWidget());
    punto->setFont(font_ruolo(Ruolo::testo, 11));
    punto->setFixedSize(dp(22), dp(22));
    punto->setAccessibleName(
        tq("sap_punto")
            .replace(QStringLiteral("{n}"), QString::number(i + 1))
            .replace(QStringLiteral("{m}"), QString::number(consigli_.size())));
    connect(punto, &QPushButton::clicked, this, [this, i] {
      indice_ = i;
      mostra_consiglio();
    });
    riga_punti_->addWidget(punto);
    punti_.push_back(punto);
  }
  mostra_consiglio();
}

void PaginaHome::mostra_consiglio() {
  if (consigli_.empty()) return;
  indice_ %= consigli_.size();
  const Consiglio& c = consigli_[indice_];
  kicker_sapevi_->setText(q(c.kicker).toUpper());
  titolo_sapevi_->setText(q(c.titolo));
  testo_sapevi_->setText(q(c.testo));
  if (c.bottone.empty()) {
    azione_->hide();
  } else {
    rinomina(azione_, q(c.bottone) + QStringLiteral("  →"));
    azione_->show();
  }
  for (std::size_t i = 0; i < punti_.size(); ++i) {
    const bool acceso = i == indice_;
    punti_[i]->setText(acceso ? QStringLiteral("●") : QStringLiteral("○"));
    punti_[i]->setProperty("acceso", acceso);
    punti_[i]->setAccessibleDescription(acceso ? tq("sap_punto_attuale") : QString());
    ristila(punti_[i]);
  }
  // Every interaction restarts the seven seconds.
  rotazione_.stop();
  riarma_rotazione();
}

bool PaginaHome::consiglio_tenuto() const {
  return puntatore_sul_consiglio_ || carta_sapevi_->isAncestorOf(QApplication::focusWidget());
}

void PaginaHome::riarma_rotazione() {
  if (consiglio_tenuto()) {
    rotazione_.stop();
  } else if (!rotazione_.isActive()) {
    rotazione_.start();
  }
}

void PaginaHome::showEvent(QShowEvent* evento) {
  Pagina::showEvent(evento);
  riarma_rotazione();
}

bool PaginaHome::eventFilter(QObject* oggetto, QEvent* evento) {
  if (oggetto == carta_sapevi_ &&
      (evento->type() == QEvent::Enter || evento->type() == QEvent::Leave)) {
    puntatore_sul_consiglio_ = evento->type() == QEvent::Enter;
    riarma_rotazione();
  }
  return Pagina::eventFilter(oggetto, evento);
}

void PaginaHome::scorri_consiglio(int passo) {
  if (consigli_.empty()) return;
  const auto n = static_cast<long>(consigli_.size());
  indice_ = static_cast<std::size_t>(((static_cast<long>(indice_) + passo) % n + n) % n);
  mostra_consiglio();
}

void PaginaHome::esegui_azione(const Consiglio& c) {
  if (c.azione == "account") {
    if (f_.apri_account) f_.apri_account();
    return;
  }
  if (c.azione == "link") {
    if (f_.apri_link) f_.apri_link(c.dato);
    return;
  }
  // As if the user had chosen each option on its selector; a mode or style the catalogue in use
  // does not have is left alone.
  for (const auto& [chiave, codice] : c.opzioni) {
    for (Selettore& s : selettori_) {
      if (s.chiave != chiave) continue;
      const int riga = riga_di(*s.mappa, codice);
      if (riga < 0) continue;
      {
        QSignalBlocker zitto(s.menu);
        s.menu->setCurrentIndex(riga);
      }
      scelto(s, riga);
    }
  }
}

void PaginaHome::costruisci_contatori(QVBoxLayout* colonna) {
  auto* riga = new QHBoxLayout();
  riga->setContentsMargins(dp(LATO), dp(12), dp(LATO), 0);
  riga->setSpacing(dp(12));
  const std::pair<const char*, const char*> voci[] = {{"parole", "num_parole_totali"},
                                                      {"risparmio", "dash_risparmio"},
                                                      {"velocita", "dash_velocita"},
                                                      {"dettature", "num_dettature"}};
  for (const auto& [chiave, nome] : voci) {
    Carta carta = crea_carta(this);
    carta.colonna->setContentsMargins(dp(16), dp(12), dp(16), dp(12));
    carta.colonna->setSpacing(dp(2));
    QLabel* valore = crea_testo(QStringLiteral("—"), "valore",
                                font_ruolo(Ruolo::titoli, 22, QFont::Bold), carta.cornice);
    QLabel* etichetta = crea_testo(tq(nome), "nota", font_ruolo(Ruolo::testo, 11), carta.cornice);
    QLabel* sotto = crea_testo(QString(), "sotto", font_ruolo(Ruolo::mono, 10), carta.cornice);
    sotto->setWordWrap(true);
    carta.colonna->addWidget(valore);
    carta.colonna->addWidget(etichetta);
    carta.colonna->addWidget(sotto);
    carta.colonna->addStretch(1);
    valore->setAccessibleDescription(tq(nome));
    riga->addWidget(carta.cornice, 1);
    contatori_.push_back({chiave, valore, sotto});
  }
  colonna->addLayout(riga);
}

QLabel* PaginaHome::valore(std::string_view contatore) const {
  for (const Contatore& c : contatori_) {
    if (c.chiave == contatore) return c.valore;
  }
  return nullptr;
}

void PaginaHome::disegna_vetrina(const ContenutoHome& contenuto) {
  if (contenuto.nome && !contenuto.nome->empty()) {
    saluto_->setText(tq("home_bentornato") + QStringLiteral(", ") + q(*contenuto.nome));
  }
  imposta_consigli(consigli_da_contenuto(contenuto));
  aggiorna_numeri(contenuto);
}

void PaginaHome::aggiorna_numeri(const ContenutoHome& contenuto) {
  const Contatori c = calcola_contatori(contenuto.parole_totali, contenuto.secondi_totali,
                                        f_.dettature ? f_.dettature() : 0);
  const std::pair<const char*, std::pair<const std::string*, const char*>> valori[] = {
      {"parole", {&c.parole, "dash_sub_parole"}},
      {"risparmio", {&c.risparmio, "dash_sub_risparmio"}},
      {"velocita", {&c.velocita, "dash_sub_velocita"}},
      {"dettature", {&c.dettature, "dash_sub_dettature"}},
  };
  for (const auto& [chiave, v] : valori) {
    for (Contatore& k : contatori_) {
      if (k.chiave != chiave) continue;
      k.valore->setText(q(*v.first));
      k.sotto->setText(tq(v.second));
    }
  }
}

}  // namespace vocara::gui
