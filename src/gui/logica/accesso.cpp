#include "gui/logica/accesso.h"

#include "core/utf8.h"

namespace vocara::gui {

FormaPannello forma_pannello(ModoAccesso modo) {
  if (modo == ModoAccesso::registrati) {
    return {.titolo = "acc_registrati",
            .domanda = "acc_gia_account",
            .cambio = "acc_accedi",
            .errore = "acc_err_registrazione",
            .nomi = true,
            .minimo_password = true,
            .pw_dimenticata = false,
            .email_configurata = false};
  }
  return {.titolo = "acc_accedi",
          .domanda = "acc_no_account",
          .cambio = "acc_registrati",
          .errore = "acc_err_credenziali",
          .nomi = false,
          .minimo_password = false,
          .pw_dimenticata = true,
          .email_configurata = true};
}

ModoAccesso altro_modo(ModoAccesso modo) {
  return modo == ModoAccesso::accedi ? ModoAccesso::registrati : ModoAccesso::accedi;
}

std::string email_per_il_servizio(std::string_view email) {
  return utf8::in_minuscolo(utf8::senza_spazi_ai_lati(email));
}

std::string indirizzo_recupero(std::string_view url_sito) {
  return std::string(url_sito) + "/recupera";
}

}  // namespace vocara::gui
