#include <gtest/gtest.h>

#include "gui/logica/accesso.h"

namespace vocara::gui {
namespace {

TEST(EmailPerIlServizio, TrimmedAndLowerCaseWhateverTheScript) {
  const std::pair<const char*, const char*> casi[] = {
      {"  Anna.Rossi@Example.IT \t", "anna.rossi@example.it"},
      {"\n\u00a0ÉLODIE@exemple.fr\u2003", "élodie@exemple.fr"},
      {"a@b.c", "a@b.c"},
      {"   ", ""},
  };
  for (const auto& [scritta, attesa] : casi) {
    EXPECT_EQ(email_per_il_servizio(scritta), attesa) << scritta;
  }
}

TEST(FormaPannello, EachModeLinksToTheOtherAndOnlySignUpAsksForNames) {
  for (const ModoAccesso modo : {ModoAccesso::accedi, ModoAccesso::registrati}) {
    const FormaPannello f = forma_pannello(modo);
    const FormaPannello altra = forma_pannello(altro_modo(modo));
    // The footer's link names the other mode exactly as that mode's title does.
    EXPECT_EQ(f.cambio, altra.titolo);
    EXPECT_NE(f.titolo, altra.titolo);
    EXPECT_EQ(altro_modo(altro_modo(modo)), modo);
    EXPECT_EQ(f.nomi, modo == ModoAccesso::registrati);
    EXPECT_EQ(f.minimo_password, modo == ModoAccesso::registrati);
    EXPECT_EQ(f.pw_dimenticata, modo == ModoAccesso::accedi);
    EXPECT_EQ(f.email_configurata, modo == ModoAccesso::accedi);
  }
  EXPECT_EQ(forma_pannello(ModoAccesso::accedi).errore, "acc_err_credenziali");
  EXPECT_EQ(forma_pannello(ModoAccesso::registrati).errore, "acc_err_registrazione");
}

TEST(IndirizzoRecupero, ThePageUnderTheSite) {
  EXPECT_EQ(indirizzo_recupero("https://vocara.app"), "https://vocara.app/recupera");
  EXPECT_EQ(indirizzo_recupero("http://127.0.0.1:4321"), "http://127.0.0.1:4321/recupera");
}

}  // namespace
}  // namespace vocara::gui
