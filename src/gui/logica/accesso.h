#pragma once
// The sign-in panel's rules: its two modes and what each shows, the e-mail address as the
// service receives it, and the site's password-recovery page.

#include <string>
#include <string_view>

namespace vocara::gui {

enum class ModoAccesso { accedi, registrati };

// What changes with the mode: catalogue keys and which parts are shown.
struct FormaPannello {
  std::string_view titolo;   // also the main button's text
  std::string_view domanda;  // the footer's question
  std::string_view cambio;   // the footer's link, which switches to the other mode
  std::string_view errore;   // what a refused form says
  bool nomi;                 // first and last name fields
  bool minimo_password;      // the password placeholder asks for 8 characters
  bool pw_dimenticata;       // the "Forgot your password?" link
  bool email_configurata;    // the e-mail field starts with the configured address
};

FormaPannello forma_pannello(ModoAccesso modo);
ModoAccesso altro_modo(ModoAccesso modo);

// Without the blanks around it and in lower case: what the service receives and the configuration
// keeps.
std::string email_per_il_servizio(std::string_view email);

// The password-recovery page under the site's base address.
std::string indirizzo_recupero(std::string_view url_sito);

}  // namespace vocara::gui
