#pragma once
// Sign-in with a Google account through the user's browser: the web site's flow ends by sending
// the browser to a short-lived server on 127.0.0.1 with a one-time code, which the service trades
// for a token. No web view inside the program.

#include <chrono>
#include <functional>
#include <string>

namespace vocara::account {

inline constexpr std::chrono::seconds TIMEOUT_GOOGLE_S{180};

struct AccessoGoogle {
  std::string token;
  std::string email;
};

struct OpzioniGoogle {
  std::chrono::milliseconds attesa = TIMEOUT_GOOGLE_S;
  // Opens an address in the default browser (xdg-open on Linux).
  std::function<void(const std::string& indirizzo)> apri_browser;
};

// Blocks for up to the wait. Fails with "login Google: tempo scaduto", "login Google: " followed
// by the site's error or "annullato", or the failure of the code exchange.
AccessoGoogle accedi_google(const OpzioniGoogle& opzioni);
AccessoGoogle accedi_google();

// The page the browser shows when it comes back, whatever the outcome.
const std::string& pagina_ritorno_google();

}  // namespace vocara::account
