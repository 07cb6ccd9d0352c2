#pragma once
// The floating bar's window: a borderless rounded frame above every other window, never focused,
// holding the grip, the dictation button, the state label and its ✕, the four command columns,
// the Dictionary button and, at the right end, the commands tab over the mini output chip. It
// places its pieces where a DisposizioneBarra says and reports what the user does; what follows
// is decided by BarraFlottante.

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <array>

#include "gui/barra/disegno_barra.h"
#include "gui/logica/geometria_barra.h"

class QLabel;
class QPushButton;

namespace vocara::gui {

// The dictation button: one of the pre-drawn faces, or a symbol on a disc without them. A real
// button to a screen reader, named by what a press does now ("Start dictation", "Stop dictation"),
// whose press action starts or stops the dictation as a click does.
class TastoRec : public QAbstractButton {
  Q_OBJECT

 public:
  TastoRec(const FacceTasto& facce, QWidget* genitore);
  // The face, and the name that goes with it.
  void imposta_faccia(Faccia faccia);
  Faccia faccia() const { return faccia_; }
  QSize sizeHint() const override;

 signals:
  void premuto();
  void cliccato();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* evento) override;

 private:
  const FacceTasto& facce_;
  Faccia faccia_ = Faccia::riposo;
};

// One of the four settings the open bar offers.
enum class Scelta { dett, uscita, modalita, stile };
inline constexpr Scelta SCELTE[] = {Scelta::dett, Scelta::uscita, Scelta::modalita, Scelta::stile};

class FinestraBarra : public QWidget {
  Q_OBJECT

 public:
  explicit FinestraBarra(FacceTasto facce);

  // The size of every piece now (the label and the columns depend on their texts).
  MisureBarra misure() const;
  // Shows the pieces of the layout where it says, hides the others, and takes its size.
  void applica(const DisposizioneBarra& disposizione);
  // The frame on the screen.
  Rettangolo cornice() const;
  // A piece's rectangle on the screen, when the layout shows it.
  std::optional<Rettangolo> a_video(Elemento e) const;

  void imposta_etichetta(const QString& testo, Tinta tinta);
  // `nome`: what a screen reader calls the chip, the setting and its value in words (the chip
  // itself shows a code or a symbol).
  void imposta_chip(Scelta scelta, const QString& testo, const QString& nome, bool attivo = true);
  void imposta_chip_uscita(const QString& testo, const QString& nome);
  // The ✕ says what it does in the state on show: cancel the recording, or discard the kept one.
  void imposta_nome_annulla(const QString& nome);
  // The commands tab is checked while the commands are open.
  void segna_comandi(bool aperti);

  TastoRec* tasto() const { return tasto_; }
  QLabel* etichetta() const { return etichetta_; }
  QPushButton* annulla() const { return annulla_; }
  QPushButton* aletta() const { return aletta_; }
  QPushButton* chip_uscita() const { return chip_uscita_; }
  QPushButton* chip(Scelta s) const { return chip_[static_cast<std::size_t>(s)]; }
  // A chip with its caption above it.
  QWidget* colonna(Scelta s) const { return colonne_[static_cast<std::size_t>(s)]; }
  QPushButton* dizionario() const { return dizionario_; }
  QWidget* pezzo(Elemento e) const;

 signals:
  void premuto_tasto();
  void cliccato_tasto();
  void cliccata_aletta();
  // A chip of the open bar, or the mini output chip (Scelta::uscita, `mini` true).
  void cliccato_chip(Scelta scelta, bool mini);
  void cliccato_dizionario();
  void cliccata_etichetta();
  void cliccato_annulla();
  // A right click anywhere on the bar; `sull_etichetta` when it was on the state label.
  void destro(QPoint globale, bool sull_etichetta);
  // The grip: pressed, moved with the button held, released (screen positions).
  void presa_premuta(QPoint globale);
  void presa_trascinata(QPoint globale);
  void presa_lasciata();

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override;
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* crea_colonna(Scelta scelta, const char* didascalia);
  void ascolta(QWidget* w);
  void colora_etichetta();

  FacceTasto facce_;
  QLabel* presa_ = nullptr;
  TastoRec* tasto_ = nullptr;
  QLabel* etichetta_ = nullptr;
  QPushButton* annulla_ = nullptr;
  std::array<QWidget*, 4> colonne_{};
  std::array<QPushButton*, 4> chip_{};
  QPushButton* dizionario_ = nullptr;
  QPushButton* aletta_ = nullptr;
  QPushButton* chip_uscita_ = nullptr;
  QPixmap cursori_chiaro_, cursori_scuro_;
  Tinta tinta_etichetta_ = Tinta::accento;
};

}  // namespace vocara::gui
