#include "gui/finestra_account.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/utf8.h"
#include "gui/font.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/testi.h"

namespace vocara::gui {

namespace {

const QString FOGLIO = QStringLiteral(R"(
QDialog[ruolo="servizio"] { background: @SFONDO_FINESTRA; }
QLabel { color: @TESTO_CHIARO; background: transparent; }
QLabel#intro_pannello, QLabel#domanda_piede, QLabel#oppure { color: @TESTO_GRIGIO; }
QLineEdit[ruolo="campo"] {
  background: @SFONDO_CARTA; color: @TESTO_CHIARO; border: 1px solid @BORDO_INPUT;
  border-radius: #10#; padding: 0 #12#; lineedit-password-character: 8226;
  selection-background-color: @ACCENTO_PIENO; selection-color: #ffffff;
}
QLineEdit[ruolo="campo"]:focus { border: 1px solid @ACCENTO; }
QPushButton#bottone_pw_dimenticata {
  background: transparent; color: @TESTO_GRIGIO; border: none; padding: 0;
}
QPushButton#bottone_pw_dimenticata:hover { color: @TESTO_CHIARO; }
QLabel#riga_esito { color: #e05d5d; }
QLabel#riga_esito[attesa="true"] { color: @TESTO_GRIGIO; }
QPushButton#bottone_principale {
  background: @ACCENTO_PIENO; color: #ffffff; border: none; border-radius: #10#;
}
QPushButton#bottone_principale:hover { background: @ACCENTO_PIENO_HOVER; }
QFrame[ruolo="divisore"] { background: @BORDO_CARTA; border: none; }
QPushButton#bottone_google {
  background: @SFONDO_CARTA; color: @TESTO_CHIARO; border: 1px solid @BORDO_DEFINITO;
  border-radius: #10#;
}
QPushButton#bottone_google:hover { background: @CAMPO_HOVER; }
QPushButton#bottone_cambio { background: transparent; color: @ACCENTO_SCURO; border: none; padding: 0; }
QPushButton#bottone_esci {
  background: transparent; color: @TESTO_CHIARO; border: 1px solid @BORDO_CARTA; border-radius: #10#;
}
QPushButton#bottone_esci:hover { background: @CAMPO_HOVER; }
)");

QLabel* etichetta(const QString& testo, const char* nome, QFont font, QWidget* genitore) {
  auto* l = new QLabel(testo, genitore);
  l->setObjectName(QLatin1String(nome));
  l->setFont(font);
  return l;
}

QLineEdit* campo(const QString& segnaposto, const char* nome, QWidget* genitore) {
  auto* c = new QLineEdit(genitore);
  c->setObjectName(QLatin1String(nome));
  c->setProperty("ruolo", "campo");
  c->setPlaceholderText(segnaposto);
  // What a screen reader announces: the placeholder disappears once something is typed.
  c->setAccessibleName(segnaposto);
  c->setFont(font_ruolo(Ruolo::ui, 13));
  c->setFixedHeight(dp(40));
  return c;
}

QPushButton* link(const QString& testo, const char* nome, QFont font, QWidget* genitore) {
  auto* b = new QPushButton(testo, genitore);
  b->setObjectName(QLatin1String(nome));
  b->setFont(font);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setFixedHeight(dp(22));
  return b;
}

QFrame* linea(QWidget* genitore) {
  auto* f = new QFrame(genitore);
  f->setProperty("ruolo", "divisore");
  f->setFixedHeight(1);
  return f;
}

}  // namespace

QPixmap icona_google() {
  QPixmap tela(96, 96);
  tela.fill(Qt::transparent);
  {
    QPainter p(&tela);
    if (!p.isActive()) return {};
    p.setRenderHint(QPainter::Antialiasing);
    // Angles clockwise from three o'clock; Qt counts anticlockwise in sixteenths of a degree.
    const QRectF cerchio(12, 12, 72, 72);
    const struct {
      int da, a;
      const char* colore;
    } archi[] = {
        {0, 45, "#4285f4"}, {45, 135, "#34a853"}, {135, 225, "#fbbc05"}, {225, 315, "#ea4335"}};
    for (const auto& arco : archi) {
      p.setPen(QPen(QColor(QLatin1String(arco.colore)), 20, Qt::SolidLine, Qt::FlatCap));
      p.drawArc(cerchio, -arco.da * 16, -(arco.a - arco.da) * 16);
    }
    p.fillRect(QRectF(48, 38, 94 - 48, 58 - 38), QColor(0x42, 0x85, 0xf4));
  }
  return tela.scaled(dp(18), dp(18), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

FinestraAccount::FinestraAccount(QWidget* genitore, FunzioniAccesso funzioni,
                                 std::optional<std::string> email_connessa)
    : FinestraServizio(genitore, 20, 16), funzioni_(std::move(funzioni)) {
  setObjectName(QStringLiteral("finestra_account"));
  applica_foglio(this, FOGLIO);
  if (email_connessa) {
    costruisci_connesso(*email_connessa);
  } else {
    mostra_pannello(ModoAccesso::accedi);
  }
}

void FinestraAccount::costruisci_connesso(const std::string& email) {
  auto* pannello = new QWidget(this);
  pannello_ = pannello;
  auto* colonna = new QVBoxLayout(pannello);
  colonna->setContentsMargins(0, 0, 0, 0);
  colonna->setSpacing(dp(6));
  colonna->addWidget(
      etichetta(q(email), "email_connessa", font_ruolo(Ruolo::ui, 14, QFont::Bold), pannello));
  bottone_esci_ = new QPushButton(tq("acc_esci"), pannello);
  bottone_esci_->setObjectName(QStringLiteral("bottone_esci"));
  bottone_esci_->setCursor(Qt::PointingHandCursor);
  bottone_esci_->setFixedSize(dp(110), dp(32));
  colonna->addWidget(bottone_esci_, 0, Qt::AlignRight);
  connect(bottone_esci_, &QPushButton::clicked, this, [this] {
    // The window goes first: signing out rebuilds the main window behind it.
    const auto esci = funzioni_.esci;
    close();
    if (esci) esci();
  });
  contenuto()->addWidget(pannello);
}

void FinestraAccount::mostra_pannello(ModoAccesso modo) {
  modo_ = modo;
  const FormaPannello forma = forma_pannello(modo);
  if (pannello_) {
    contenuto()->removeWidget(pannello_);
    pannello_->deleteLater();
  }
  auto* pannello = new QWidget(this);
  pannello_ = pannello;
  const int larghezza = dp(LARGHEZZA);
  auto* colonna = new QVBoxLayout(pannello);
  colonna->setContentsMargins(dp(14), dp(10), dp(14), dp(8));
  colonna->setSpacing(0);

  auto* titolo = etichetta(tq(forma.titolo), "titolo_pannello",
                           font_ruolo(Ruolo::ui, 21, QFont::Bold), pannello);
  colonna->addWidget(titolo);
  colonna->addSpacing(dp(4));
  auto* intro = etichetta(tq("acc_intro"), "intro_pannello", font_ruolo(Ruolo::ui, 12), pannello);
  intro->setWordWrap(true);
  intro->setFixedWidth(larghezza);
  colonna->addWidget(intro);
  colonna->addSpacing(dp(16));

  campo_nome_ = campo_cognome_ = nullptr;
  if (forma.nomi) {
    auto* riga = new QHBoxLayout();
    riga->setSpacing(dp(8));
    campo_nome_ = campo(tq("acc_nome"), "campo_nome", pannello);
    campo_cognome_ = campo(tq("acc_cognome"), "campo_cognome", pannello);
    for (QLineEdit* c : {campo_nome_, campo_cognome_}) {
      c->setFixedWidth((larghezza - dp(8)) / 2);
      riga->addWidget(c);
    }
    colonna->addLayout(riga);
    colonna->addSpacing(dp(8));
  }

  campo_email_ = campo(tq("acc_email"), "campo_email", pannello);
  campo_email_->setFixedWidth(larghezza);
  if (forma.email_configurata && funzioni_.email_configurata) {
    campo_email_->setText(q(funzioni_.email_configurata()));
  }
  colonna->addWidget(campo_email_);
  colonna->addSpacing(dp(8));

  campo_password_ =
      campo(tq("acc_password") + (forma.minimo_password ? tq("acc_password_minimo") : QString()),
            "campo_password", pannello);
  campo_password_->setFixedWidth(larghezza);
  campo_password_->setEchoMode(QLineEdit::Password);
  connect(campo_password_, &QLineEdit::returnPressed, this, &FinestraAccount::invia);
  colonna->addWidget(campo_password_);

  bottone_pw_dimenticata_ = nullptr;
  if (forma.pw_dimenticata) {
    colonna->addSpacing(dp(4));
    bottone_pw_dimenticata_ = link(tq("acc_pw_dimenticata"), "bottone_pw_dimenticata",
                                   font_ruolo(Ruolo::ui, 12), pannello);
    connect(bottone_pw_dimenticata_, &QPushButton::clicked, this, [this] {
      if (funzioni_.apri_recupero) funzioni_.apri_recupero();
    });
    colonna->addWidget(bottone_pw_dimenticata_, 0, Qt::AlignRight);
  }

  colonna->addSpacing(dp(2));
  riga_esito_ = etichetta(QString(), "riga_esito", font_ruolo(Ruolo::ui, 12), pannello);
  riga_esito_->setWordWrap(true);
  riga_esito_->setFixedWidth(larghezza);
  riga_esito_->setMinimumHeight(dp(16));
  colonna->addWidget(riga_esito_);

  colonna->addSpacing(dp(8));
  bottone_principale_ = new QPushButton(tq(forma.titolo), pannello);
  bottone_principale_->setObjectName(QStringLiteral("bottone_principale"));
  bottone_principale_->setFont(font_ruolo(Ruolo::ui, 14, QFont::Bold));
  bottone_principale_->setCursor(Qt::PointingHandCursor);
  bottone_principale_->setFixedSize(larghezza, dp(44));
  connect(bottone_principale_, &QPushButton::clicked, this, &FinestraAccount::invia);
  colonna->addWidget(bottone_principale_);
  colonna->addSpacing(dp(14));

  // The divider: a line, "or", another line.
  auto* divisore = new QHBoxLayout();
  divisore->setSpacing(dp(10));
  divisore->addWidget(linea(pannello), 1, Qt::AlignVCenter);
  divisore->addWidget(etichetta(tq("acc_oppure"), "oppure", font_ruolo(Ruolo::ui, 11), pannello));
  divisore->addWidget(linea(pannello), 1, Qt::AlignVCenter);
  colonna->addLayout(divisore);
  colonna->addSpacing(dp(14));

  bottone_google_ = new QPushButton(pannello);
  bottone_google_->setObjectName(QStringLiteral("bottone_google"));
  bottone_google_->setFont(font_ruolo(Ruolo::ui, 13));
  bottone_google_->setCursor(Qt::PointingHandCursor);
  bottone_google_->setFixedSize(larghezza, dp(44));
  static const QPixmap g = icona_google();
  if (g.isNull()) {
    bottone_google_->setText(QStringLiteral("G   ") + tq("acc_google"));
  } else {
    bottone_google_->setIcon(QIcon(g));
    bottone_google_->setIconSize(g.size());
    bottone_google_->setText(QStringLiteral("  ") + tq("acc_google"));
  }
  connect(bottone_google_, &QPushButton::clicked, this, &FinestraAccount::via_google);
  colonna->addWidget(bottone_google_);
  colonna->addSpacing(dp(16));

  auto* piede = new QHBoxLayout();
  piede->setSpacing(dp(2));
  piede->addStretch(1);
  piede->addWidget(
      etichetta(tq(forma.domanda), "domanda_piede", font_ruolo(Ruolo::ui, 12), pannello));
  bottone_cambio_ =
      link(tq(forma.cambio), "bottone_cambio", font_ruolo(Ruolo::ui, 12, QFont::Bold), pannello);
  connect(bottone_cambio_, &QPushButton::clicked, this,
          [this] { mostra_pannello(altro_modo(modo_)); });
  piede->addWidget(bottone_cambio_);
  piede->addStretch(1);
  colonna->addLayout(piede);

  contenuto()->addWidget(pannello);
  // The first field still to fill takes the keyboard.
  QLineEdit* primo = campo_nome_                      ? campo_nome_
                     : campo_email_->text().isEmpty() ? campo_email_
                                                      : campo_password_;
  primo->setFocus();
}

void FinestraAccount::mostra_esito(const QString& testo, bool errore) {
  riga_esito_->setText(testo);
  riga_esito_->setProperty("attesa", !errore);
  ristila(riga_esito_);
}

void FinestraAccount::invia() {
  const FormaPannello forma = forma_pannello(modo_);
  const std::string email = email_per_il_servizio(campo_email_->text().toStdString());
  const std::string password = campo_password_->text().toStdString();
  std::string token;
  try {
    if (modo_ == ModoAccesso::registrati) {
      if (!funzioni_.registra) throw std::runtime_error("registrazione non collegata");
      token = funzioni_.registra(email, password,
                                 utf8::senza_spazi_ai_lati(campo_nome_->text().toStdString()),
                                 utf8::senza_spazi_ai_lati(campo_cognome_->text().toStdString()));
    } else {
      if (!funzioni_.accedi) throw std::runtime_error("accesso non collegato");
      token = funzioni_.accedi(email, password);
    }
  } catch (const std::exception& e) {
    if (funzioni_.log) funzioni_.log(std::string("[ACCOUNT] ") + e.what());
    mostra_esito(tq(forma.errore), true);
    // Everything typed stays; the password is ready to be typed again.
    campo_password_->setFocus();
    campo_password_->selectAll();
    return;
  }
  if (funzioni_.concludi) funzioni_.concludi(token, email);
  close();
}

void FinestraAccount::via_google() {
  // The browser must be able to come in front of this window.
  imposta_sopra(false);
  mostra_esito(tq("acc_google_attesa"), false);
  if (funzioni_.avvia_google) tentativo_google_ = funzioni_.avvia_google();
}

void FinestraAccount::esito_google(long long tentativo, const config::Json& esito) {
  if (tentativo != tentativo_google_ || !esito.is_object()) return;
  const auto testo = [&](const char* chiave) {
    const auto it = esito.find(chiave);
    return it != esito.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const auto ok = esito.find("ok");
  if (ok != esito.end() && ok->is_boolean() && ok->get<bool>() && !testo("token").empty()) {
    if (funzioni_.concludi) funzioni_.concludi(testo("token"), testo("email"));
    close();
    return;
  }
  if (riga_esito_) mostra_esito(tq("acc_err_google"), true);
  imposta_sopra(true);
}

}  // namespace vocara::gui
