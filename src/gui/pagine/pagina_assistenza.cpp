#include "gui/pagine/pagina_assistenza.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/utf8.h"
#include "gui/font.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/testi.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {

const QString FOGLIO = QStringLiteral(R"(
QFrame[ruolo="carta"] {
  background: @SFONDO_CARTA; border: 1px solid @BORDO_CARTA; border-radius: #14#;
}
QLabel[ruolo="grigio"] { color: @TESTO_GRIGIO; }
QPlainTextEdit#casella {
  background: @SFONDO_LOG; color: @TESTO_CHIARO; border: 1px solid @BORDO_INPUT;
  border-radius: #10#; padding: #4#;
  selection-background-color: @ACCENTO_PIENO; selection-color: #ffffff;
}
QPushButton#microfono {
  background: @ACCENTO_PIENO; color: #ffffff; border: none; border-radius: #24#;
}
QPushButton#microfono:hover { background: @ACCENTO_PIENO_HOVER; }
QPushButton#microfono[registrando="true"] { background: @ROSSO_REC; }
QPushButton#microfono:focus { border: 2px solid @TESTO_CHIARO; }
QPushButton[ruolo="chip"] {
  background: transparent; color: @TESTO_GRIGIO; border: 1px solid @BORDO_INPUT;
  border-radius: #15#;
}
QPushButton[ruolo="chip"]:hover { background: @CAMPO_HOVER; color: @TESTO_CHIARO; }
QPushButton[ruolo="chip"][scelto="true"] { background: @ACCENTO_PIENO; color: #ffffff; border: none; }
QPushButton[ruolo="chip"][scelto="true"]:hover { background: @ACCENTO_PIENO_HOVER; }
QPushButton[ruolo="chip"]:disabled { color: @BORDO_DEFINITO; border: 1px solid @BORDO_CARTA; }
QCheckBox#allega { color: @TESTO_GRIGIO; spacing: #8#; }
QCheckBox#allega::indicator {
  width: #18#; height: #18#; border-radius: #5#; border: 1px solid @BORDO_DEFINITO;
  background: @SFONDO_LOG;
}
QCheckBox#allega::indicator:checked { background: @ACCENTO; border: 1px solid @ACCENTO; }
QLineEdit[ruolo="campo"] {
  background: @SFONDO_LOG; color: @TESTO_CHIARO; border: 1px solid @BORDO_INPUT;
  border-radius: #10#; padding: 0 #10#;
  selection-background-color: @ACCENTO_PIENO; selection-color: #ffffff;
}
QLineEdit[ruolo="campo"]:focus, QPlainTextEdit#casella:focus { border: 1px solid @ACCENTO; }
QPushButton[ruolo="primario"] {
  background: @ACCENTO_PIENO; color: #ffffff; border: none; border-radius: #17#; padding: 0 #12#;
}
QPushButton[ruolo="primario"]:hover { background: @ACCENTO_PIENO_HOVER; }
QPushButton[ruolo="primario"]:disabled { background: @BORDO_DEFINITO; }
QPushButton#rispondi { border-radius: #16#; }
QLabel#esito_invio { color: @TESTO_GRIGIO; }
QLabel#esito_invio[stato="errore"] { color: @ROSSO_REC; }
QLabel#esito_invio[stato="ok"] { color: @ACCENTO_SCURO; }
QFrame#scheda { background: @SFONDO_CAMPO; border: none; border-radius: #12#; }
QLabel[ruolo="valore_scheda"] { color: @ACCENTO_SCURO; }
QPushButton#chiudi_scheda {
  background: transparent; color: @TESTO_GRIGIO; border: none; border-radius: #12#;
}
QPushButton#chiudi_scheda:hover { background: @CAMPO_HOVER; }
QFrame[ruolo="ticket"] {
  background: transparent; border: 1px solid @BORDO_CARTA; border-radius: #10#;
}
QFrame[ruolo="ticket"][aperto="true"] { background: @SFONDO_CAMPO; }
QLabel[ruolo="badge"] { background: @SFONDO_CAMPO; color: @TESTO_GRIGIO; border-radius: #11#; }
QLabel[ruolo="badge"][attesa="true"] { background: @ACCENTO_TENUE; color: @ACCENTO_SCURO; }
QFrame[ruolo="bolla"] { background: @SFONDO_CARTA; border: none; border-radius: #10#; }
QFrame[ruolo="bolla"][da_noi="true"] { background: @ACCENTO_TENUE; }
)");

constexpr int LARGHEZZA_TESTO = 560;
constexpr int LATO_MICROFONO = 48;
constexpr int LATO_FACCIA = 22;

// The microphone button's face, white: a microphone, or the stop square while recording. Drawn
// rather than written, since many desktops have no font with the microphone's emoji.
QIcon faccia_microfono(bool registrando) {
  const int lato = dp(LATO_FACCIA);
  constexpr qreal DENSITA = 2.0;
  QPixmap tela(QSize(lato, lato) * DENSITA);
  tela.setDevicePixelRatio(DENSITA);
  tela.fill(Qt::transparent);
  QPainter p(&tela);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(lato / 22.0, lato / 22.0);  // drawn on a 22-unit square
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  if (registrando) {
    p.drawRoundedRect(QRectF(6.5, 6.5, 9, 9), 1.5, 1.5);
    return QIcon(tela);
  }
  p.drawRoundedRect(QRectF(7.5, 2, 7, 11.5), 3.5, 3.5);
  QPen tratto(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap);
  p.setPen(tratto);
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(4.5, 4.5, 13, 12), 180 * 16, 180 * 16);
  p.drawLine(QPointF(11, 16.5), QPointF(11, 19.5));
  p.drawLine(QPointF(7.5, 19.5), QPointF(14.5, 19.5));
  return QIcon(tela);
}

QLabel* testo(const QString& s, Ruolo ruolo, double dimensione, QWidget* genitore,
              QFont::Weight peso = QFont::Normal) {
  auto* l = new QLabel(s, genitore);
  l->setFont(font_ruolo(ruolo, dimensione, peso));
  return l;
}

QLabel* grigio(const QString& s, double dimensione, QWidget* genitore) {
  QLabel* l = testo(s, Ruolo::testo, dimensione, genitore);
  l->setProperty("ruolo", "grigio");
  l->setWordWrap(true);
  return l;
}

QFrame* carta(QWidget* genitore) {
  auto* c = new QFrame(genitore);
  c->setProperty("ruolo", "carta");
  return c;
}

QString numero_ticket(const config::Json& numero) {
  if (numero.is_string()) return q(numero.get<std::string>());
  if (numero.is_number()) return q(numero.dump());
  return QString();
}

}  // namespace

void RigaCliccabile::mouseReleaseEvent(QMouseEvent* evento) {
  if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint())) {
    emit cliccata();
  }
  QFrame::mouseReleaseEvent(evento);
}

PaginaAssistenza::PaginaAssistenza(QWidget* genitore, FunzioniAssistenza funzioni)
    : Pagina(genitore), funzioni_(std::move(funzioni)) {
  applica_foglio(this, FOGLIO);
  QVBoxLayout* colonna = colonna_scorrevole();
  auto* interno = colonna->parentWidget();
  const int lato = dp(26);

  auto* kicker = new QLabel(tq("nav_assistenza").toUpper(), interno);
  kicker->setProperty("ruolo", "kicker");
  kicker->setFont(font_ruolo(Ruolo::mono, 11, QFont::Bold));
  kicker->setContentsMargins(lato, dp(20), lato, 0);
  colonna->addWidget(kicker);
  auto* titolo = new QLabel(tq("assist_titolo"), interno);
  titolo->setProperty("ruolo", "titolo");
  titolo->setFont(font_ruolo(Ruolo::titoli, 25, QFont::Bold));
  titolo->setContentsMargins(lato, dp(1), lato, 0);
  colonna->addWidget(titolo);
  colonna->addSpacing(dp(12));

  auto* fascia_dimmi = new QHBoxLayout();
  fascia_dimmi->setContentsMargins(lato, 0, lato, dp(12));
  fascia_dimmi->addWidget(costruisci_carta_dimmi());
  colonna->addLayout(fascia_dimmi);
  auto* fascia_richieste = new QHBoxLayout();
  fascia_richieste->setContentsMargins(lato, 0, lato, dp(20));
  fascia_richieste->addWidget(costruisci_carta_richieste());
  colonna->addLayout(fascia_richieste);
  colonna->addStretch(1);
  carica_richieste();
}

QFrame* PaginaAssistenza::costruisci_carta_dimmi() {
  QFrame* c = carta(this);
  c->setObjectName(QStringLiteral("carta_dimmi"));
  auto* colonna = new QVBoxLayout(c);
  colonna->setContentsMargins(dp(16), dp(14), dp(16), dp(16));
  colonna->setSpacing(0);

  titolo_modulo_ = testo(tq("assist_dimmi"), Ruolo::titoli, 17, c, QFont::Bold);
  titolo_modulo_->setObjectName(QStringLiteral("titolo_modulo"));
  colonna->addWidget(titolo_modulo_);
  colonna->addSpacing(dp(2));
  QLabel* intro = grigio(tq("assist_dimmi_intro"), 12, c);
  intro->setMaximumWidth(dp(LARGHEZZA_TESTO));
  colonna->addWidget(intro);
  colonna->addSpacing(dp(8));

  scheda_ = costruisci_scheda();
  scheda_->hide();
  colonna->addWidget(scheda_);

  colonna->addSpacing(dp(8));
  auto* riga_messaggio = new QHBoxLayout();
  riga_messaggio->setSpacing(dp(10));
  casella_ = new QPlainTextEdit(c);
  casella_->setObjectName(QStringLiteral("casella"));
  casella_->setFont(font_ruolo(Ruolo::testo, 13));
  casella_->setFixedHeight(dp(118));
  casella_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  casella_->setPlaceholderText(tq("assist_dimmi_hint"));
  // A placeholder is no name: a screen reader announces the box by this.
  casella_->setAccessibleName(tq("assist_dimmi"));
  // A form: Tab moves on to the next field rather than writing a tab.
  casella_->setTabChangesFocus(true);
  casella_->installEventFilter(this);
  riga_messaggio->addWidget(casella_, 1);
  microfono_ = new QPushButton(c);
  microfono_->setObjectName(QStringLiteral("microfono"));
  microfono_->setProperty("registrando", false);
  microfono_->setIcon(faccia_microfono(false));
  microfono_->setIconSize(QSize(dp(LATO_FACCIA), dp(LATO_FACCIA)));
  microfono_->setFixedSize(dp(LATO_MICROFONO), dp(LATO_MICROFONO));
  microfono_->setCursor(Qt::PointingHandCursor);
  // Tab reaches it, a click does not take the focus: the dictation goes to the message box, which
  // a press gives the focus back to before it starts.
  microfono_->setFocusPolicy(Qt::TabFocus);
  microfono_->setAccessibleName(tq("detta_avvia"));
  connect(microfono_, &QPushButton::clicked, this, &PaginaAssistenza::detta_nella_casella);
  riga_messaggio->addWidget(microfono_, 0, Qt::AlignTop);
  colonna->addLayout(riga_messaggio);

  colonna->addSpacing(dp(8));
  auto* riga_chip = new QHBoxLayout();
  riga_chip->setSpacing(dp(8));
  for (const Categoria& cat : CATEGORIE) {
    auto* b = new QPushButton(tq(cat.chip), c);
    b->setProperty("ruolo", "chip");
    b->setObjectName(q(cat.codice));
    b->setFont(font_ruolo(Ruolo::testo, 12));
    b->setMinimumSize(dp(110), dp(30));
    b->setMaximumHeight(dp(30));
    b->setCursor(Qt::PointingHandCursor);
    const std::string codice(cat.codice);
    connect(b, &QPushButton::clicked, this, [this, codice] { scegli_categoria(codice); });
    riga_chip->addWidget(b);
    chip_.emplace_back(codice, b);
  }
  riga_chip->addStretch(1);
  colonna->addLayout(riga_chip);

  colonna->addSpacing(dp(8));
  allega_ = new QCheckBox(tq("assist_allega"), c);
  allega_->setObjectName(QStringLiteral("allega"));
  allega_->setFont(font_ruolo(Ruolo::testo, 12));
  colonna->addWidget(allega_);

  colonna->addSpacing(dp(8));
  email_ = new QLineEdit(c);
  email_->setObjectName(QStringLiteral("email_assistenza"));
  email_->setProperty("ruolo", "campo");
  email_->setPlaceholderText(tq("assist_email"));
  email_->setAccessibleName(tq("assist_email"));
  email_->setFont(font_ruolo(Ruolo::testo, 13));
  email_->setFixedHeight(dp(34));
  if (funzioni_.email_account) email_->setText(q(funzioni_.email_account()));
  colonna->addWidget(email_);

  colonna->addSpacing(dp(14));
  auto* riga_invio = new QHBoxLayout();
  riga_invio->setSpacing(dp(12));
  invia_ = new QPushButton(tq("assist_invia"), c);
  invia_->setObjectName(QStringLiteral("invia"));
  invia_->setProperty("ruolo", "primario");
  invia_->setFont(font_ruolo(Ruolo::titoli, 12, QFont::Bold));
  invia_->setMinimumWidth(dp(130));
  invia_->setFixedHeight(dp(34));
  invia_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  invia_->setCursor(Qt::PointingHandCursor);
  connect(invia_, &QPushButton::clicked, this, &PaginaAssistenza::invia);
  riga_invio->addWidget(invia_, 0, Qt::AlignVCenter);
  esito_ = testo(QString(), Ruolo::testo, 12, c);
  esito_->setObjectName(QStringLiteral("esito_invio"));
  esito_->setWordWrap(true);
  esito_->setMaximumWidth(dp(380));
  // The line takes the row up to its 380 px, so that a sentence wraps there and not at the
  // narrower width a word-wrapped label asks for; the rest of the row stays empty.
  riga_invio->addWidget(esito_, 1, Qt::AlignVCenter);
  riga_invio->addStretch();
  colonna->addLayout(riga_invio);

  scegli_categoria(std::string(CATEGORIA_PROBLEMA));
  return c;
}

QFrame* PaginaAssistenza::costruisci_scheda() {
  auto* s = new QFrame(this);
  s->setObjectName(QStringLiteral("scheda"));
  auto* colonna = new QVBoxLayout(s);
  colonna->setContentsMargins(dp(12), dp(10), dp(12), dp(6));
  colonna->setSpacing(dp(4));
  auto* testa = new QHBoxLayout();
  auto* titolo = testo(tq("assist_scheda"), Ruolo::mono, 10, s, QFont::Bold);
  titolo->setProperty("ruolo", "grigio");
  testa->addWidget(titolo);
  testa->addStretch(1);
  auto* chiudi = new QPushButton(QStringLiteral("✕"), s);
  chiudi->setObjectName(QStringLiteral("chiudi_scheda"));
  chiudi->setFixedSize(dp(24), dp(24));
  chiudi->setCursor(Qt::PointingHandCursor);
  connect(chiudi, &QPushButton::clicked, this, &PaginaAssistenza::togli_scheda_segnalazione);
  testa->addWidget(chiudi);
  colonna->addLayout(testa);
  const auto riga = [&](const char* chiave, const QString& valore) {
    auto* r = new QHBoxLayout();
    r->addWidget(testo(tq(chiave), Ruolo::testo, 12, s));
    r->addStretch(1);
    auto* v = testo(valore, Ruolo::testo, 12, s, QFont::Bold);
    v->setProperty("ruolo", "valore_scheda");
    r->addWidget(v);
    colonna->addLayout(r);
    return v;
  };
  riga("assist_scheda_testi", tq("assist_scheda_si"));
  riassunto_scheda_ = riga("assist_scheda_opzioni", QString());
  riga("assist_scheda_tecnici", tq("assist_scheda_si"));
  return s;
}

QFrame* PaginaAssistenza::costruisci_carta_richieste() {
  QFrame* c = carta(this);
  c->setObjectName(QStringLiteral("carta_richieste"));
  auto* colonna = new QVBoxLayout(c);
  colonna->setContentsMargins(dp(16), dp(14), dp(16), dp(14));
  colonna->setSpacing(0);
  colonna->addWidget(testo(tq("assist_mie"), Ruolo::titoli, 17, c, QFont::Bold));
  colonna->addSpacing(dp(6));
  elenco_ = new QWidget(c);
  elenco_->setObjectName(QStringLiteral("elenco_richieste"));
  colonna_elenco_ = new QVBoxLayout(elenco_);
  colonna_elenco_->setContentsMargins(0, 0, 0, 0);
  // Notes and ticket rows alike keep 6 px below them.
  colonna_elenco_->setSpacing(dp(6));
  colonna->addWidget(elenco_);
  return c;
}

bool PaginaAssistenza::eventFilter(QObject* oggetto, QEvent* evento) {
  // Blanks alone are no message: the hint comes back.
  if (oggetto == casella_ && evento->type() == QEvent::FocusOut &&
      utf8::senza_spazi_ai_lati(casella_->toPlainText().toStdString()).empty()) {
    casella_->clear();
  }
  return Pagina::eventFilter(oggetto, evento);
}

QPushButton* PaginaAssistenza::chip(std::string_view categoria) const {
  for (const auto& [codice, b] : chip_) {
    if (codice == categoria) return b;
  }
  return nullptr;
}

void PaginaAssistenza::scegli_categoria(const std::string& categoria) {
  // A reported dictation is a problem report.
  if (voce_segnalata_ && categoria != CATEGORIA_PROBLEMA) return;
  categoria_ = categoria;
  for (const auto& [codice, b] : chip_) ristila(b, "scelto", codice == categoria);
  // The tick is kept while hidden, but only counts for a problem.
  allega_->setVisible(categoria == CATEGORIA_PROBLEMA);
}

void PaginaAssistenza::detta_nella_casella() {
  casella_->setFocus();
  if (funzioni_.commuta_dettatura) funzioni_.commuta_dettatura();
}

void PaginaAssistenza::aggiorna_microfono(bool registrazione_attiva) {
  if (registrazione_attiva == microfono_attivo_) return;
  microfono_attivo_ = registrazione_attiva;
  microfono_->setIcon(faccia_microfono(registrazione_attiva));
  microfono_->setAccessibleName(tq(registrazione_attiva ? "detta_stop" : "detta_avvia"));
  ristila(microfono_, "registrando", registrazione_attiva);
}

void PaginaAssistenza::segnala_dettatura(const storia::Voce& voce) {
  voce_segnalata_ = voce;
  titolo_modulo_->setText(tq("assist_segnala_titolo"));
  riassunto_scheda_->setText(q(riassunto_opzioni(voce)));
  scheda_->show();
  scegli_categoria(std::string(CATEGORIA_PROBLEMA));
  for (const auto& [codice, b] : chip_) b->setEnabled(codice == CATEGORIA_PROBLEMA);
  // Whatever was typed gives way to the report's own question.
  casella_->clear();
  casella_->setPlaceholderText(tq("assist_segnala_hint"));
  mostra_esito(QString(), "");
}

void PaginaAssistenza::togli_scheda_segnalazione() {
  voce_segnalata_.reset();
  scheda_->hide();
  titolo_modulo_->setText(tq("assist_dimmi"));
  for (const auto& [codice, b] : chip_) b->setEnabled(true);
  casella_->setPlaceholderText(tq("assist_dimmi_hint"));
}

void PaginaAssistenza::mostra_esito(const QString& testo, const char* stato) {
  esito_->setText(testo);
  ristila(esito_, "stato", QString::fromLatin1(stato));
}

void PaginaAssistenza::invia() {
  const std::string email = utf8::senza_spazi_ai_lati(email_->text().toStdString());
  const std::string messaggio = utf8::senza_spazi_ai_lati(casella_->toPlainText().toStdString());
  if (!email_valida(email) || !messaggio_sufficiente(messaggio)) {
    mostra_esito(tq("assist_corto"), "errore");
    return;
  }
  const bool con_registro = categoria_ == CATEGORIA_PROBLEMA && allega_->isChecked();
  RichiestaTicket richiesta;
  richiesta.email = email;
  richiesta.messaggio = testo_ticket(
      messaggio, con_registro,
      con_registro && funzioni_.righe_log ? funzioni_.righe_log() : std::deque<std::string>());
  richiesta.categoria = categoria_;
  if (voce_segnalata_) richiesta.dettatura = record_dettatura(*voce_segnalata_);
  invia_->setEnabled(false);
  invia_->setText(tq("assist_invio"));
  mostra_esito(QString(), "");
  if (funzioni_.invia) funzioni_.invia(std::move(richiesta));
}

void PaginaAssistenza::fine_invio(const config::Json& esito) {
  invia_->setEnabled(true);
  invia_->setText(tq("assist_invia"));
  const bool ok = esito.is_object() && esito.contains("ok") && esito["ok"].is_boolean() &&
                  esito["ok"].get<bool>();
  if (!ok) {
    // The message, the category and the address stay for another try.
    mostra_esito(tq("assist_errore"), "errore");
    std::string errore;
    if (esito.is_object() && esito.contains("errore")) {
      errore =
          esito["errore"].is_string() ? esito["errore"].get<std::string>() : esito["errore"].dump();
    } else {
      errore = "risposta del servizio senza esito: " + esito.dump();
    }
    if (funzioni_.log) funzioni_.log("[ASSISTENZA] Invio non riuscito: " + errore);
    return;
  }
  const QString numero = numero_ticket(esito.value("numero", config::Json()));
  allega_->setChecked(false);
  togli_scheda_segnalazione();
  casella_->clear();
  mostra_esito(q(traduzioni::riempi(traduzioni::t("assist_ok"), "n", numero.toStdString())), "ok");
  if (funzioni_.log) funzioni_.log("[ASSISTENZA] Richiesta #" + numero.toStdString() + " inviata.");
  carica_richieste();
}

void PaginaAssistenza::svuota_elenco() {
  while (QLayoutItem* voce = colonna_elenco_->takeAt(0)) {
    if (QWidget* w = voce->widget()) w->deleteLater();
    delete voce;
  }
}

void PaginaAssistenza::nota(const QString& s) {
  QLabel* l = grigio(s, 12, elenco_);
  l->setObjectName(QStringLiteral("nota_elenco"));
  l->setMaximumWidth(dp(LARGHEZZA_TESTO));
  colonna_elenco_->addWidget(l);
}

void PaginaAssistenza::carica_richieste() {
  svuota_elenco();
  if (!funzioni_.connesso || !funzioni_.connesso()) {
    nota(tq("assist_accedi_per_vedere"));
    return;
  }
  nota(QStringLiteral("…"));
  if (funzioni_.carica_richieste) funzioni_.carica_richieste();
}

void PaginaAssistenza::disegna_richieste(const config::Json& lista) {
  if (!funzioni_.connesso || !funzioni_.connesso()) {
    svuota_elenco();
    nota(tq("assist_accedi_per_vedere"));
    return;
  }
  ticket_caricati_ = leggi_ticket(lista);
  disegna_elenco();
}

void PaginaAssistenza::disegna_elenco() {
  svuota_elenco();
  if (ticket_caricati_.empty()) {
    nota(tq("assist_nessuna"));
    return;
  }
  for (const Ticket& t : ticket_caricati_) colonna_elenco_->addWidget(riga_richiesta(t));
}

QFrame* PaginaAssistenza::riga_richiesta(const Ticket& ticket) {
  const bool aperto = numero_aperto_ == ticket.numero;
  auto* riga = new QFrame(elenco_);
  riga->setProperty("ruolo", "ticket");
  riga->setProperty("aperto", aperto);
  riga->setObjectName(QStringLiteral("ticket_%1").arg(ticket.numero));
  auto* colonna = new QVBoxLayout(riga);
  colonna->setContentsMargins(0, 0, 0, 0);
  colonna->setSpacing(0);

  auto* testa = new RigaCliccabile(riga);
  testa->setObjectName(QStringLiteral("testa_ticket"));
  testa->setCursor(Qt::PointingHandCursor);
  auto* linea = new QHBoxLayout(testa);
  linea->setContentsMargins(dp(10), dp(8), dp(10), dp(8));
  linea->setSpacing(dp(8));
  QLabel* titolo = testo(QStringLiteral("#%1 · ").arg(ticket.numero) + q(ticket.oggetto),
                         Ruolo::testo, 13, testa);
  titolo->setObjectName(QStringLiteral("titolo_ticket"));
  linea->addWidget(titolo, 1);
  const bool attesa = ticket.stato == "attesa_utente";
  QLabel* badge =
      testo(QStringLiteral("  ") + tq(chiave_stato(ticket.stato)) + QStringLiteral("  "),
            Ruolo::testo, 11, testa, attesa ? QFont::Bold : QFont::Normal);
  badge->setObjectName(QStringLiteral("stato_ticket"));
  badge->setProperty("ruolo", "badge");
  badge->setProperty("attesa", attesa);
  badge->setFixedHeight(dp(22));
  linea->addWidget(badge, 0, Qt::AlignVCenter);
  const long long numero = ticket.numero;
  connect(testa, &RigaCliccabile::cliccata, this, [this, numero] { apri_richiesta(numero); });
  colonna->addWidget(testa);

  if (aperto) {
    auto* conversazione = new QVBoxLayout();
    conversazione->setContentsMargins(dp(10), 0, dp(10), dp(10));
    conversazione->setSpacing(dp(6));
    for (const MessaggioTicket& m : ticket.messaggi) {
      auto* bolla = new QFrame(riga);
      bolla->setProperty("ruolo", "bolla");
      bolla->setProperty("da_noi", m.da_assistenza);
      auto* b = new QVBoxLayout(bolla);
      b->setContentsMargins(dp(12), dp(8), dp(12), dp(8));
      b->setSpacing(dp(2));
      QLabel* chi = testo(tq(m.da_assistenza ? "assist_da_noi" : "assist_da_te") +
                              QStringLiteral("  ·  ") + q(quando_leggibile(m.quando)),
                          Ruolo::mono, 10, bolla);
      chi->setProperty("ruolo", "grigio");
      b->addWidget(chi);
      QLabel* corpo = testo(q(m.testo), Ruolo::testo, 12, bolla);
      corpo->setWordWrap(true);
      corpo->setMaximumWidth(dp(500));
      corpo->setTextInteractionFlags(Qt::TextSelectableByMouse);
      b->addWidget(corpo);
      conversazione->addWidget(bolla);
    }
    auto* risposta = new QHBoxLayout();
    risposta->setSpacing(dp(8));
    auto* campo = new QLineEdit(riga);
    campo->setObjectName(QStringLiteral("campo_risposta"));
    campo->setProperty("ruolo", "campo");
    campo->setFont(font_ruolo(Ruolo::testo, 12));
    campo->setFixedHeight(dp(32));
    campo->setAccessibleName(tq("assist_rispondi"));
    risposta->addWidget(campo, 1);
    auto* bottone = new QPushButton(tq("assist_rispondi"), riga);
    bottone->setObjectName(QStringLiteral("rispondi"));
    bottone->setProperty("ruolo", "primario");
    bottone->setFont(font_ruolo(Ruolo::titoli, 12));
    bottone->setMinimumWidth(dp(110));
    bottone->setFixedHeight(dp(32));
    bottone->setCursor(Qt::PointingHandCursor);
    connect(bottone, &QPushButton::clicked, this,
            [this, numero, campo] { rispondi(numero, campo); });
    connect(campo, &QLineEdit::returnPressed, this,
            [this, numero, campo] { rispondi(numero, campo); });
    risposta->addWidget(bottone);
    conversazione->addLayout(risposta);
    colonna->addLayout(conversazione);
  }
  return riga;
}

void PaginaAssistenza::apri_richiesta(long long numero) {
  numero_aperto_ = numero_aperto_ == numero ? std::nullopt : std::optional<long long>(numero);
  disegna_elenco();
}

void PaginaAssistenza::rispondi(long long numero, QLineEdit* campo) {
  const std::string testo_risposta = utf8::senza_spazi_ai_lati(campo->text().toStdString());
  if (testo_risposta.empty()) return;
  campo->clear();
  if (funzioni_.rispondi) funzioni_.rispondi(numero, testo_risposta);
}

void PaginaAssistenza::fine_risposta(const std::string& errore) {
  if (!errore.empty()) {
    if (funzioni_.toast) funzioni_.toast("⚠ " + traduzioni::t("assist_errore"));
    if (funzioni_.log) funzioni_.log("[ASSISTENZA] Risposta non inviata: " + errore);
    return;
  }
  if (funzioni_.toast) funzioni_.toast(traduzioni::t("assist_risposto"));
  carica_richieste();
}

}  // namespace vocara::gui
