#include "gui/barra/stile_barra.h"

#include <QString>

#include "gui/tema.h"

namespace vocara::gui {

void registra_stile_barra() {
  // Colours by palette name ("@NAME") and sizes in design units ("#N#"); a literal colour must not
  // start with a digit, which would read as a size.
  Tema::aggiungi_regole(QStringLiteral(R"(
QLabel#presa_barra { color: @TESTO_GRIGIO; }
QPushButton#annulla_barra {
  background: @SFONDO_CAMPO; color: @TESTO_CHIARO; border: none; border-radius: #13#; padding: 0;
}
QPushButton#annulla_barra:hover { background: @CAMPO_HOVER; }
QLabel#didascalia_barra { color: @TESTO_GRIGIO; }
QPushButton#chip_barra {
  background: @SFONDO_CAMPO; color: @TESTO_CHIARO; border: none; border-radius: #13#; padding: 0;
}
QPushButton#chip_barra:hover { background: @CAMPO_HOVER; }
QPushButton#chip_barra[accento="true"] { background: @ACCENTO_TENUE; color: @ACCENTO_SCURO; }
QPushButton#chip_barra:disabled { color: @TESTO_GRIGIO; background: @SFONDO_CAMPO; }
QPushButton#dizionario_barra {
  background: transparent; color: @TESTO_GRIGIO; border: 1px solid @BORDO_INPUT;
  border-radius: #13#; padding: 0 #6#;
}
QPushButton#dizionario_barra:hover { background: @CAMPO_HOVER; color: @TESTO_CHIARO; }
QPushButton#aletta_barra { background: transparent; color: @TESTO_GRIGIO; border: none; padding: 0; }
QPushButton#chip_uscita_barra {
  background: transparent; color: @ACCENTO_SCURO; border: none; border-radius: #7#; padding: 0;
}
QPushButton#chip_uscita_barra:hover { background: @ACCENTO_TENUE; }

QLabel[ruolo="titolo_popup"] { color: @TESTO_GRIGIO; }
QFrame[ruolo="linea_popup"] { background: @BORDO_CARTA; border: none; }
QLabel[ruolo="voce_spenta"] { color: @TESTO_GRIGIO; }
QPushButton[ruolo="voce_popup"] {
  background: transparent; color: @TESTO_CHIARO; border: none; border-radius: #6#;
  text-align: left; padding: #1# #6#;
}
QPushButton[ruolo="voce_popup"]:hover { background: @CAMPO_HOVER; }
QPushButton[ruolo="copia_popup"] {
  background: transparent; color: @TESTO_GRIGIO; border: none; border-radius: #6#; padding: 0;
}
QPushButton[ruolo="copia_popup"]:hover { background: @CAMPO_HOVER; color: @TESTO_CHIARO; }

QPushButton#bottone_satellite {
  background: @ACCENTO_PIENO; color: white; border: none; border-radius: #12#; padding: 0 #12#;
}
QPushButton#bottone_satellite:hover { background: @ACCENTO_PIENO_HOVER; }
QPushButton#bottone_satellite[faccia="troppo"] { background: @SFONDO_CAMPO; color: @TESTO_GRIGIO; }
QPushButton#bottone_satellite[faccia="annulla"] {
  background: @SFONDO_CARTA; color: @ACCENTO_SCURO; border: 1px solid @ACCENTO;
}
QPushButton#bottone_satellite[faccia="annulla"]:hover { background: @CAMPO_HOVER; }
)"));
}

}  // namespace vocara::gui
