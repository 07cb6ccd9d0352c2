#pragma once
// The Dictionary page's saves, away from the interface thread: the local write and, when signed
// in, the upload can wait on the network. One save runs at a time, in the order the user made the
// changes; changes made while one runs are saved together right after it (the latest list wins),
// so an older list can never land after a newer one.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/lavori.h"

namespace vocara::gui {

class SalvataggioDizionario {
 public:
  // Stores and uploads a list: true when it also reached the account (or no account is involved);
  // throws when the local file could not be written.
  using Salva = std::function<bool(const std::vector<std::string>& parole)>;
  // Called on the worker's thread after each save: words saved, reached the account, failure text
  // (empty on success).
  using Esito = std::function<void(std::size_t parole, bool nel_cloud, const std::string& errore)>;

  // The saves run on `lavori`, whose owner waits for them before it goes.
  SalvataggioDizionario(lavori::Lavori& lavori, Salva salva, Esito esito);

  // Saves `parole` as soon as the save running now (if any) is over.
  void chiedi(std::vector<std::string> parole);

 private:
  struct Stato {
    std::mutex blocco;
    std::optional<std::vector<std::string>> in_attesa;
    bool in_corso = false;
    Salva salva;
    Esito esito;
  };
  static void lavora(const std::shared_ptr<Stato>& stato);

  lavori::Lavori& lavori_;
  // Shared with the job, which may outlive this object.
  std::shared_ptr<Stato> stato_;
};

}  // namespace vocara::gui
