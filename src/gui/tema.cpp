#include "gui/tema.h"

#include <QApplication>
#include <algorithm>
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
  // Longer names first, so that @ACCENTO never eats the start of @ACCENTO_HOVER.
  static constexpr Voce voci[] = {
      {"@ACCENTO_HOVER", ACCENTO_HOVER},     {"@ACCENTO_TENUE", ACCENTO_TENUE},
      {"@ACCENTO_SCURO", ACCENTO_SCURO},     {"@ACCENTO", ACCENTO},
      {"@AMBRA_LUCE", AMBRA_LUCE},           {"@SCURO_PIENO", SCURO_PIENO},
      {"@SFONDO_FINESTRA", SFONDO_FINESTRA}, {"@SFONDO_RAIL", SFONDO_RAIL},
      {"@SFONDO_CARTA", SFONDO_CARTA},       {"@BORDO_CARTA", BORDO_CARTA},
      {"@SFONDO_CAMPO", SFONDO_CAMPO},       {"@CAMPO_HOVER", CAMPO_HOVER},
      {"@SFONDO_LOG", SFONDO_LOG},           {"@TESTO_CHIARO", TESTO_CHIARO},
      {"@TESTO_GRIGIO", TESTO_GRIGIO},       {"@BORDO_INPUT", BORDO_INPUT},
      {"@BORDO_DEFINITO", BORDO_DEFINITO},   {"@ROSSO_REC", ROSSO_REC},
  };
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

void Tema::aggiungi_regole(const QString& modello) {
  auto& regole = regole_aggiunte();
  if (std::find(regole.begin(), regole.end(), modello) == regole.end()) regole.push_back(modello);
}

QString Tema::foglio_stile(bool scuro) {
  static const QString modello = QStringLiteral(R"(
QWidget#finestra_principale, QWidget#area_pagine, QWidget[ruolo="pagina"] {
  background: @SFONDO_FINESTRA;
}
QLabel { color: @TESTO_CHIARO; background: transparent; }

QFrame#rail { background: @SFONDO_RAIL; border: none; border-radius: 0; }
QLabel#marchio { color: @TESTO_CHIARO; }
QFrame[ruolo="voce_rail"] { background: transparent; border-radius: #11#; }
QFrame[ruolo="voce_rail"][attiva="false"]:hover { background: @CAMPO_HOVER; }
QFrame[ruolo="voce_rail"][attiva="true"] { background: @ACCENTO_TENUE; }
QFrame[ruolo="voce_rail"] QLabel { color: @TESTO_CHIARO; }
QFrame[ruolo="voce_rail"][attiva="true"] QLabel { color: @ACCENTO_SCURO; }

QPushButton#bottone_tema {
  background: transparent; color: @TESTO_GRIGIO; border: none; border-radius: #9#;
}
QPushButton#bottone_tema:hover { background: @CAMPO_HOVER; }
QComboBox#menu_lingua {
  background: @SFONDO_CAMPO; color: @TESTO_CHIARO; border: none; border-radius: #9#;
  padding: 0 #10#;
}
QComboBox#menu_lingua::drop-down {
  subcontrol-origin: border; subcontrol-position: center right; width: #28#;
  background: @ACCENTO; border: none;
  border-top-right-radius: #9#; border-bottom-right-radius: #9#;
}
QComboBox#menu_lingua::drop-down:hover { background: @ACCENTO_HOVER; }
QComboBox#menu_lingua::down-arrow { image: url(@FRECCIA); width: #12#; height: #12#; }
QComboBox#menu_lingua QAbstractItemView {
  background: @SFONDO_CARTA; color: @TESTO_CHIARO; border: 1px solid @BORDO_CARTA;
  selection-background-color: @ACCENTO_TENUE; selection-color: @ACCENTO_SCURO; outline: none;
}
QComboBox#menu_lingua QAbstractItemView::item {
  min-height: #26#; padding-left: #8#; border: none; color: @TESTO_CHIARO;
}
QComboBox#menu_lingua QAbstractItemView::item:selected, QComboBox#menu_lingua QAbstractItemView::item:hover {
  background: @ACCENTO_TENUE; color: @ACCENTO_SCURO; padding-left: #8#; border: none;
}
QLabel#versione { color: @TESTO_GRIGIO; }
QPushButton#bottone_aggiornamenti {
  background: transparent; color: @TESTO_GRIGIO; border: none; border-radius: #9#;
}
QPushButton#bottone_aggiornamenti:hover { background: @CAMPO_HOVER; }

QLabel[ruolo="kicker"] { color: @ACCENTO_SCURO; }
QLabel[ruolo="titolo"] { color: @TESTO_CHIARO; }
QLabel[ruolo="sottotitolo"] { color: @TESTO_GRIGIO; }
QPlainTextEdit[ruolo="righe_scorciatoia"] {
  background: @SFONDO_CAMPO; color: @TESTO_CHIARO; border: none; border-radius: #9#;
  padding: #6# #10#; selection-background-color: @ACCENTO_TENUE; selection-color: @ACCENTO_SCURO;
}
QPushButton[ruolo="copia_scorciatoia"] {
  background: @ACCENTO; color: #ffffff; border: none; border-radius: #9#; padding: #6# #16#;
}
QPushButton[ruolo="copia_scorciatoia"]:hover { background: @ACCENTO_HOVER; }

QMenu {
  background: @SFONDO_CARTA; color: @TESTO_CHIARO; border: 1px solid @BORDO_CARTA;
  padding: #4# 0;
}
QMenu::item { padding: #6# #22# #6# #26#; background: transparent; }
QMenu::item:selected { background: @ACCENTO_TENUE; color: @ACCENTO_SCURO; }
QMenu::item:disabled { color: @TESTO_GRIGIO; }
QMenu::separator { height: 1px; background: @BORDO_CARTA; margin: #4# #8#; }
QMenu::indicator { width: #12#; height: #12#; left: #8#; }
QToolTip { background: @SFONDO_CARTA; color: @TESTO_CHIARO; border: 1px solid @BORDO_CARTA; }
)");
  QString foglio = riempi(modello, scuro);
  for (const QString& regole : regole_aggiunte()) foglio += riempi(regole, scuro);
  const QString freccia =
      QString::fromStdString(percorso_risorsa("freccia_giu.png").generic_string());
  return foglio.replace(QStringLiteral("@FRECCIA"), freccia);
}

}  // namespace vocara::gui
