#include "gui/tema.h"

#include <QApplication>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <vector>

#include "gui/risorse.h"
#include "gui/scala.h"

namespace vocara::gui {

Tema& Tema::istanza() {
  static Tema* tema = new Tema();  // lives as long as the process, like the toolkit's own state
  return *tema;
}

void Tema::imposta(bool scuro) {
  if (scuro == scuro_) return;
  scuro_ = scuro;
  applica();
}

void Tema::applica() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    app->setStyleSheet(foglio_stile(scuro_));
  }
  emit cambiato();
}

QColor Tema::tinta(Coppia coppia) const {
  return QColor(scuro_ ? coppia.scuro : coppia.chiaro);
}

namespace {

// Replaces each "@NAME" of the template with the theme's colour and each "#N#" with N design
// units in pixels, so the sheet below reads like the palette table.
QString riempi(QString foglio, bool scuro) {
  struct Voce {
    const char* nome;
    Coppia coppia;
  };
  static const std::vector<Voce> voci = [] {
    std::vector<Voce> v = {
        {"@ACCENTO_HOVER", ACCENTO_HOVER},
        {"@ACCENTO_TENUE", ACCENTO_TENUE},
        {"@ACCENTO_SCURO", ACCENTO_SCURO},
        {"@ACCENTO_PIENO_HOVER", ACCENTO_PIENO_HOVER},
        {"@ACCENTO_PIENO", ACCENTO_PIENO},
        {"@ACCENTO", ACCENTO},
        {"@AMBRA_LUCE", AMBRA_LUCE},
        {"@SCURO_PIENO", SCURO_PIENO},
        {"@SFONDO_FINESTRA", SFONDO_FINESTRA},
        {"@SFONDO_RAIL", SFONDO_RAIL},
        {"@SFONDO_CARTA", SFONDO_CARTA},
        {"@BORDO_CARTA", BORDO_CARTA},
        {"@SFONDO_CAMPO", SFONDO_CAMPO},
        {"@CAMPO_HOVER", CAMPO_HOVER},
        {"@SFONDO_LOG", SFONDO_LOG},
        {"@TESTO_CHIARO", TESTO_CHIARO},
        {"@TESTO_GRIGIO", TESTO_GRIGIO},
        {"@BORDO_INPUT", BORDO_INPUT},
        {"@BORDO_DEFINITO", BORDO_DEFINITO},
        {"@ROSSO_REC", ROSSO_REC},
        {"@ROSSO_TESTO", ROSSO_TESTO},
        {"@BORDO_SUGGERIMENTO", BORDO_SUGGERIMENTO},
        {"@TESTO_SCHEDA_SCURA", TESTO_SCHEDA_SCURA},
        {"@CORPO_SCHEDA_SCURA", CORPO_SCHEDA_SCURA},
        {"@PUNTO_SPENTO", PUNTO_SPENTO},
        {"@BORDO_SCHEDA_SCURA", BORDO_SCHEDA_SCURA},
        {"@HOVER_SCHEDA_SCURA", HOVER_SCHEDA_SCURA},
    };
    // Longer names first, so that @ACCENTO never eats the start of @ACCENTO_HOVER.
    std::stable_sort(v.begin(), v.end(), [](const Voce& a, const Voce& b) {
      return std::strlen(a.nome) > std::strlen(b.nome);
    });
    return v;
  }();
  // Sizes first: until the colours are filled in, "#" and a digit always start a size.
  QString uscita;
  uscita.reserve(foglio.size());
  for (qsizetype i = 0; i < foglio.size(); ++i) {
    if (foglio[i] == u'#' && i + 1 < foglio.size() && foglio[i + 1].isDigit()) {
      const qsizetype fine = foglio.indexOf(u'#', i + 1);
      if (fine > i) {
        bool ok = false;
        const double unita = foglio.mid(i + 1, fine - i - 1).toDouble(&ok);
        if (ok) {
          uscita += QString::number(dp(unita)) + QStringLiteral("px");
          i = fine;
          continue;
        }
      }
    }
    uscita += foglio[i];
  }
  for (const Voce& v : voci) {
    uscita.replace(QLatin1String(v.nome), QLatin1String(scuro ? v.coppia.scuro : v.coppia.chiaro));
  }
  return uscita;
}

std::vector<QString>& regole_aggiunte() {
  static std::vector<QString> regole;
  return regole;
}

}  // namespace

void applica_foglio(QWidget* widget, const QString& modello) {
  const auto applica = [widget, modello] {
    widget->setStyleSheet(riempi(modello, Tema::istanza().scuro()));
  };
  applica();
  QObject::connect(&Tema::istanza(), &Tema::cambiato, widget, applica);
}

void ristila(QWidget* widget, bool con_i_figli) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  if (con_i_figli) {
    for (QWidget* figlio : widget->findChildren<QWidget*>()) {
      figlio->style()->unpolish(figlio);
      figlio->style()->polish(figlio);
    }
  }
  widget->update();
}

void ristila(QWidget* widget, const char* proprieta, const QVariant& valore) {
  widget->setProperty(proprieta, valore);
  ristila(widget);
}

void Tema::aggiungi_regole(const QString& modello) {
  auto& regole = regole_aggiunte();
  if (std::find(regole.begin(), regole.end(), modello) == regole.end()) regole.push_back(modello);
}

QString Tema::foglio_stile(bool scuro) {
  static const QString modello = QStringLiteral(R"(
QWidget#finestra_principale, QWidget#area_pagine, QWidget[ruolo="pagina"],
QWidget[ruolo="finestra_servizio"] {
  background: @SFONDO_FINESTRA;
}
QLabel { color: @TESTO_CHIARO; background: transparent; }
QScrollArea, QScrollArea > QWidget > QWidget[ruolo="interno"] { background: transparent; border: none; }

QFrame#rail { background: @SFONDO_RAIL; border: none; border-radius: 0; }
QLabel#marchio { color: @TESTO_CHIARO; }
QPushButton[ruolo="voce_rail"] {
  background: transparent; border: 2px solid transparent; border-radius: #11#; text-align: left;
}
QPushButton[ruolo="voce_rail"][attiva="false"]:hover { background: @CAMPO_HOVER; }
QPushButton[ruolo="voce_rail"][attiva="true"] { background: @ACCENTO_TENUE; }
QPushButton[ruolo="voce_rail"]:focus { border: 2px solid @ACCENTO_SCURO; }
QPushButton[ruolo="voce_rail"] QLabel { color: @TESTO_CHIARO; }
QPushButton[ruolo="voce_rail"][attiva="true"] QLabel { color: @ACCENTO_SCURO; }

QPushButton#bottone_tema, QPushButton#bottone_aggiornamenti {
  background: transparent; color: @TESTO_GRIGIO; border: 2px solid transparent;
  border-radius: #9#;
}
QPushButton#bottone_tema:hover, QPushButton#bottone_aggiornamenti:hover {
  background: @CAMPO_HOVER; color: @TESTO_CHIARO;
}
QPushButton#bottone_tema:focus, QPushButton#bottone_aggiornamenti:focus {
  border: 2px solid @ACCENTO_SCURO;
}
QComboBox#menu_lingua, QComboBox[ruolo="menu_opzione"] {
  background: @SFONDO_CAMPO; color: @TESTO_CHIARO; border: 2px solid transparent;
  border-radius: #9#; padding: 0 #10#;
}
QComboBox#menu_lingua:focus, QComboBox[ruolo="menu_opzione"]:focus { border: 2px solid @ACCENTO_SCURO; }
QComboBox[ruolo="menu_opzione"]:disabled { color: @TESTO_GRIGIO; }
QComboBox#menu_lingua::drop-down, QComboBox[ruolo="menu_opzione"]::drop-down {
  subcontrol-origin: padding; subcontrol-position: center right; width: #28#;
  background: @ACCENTO; border: none;
  border-top-right-radius: #7#; border-bottom-right-radius: #7#;
}
QComboBox[ruolo="menu_opzione"]::drop-down:disabled { background: @BORDO_DEFINITO; }
QComboBox#menu_lingua::drop-down:hover, QComboBox[ruolo="menu_opzione"]::drop-down:hover {
  background: @ACCENTO_HOVER;
}
QComboBox#menu_lingua::down-arrow, QComboBox[ruolo="menu_opzione"]::down-arrow {
  image: url(@FRECCIA); width: #12#; height: #12#;
}
QComboBox QAbstractItemView {
  background: @SFONDO_CARTA; color: @TESTO_CHIARO; border: 1px solid @BORDO_CARTA;
  selection-background-color: @ACCENTO_TENUE; selection-color: @ACCENTO_SCURO; outline: none;
}
QComboBox QAbstractItemView::item {
  min-height: #26#; padding-left: #8#; border: none; color: @TESTO_CHIARO;
}
QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover {
  background: @ACCENTO_TENUE; color: @ACCENTO_SCURO; padding-left: #8#; border: none;
}
QLabel#versione { color: @TESTO_GRIGIO; }

QLabel[ruolo="kicker"], QLabel[ruolo="accento"] { color: @ACCENTO_SCURO; }
QLabel[ruolo="titolo"] { color: @TESTO_CHIARO; }
QLabel[ruolo="sottotitolo"], QLabel[ruolo="nota"], QLabel[ruolo="titolo_sezione"] {
  color: @TESTO_GRIGIO;
}
QLabel[ruolo="errore"] { color: @ROSSO_TESTO; }

QFrame[ruolo="carta"] {
  background: @SFONDO_CARTA; border: 1px solid @BORDO_CARTA; border-radius: #14#;
}
QFrame[ruolo="suggerimento"] {
  background: @ACCENTO_TENUE; border: 1px solid @BORDO_SUGGERIMENTO; border-radius: #12#;
}
QFrame[ruolo="suggerimento"] QLabel { color: @ACCENTO_SCURO; }

QPushButton[ruolo="primario"] {
  background: @ACCENTO_PIENO; color: #ffffff; border: 2px solid @ACCENTO_PIENO;
  border-radius: #14#; padding: 0 #16#; min-height: #28#;
}
QPushButton[ruolo="primario"]:hover { background: @ACCENTO_PIENO_HOVER; border-color: @ACCENTO_PIENO_HOVER; }
QPushButton[ruolo="primario"]:focus { border: 2px solid @TESTO_CHIARO; }
QPushButton[ruolo="contorno"] {
  background: transparent; color: @TESTO_CHIARO; border: 1px solid @BORDO_INPUT; margin: 1px;
  border-radius: #15#; padding: 0 #14#; min-height: #28#;
}
QPushButton[ruolo="contorno"]:hover { background: @CAMPO_HOVER; }
QPushButton[ruolo="contorno"]:focus { border: 2px solid @ACCENTO_SCURO; margin: 0; }
QPushButton[ruolo="contorno"][conferma="true"] { color: @ROSSO_TESTO; border-color: @ROSSO_TESTO; }
QPushButton[ruolo="contorno"][conferma="true"]:hover { background: transparent; }
QPushButton[ruolo="piatto"] {
  background: transparent; color: @TESTO_GRIGIO; border: 2px solid transparent;
  border-radius: #12#; padding: 0 #10#; min-height: #26#;
}
QPushButton[ruolo="piatto"]:hover { background: @CAMPO_HOVER; color: @TESTO_CHIARO; }
QPushButton[ruolo="piatto"]:focus { border: 2px solid @ACCENTO_SCURO; }
QPushButton:disabled { color: @TESTO_GRIGIO; }

QLineEdit[ruolo="campo"], QPlainTextEdit[ruolo="campo"] {
  background: @SFONDO_LOG; color: @TESTO_CHIARO; border: 1px solid @BORDO_INPUT; margin: 1px;
  border-radius: #8#; padding: #4# #8#; selection-background-color: @ACCENTO_TENUE;
  selection-color: @ACCENTO_SCURO; lineedit-password-character: 8226;
}
QLineEdit[ruolo="campo"]:focus, QPlainTextEdit[ruolo="campo"]:focus {
  border: 2px solid @ACCENTO_SCURO; margin: 0;
}
QListView[ruolo="lista"] {
  background: @SFONDO_LOG; color: @TESTO_CHIARO; border: 1px solid @BORDO_INPUT; margin: 1px;
  border-radius: #10#; padding: #4#; outline: none;
}
QListView[ruolo="lista"]:focus { border: 2px solid @ACCENTO_SCURO; margin: 0; }
QListView[ruolo="lista"]::item { padding: #4# #8#; border-radius: #6#; color: @TESTO_CHIARO; }
QListView[ruolo="lista"]::item:hover { background: @CAMPO_HOVER; }
QListView[ruolo="lista"]::item:selected { background: @ACCENTO_TENUE; color: @ACCENTO_SCURO; }
QListView[ruolo="lista"] QLineEdit { background: @SFONDO_CARTA; color: @TESTO_CHIARO; }

QPlainTextEdit#testo_registro {
  background: @SCURO_PIENO; color: @CORPO_SCHEDA_SCURA; border: 2px solid transparent;
  border-radius: #14#; padding: #8#;
}
QPlainTextEdit#testo_registro:focus { border: 2px solid @AMBRA_LUCE; }

QFrame[ruolo="tasto"] {
  background: @SFONDO_CARTA; border: 1px solid @BORDO_INPUT; border-radius: #8#;
}
QFrame[ruolo="tasto"][ultimo="true"] { border: 1px solid @ACCENTO; }
QFrame[ruolo="tasto"] QLabel { color: @TESTO_CHIARO; }
QFrame[ruolo="tasto"][ultimo="true"] QLabel { color: @ACCENTO_SCURO; }
QLabel[ruolo="piu"] { color: @TESTO_GRIGIO; }

QLabel[ruolo="etichetta_selettore"] { color: @TESTO_GRIGIO; }
QLabel[ruolo="etichetta_selettore"][evidenziato="true"] { color: @ACCENTO_SCURO; }
QFrame[ruolo="selettore"] {
  background: @SFONDO_CARTA; border: 2px solid @BORDO_DEFINITO; border-radius: #10#;
}
QFrame[ruolo="selettore"][evidenziato="true"] { background: @ACCENTO_TENUE; border-color: @ACCENTO; }
QFrame[ruolo="selettore"] QLabel { color: @ACCENTO_SCURO; }
QFrame[ruolo="selettore"] QComboBox {
  background: transparent; color: @TESTO_CHIARO; border: 2px solid transparent;
  border-radius: #8#; padding: 0 #6#;
}
QFrame[ruolo="selettore"][evidenziato="true"] QComboBox { color: @ACCENTO_SCURO; }
QFrame[ruolo="selettore"] QComboBox:hover { background: @CAMPO_HOVER; }
QFrame[ruolo="selettore"] QComboBox:focus { border: 2px solid @ACCENTO_SCURO; }
QFrame[ruolo="selettore"] QComboBox:disabled { color: @TESTO_GRIGIO; }
QFrame[ruolo="selettore"] QComboBox::drop-down {
  subcontrol-origin: padding; subcontrol-position: center right; width: #20#; border: none;
}
QFrame[ruolo="selettore"] QComboBox::down-arrow { image: url(@ICONA_FRECCIA_ACCENTO); width: #10#; height: #10#; }

QFrame[ruolo="sapevi"] { background: @SCURO_PIENO; border: none; border-radius: #16#; }
QFrame[ruolo="sapevi"] QLabel { color: @TESTO_SCHEDA_SCURA; }
QFrame[ruolo="sapevi"] QLabel[ruolo="kicker_scuro"] { color: @AMBRA_LUCE; }
QFrame[ruolo="sapevi"] QLabel[ruolo="corpo_scuro"] { color: @CORPO_SCHEDA_SCURA; }
QFrame[ruolo="sapevi"] QPushButton[ruolo="primario"]:focus { border: 2px solid @TESTO_SCHEDA_SCURA; }
QPushButton[ruolo="altro"] {
  background: transparent; color: @TESTO_SCHEDA_SCURA; border: 2px solid @BORDO_SCHEDA_SCURA;
  border-radius: #17#; padding: 0 #16#; min-height: #30#;
}
QPushButton[ruolo="altro"]:hover { background: @HOVER_SCHEDA_SCURA; }
QPushButton[ruolo="altro"]:focus { border: 2px solid @AMBRA_LUCE; }
QPushButton[ruolo="punto"] {
  background: transparent; color: @PUNTO_SPENTO; border: 2px solid transparent;
  border-radius: #11#; padding: 0;
}
QPushButton[ruolo="punto"][acceso="true"] { color: @AMBRA_LUCE; }
QPushButton[ruolo="punto"]:hover { background: @HOVER_SCHEDA_SCURA; }
QPushButton[ruolo="punto"]:focus { border: 2px solid @AMBRA_LUCE; }

QLabel[ruolo="valore"] { color: @TESTO_CHIARO; }
QLabel[ruolo="sotto"] { color: @ACCENTO_SCURO; }
QPlainTextEdit[ruolo="righe_scorciatoia"] {
  background: @SFONDO_CAMPO; color: @TESTO_CHIARO; border: none; border-radius: #9#;
  padding: #6# #10#; selection-background-color: @ACCENTO_TENUE; selection-color: @ACCENTO_SCURO;
}
QPushButton[ruolo="copia_scorciatoia"] {
  background: @ACCENTO_PIENO; color: #ffffff; border: 2px solid @ACCENTO_PIENO;
  border-radius: #9#; padding: #6# #16#;
}
QPushButton[ruolo="copia_scorciatoia"]:hover {
  background: @ACCENTO_PIENO_HOVER; border-color: @ACCENTO_PIENO_HOVER;
}
QPushButton[ruolo="copia_scorciatoia"]:focus { border: 2px solid @TESTO_CHIARO; }

QMenu {
  background: @SFONDO_CARTA; color: @TESTO_CHIARO; border: 1px solid @BORDO_CARTA;
  padding: #4# 0;
}
QMenu::item { padding: #6# #22# #6# #26#; background: transparent; }
QMenu::item:selected { background: @ACCENTO_TENUE; color: @ACCENTO_SCURO; }
QMenu::item:disabled { color: @TESTO_GRIGIO; }
QMenu::separator { height: 1px; background: @BORDO_CARTA; margin: #4# #8#; }
QMenu::indicator { width: #12#; height: #12#; left: #8#; }
QScrollBar:vertical { background: transparent; width: #10#; margin: 0; border: none; }
QScrollBar::handle:vertical {
  background: @BORDO_DEFINITO; border-radius: #3#; min-height: #30#; margin: #2#;
}
QScrollBar::handle:vertical:hover { background: @TESTO_GRIGIO; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QToolTip { background: @SFONDO_CARTA; color: @TESTO_CHIARO; border: 1px solid @BORDO_CARTA; }
)");
  QString foglio = riempi(modello, scuro);
  for (const QString& regole : regole_aggiunte()) foglio += riempi(regole, scuro);
  const QString freccia =
      QString::fromStdString(percorso_risorsa("freccia_giu.png").generic_string());
  const QString freccia_accento =
      QString::fromStdString(percorso_risorsa("freccia_accento.png").generic_string());
  foglio.replace(QStringLiteral("@ICONA_FRECCIA_ACCENTO"), freccia_accento);
  return foglio.replace(QStringLiteral("@FRECCIA"), freccia);
}

}  // namespace vocara::gui
