#pragma once
// The API keys window of Settings: one masked field per provider, a button beside each that shows
// the key while the user wants to check it, and nothing to confirm: a key is stored (without the
// blanks a paste brings along) the moment it changes, and an emptied field takes the provider out
// of use. Modal: the rest of the program waits until it is closed.

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vocara::gui {

struct FunzioniChiavi {
  std::function<std::string(std::string_view sezione, const std::string& provider)> chiave;
  // Stores the key (already cleaned) where it belongs and saves.
  std::function<void(std::string_view sezione, const std::string& provider,
                     const std::string& chiave)>
      imposta;
};

class FinestraChiavi : public QDialog {
  Q_OBJECT

 public:
  FinestraChiavi(FunzioniChiavi funzioni, QWidget* genitore);

  // The field and the show button of a provider's row, for tests.
  QLineEdit* campo(std::string_view provider) const;
  QPushButton* mostra(std::string_view provider) const;
  QPushButton* chiudi() const { return chiudi_; }
  bool cambiata() const { return cambiata_; }

 private:
  struct Riga {
    std::string sezione, provider;
    QString nome;  // the row's label
    QLineEdit* campo;
    QPushButton* mostra;
    QLabel* stato;
  };
  void modificata(Riga& riga);
  void aggiorna_stato(Riga& riga);

  FunzioniChiavi f_;
  std::vector<Riga> righe_;
  QPushButton* chiudi_ = nullptr;
  bool cambiata_ = false;
};

}  // namespace vocara::gui
