// Single instance, interface language, start at login, command lines, metered connection, window
// helpers and UTF-16 text on Windows, driven through fake Win32 tables.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/consumo.h"
#include "platform/finestre.h"
#include "platform/windows/avvio_logica.h"
#include "platform/windows/consumo_logica.h"
#include "platform/windows/finestre_logica.h"
#include "platform/windows/istanza_logica.h"
#include "platform/windows/lingua_logica.h"
#include "platform/windows/processi_logica.h"
#include "platform/windows/testo_utf16.h"

namespace vocara::windows {
namespace {

TEST(WindowsIstanza, NamedMutexTellsWhetherAnotherCopyRuns) {
  struct Caso {
    const char* nome;
    Maniglia mutex;
    std::uint32_t errore;
    bool atteso;
  };
  const Caso casi[] = {
      {"first copy", 0x10, 0, false},
      {"the name already existed", 0x10, 183, true},
      {"a copy running as administrator owns it", 0, 5, true},
      {"the mutex cannot be created for another reason", 0, 1450, false},
  };
  for (const auto& c : casi) {
    std::u16string nome_chiesto;
    istanza::Tabella t{[&](std::u16string_view nome) {
      nome_chiesto = nome;
      return std::pair{c.mutex, c.errore};
    }};
    EXPECT_EQ(istanza::istanza_gia_attiva(t), c.atteso) << c.nome;
    EXPECT_EQ(nome_chiesto, u"Vocara_istanza_unica");
  }
}

TEST(WindowsLingua, LanguageIdentifierBecomesALocaleNameOrEnglish) {
  lingua::Tabella t;
  t.lingua_interfaccia = [] { return std::uint16_t{0x0C07}; };  // German (Austria)
  t.nome_locale = [](std::uint32_t lcid) -> std::optional<std::u16string> {
    if (lcid == 0x0C07) return u"de-AT";
    return std::nullopt;
  };
  EXPECT_EQ(lingua::nome_locale_sistema(t), "de-AT");
  t.lingua_interfaccia = [] { return std::uint16_t{0x7777}; };  // not in the table
  EXPECT_EQ(lingua::nome_locale_sistema(t), "en");
  t.lingua_interfaccia = []() -> std::uint16_t { throw std::runtime_error("x"); };
  EXPECT_EQ(lingua::nome_locale_sistema(t), "en");
}

// HKEY_CURRENT_USER's Run key as a map, with the error each call should answer.
struct Registro {
  std::map<std::u16string, std::u16string> valori;
  std::int32_t errore_apertura = 0;
  std::int32_t errore_scrittura = 0;
  int aperte = 0;

  avvio::Tabella tabella() {
    avvio::Tabella t;
    auto apri = [this](Maniglia& chiave) {
      if (errore_apertura) return errore_apertura;
      ++aperte;
      chiave = 0x80;
      return 0;
    };
    t.apri_lettura = apri;
    t.apri_scrittura = apri;
    t.interroga = [this](Maniglia, std::u16string_view nome) {
      return valori.count(std::u16string(nome)) ? 0 : 2;
    };
    t.scrivi = [this](Maniglia, std::u16string_view nome, std::u16string_view dati) {
      if (errore_scrittura) return errore_scrittura;
      valori[std::u16string(nome)] = dati;
      return 0;
    };
    t.cancella = [this](Maniglia, std::u16string_view nome) {
      return valori.erase(std::u16string(nome)) ? 0 : 2;
    };
    t.chiudi = [this](Maniglia) { --aperte; };
    return t;
  }
};

TEST(WindowsAvvio, RunKeyValueRoundTripAndSwitchingOffTwice) {
  Registro r;
  const auto t = r.tabella();
  const auto comando = avvio::comando_avvio(u"C:\\Program Files\\Vocara\\Vocara.exe");
  EXPECT_EQ(comando, u"\"C:\\Program Files\\Vocara\\Vocara.exe\" --tray");
  EXPECT_FALSE(avvio::leggi_avvio_automatico(t, u"Vocara"));
  avvio::imposta_avvio_automatico(t, u"Vocara", true, comando);
  EXPECT_EQ(r.valori[u"Vocara"], comando);
  EXPECT_TRUE(avvio::leggi_avvio_automatico(t, u"Vocara"));
  avvio::imposta_avvio_automatico(t, u"Vocara", false, comando);
  EXPECT_NO_THROW(avvio::imposta_avvio_automatico(t, u"Vocara", false, comando));
  EXPECT_FALSE(avvio::leggi_avvio_automatico(t, u"Vocara"));
  EXPECT_EQ(r.aperte, 0);  // every key opened was closed
}

TEST(WindowsAvvio, FailuresReachTheCallerWithTheirCodeButReadingAnswersFalse) {
  Registro chiusa;
  chiusa.errore_apertura = 5;
  EXPECT_FALSE(avvio::leggi_avvio_automatico(chiusa.tabella(), u"Vocara"));
  try {
    avvio::imposta_avvio_automatico(chiusa.tabella(), u"Vocara", false, u"x");
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("errore Windows 5"), std::string::npos) << e.what();
  }
  Registro piena;
  piena.errore_scrittura = 1450;
  EXPECT_THROW(avvio::imposta_avvio_automatico(piena.tabella(), u"Vocara", true, u"x"),
               std::runtime_error);
  EXPECT_EQ(piena.aperte, 0);
}

TEST(WindowsProcessi, ArgumentsArriveAsGiven) {
  // The quoting rules of CommandLineToArgvW and the C runtime.
  struct Caso {
    std::u16string argomento, citato;
  };
  const Caso casi[] = {
      {u"/VERYSILENT", u"/VERYSILENT"},     {u"", u"\"\""},
      {u"due parole", u"\"due parole\""},   {u"a\"b", u"\"a\\\"b\""},
      {u"C:\\dir\\file", u"C:\\dir\\file"}, {u"C:\\una dir\\", u"\"C:\\una dir\\\\\""},
      {u"a\\\\\"b", u"\"a\\\\\\\\\\\"b\""}, {u"tab\there", u"\"tab\there\""},
  };
  for (const auto& c : casi) EXPECT_EQ(processi::cita_argomento(c.argomento), c.citato);
}

TEST(WindowsProcessi, SetupCommandLineHasTheQuotedPathAndTheThreeSwitches) {
  EXPECT_EQ(processi::riga_di_comando(
                u"C:\\Users\\Mario Rossi\\AppData\\Local\\Temp\\VocaraSetup-v1.20.exe",
                {u"/VERYSILENT", u"/SUPPRESSMSGBOXES", u"/NORESTART"}),
            u"\"C:\\Users\\Mario Rossi\\AppData\\Local\\Temp\\VocaraSetup-v1.20.exe\" "
            u"/VERYSILENT /SUPPRESSMSGBOXES /NORESTART");
  EXPECT_THROW(processi::riga_di_comando(u"C:\\a\" /evil", {}), std::invalid_argument);
  EXPECT_THROW(processi::riga_di_comando(u"", {}), std::invalid_argument);
}

TEST(WindowsProcessi, OnlyWebAddressesGoToTheBrowser) {
  EXPECT_TRUE(processi::indirizzo_web("https://vocara.example/recupera"));
  EXPECT_TRUE(processi::indirizzo_web("HTTP://127.0.0.1:8080/"));
  EXPECT_FALSE(processi::indirizzo_web("C:\\Windows\\System32\\calc.exe"));
  EXPECT_FALSE(processi::indirizzo_web("file:///C:/x.exe"));
  EXPECT_FALSE(processi::indirizzo_web("httpx://"));
}

TEST(WindowsConsumo, FixedOrVariableCostIsMeteredAndEverythingElseIsNot) {
  using consumo::connessione_a_consumo;
  struct Caso {
    const char* nome;
    std::optional<std::uint32_t> costo;
    bool atteso;
  };
  const Caso casi[] = {
      {"unrestricted", 0x1, false},      {"fixed", 0x2, true},
      {"variable", 0x4, true},           {"unknown", 0x0, false},
      {"fixed, roaming", 0x40002, true}, {"no profile", std::nullopt, false},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(connessione_a_consumo([&] { return c.costo; }), c.atteso) << c.nome;
  }
  EXPECT_FALSE(connessione_a_consumo(
      []() -> std::optional<std::uint32_t> { throw std::runtime_error("CoCreateInstance"); }));
  EXPECT_FALSE(platform::connessione_a_consumo());
}

TEST(WindowsConsumo, NoAnswerInTimeMeansNotMetered) {
  // The query answers "metered" only after the caller has given up on it.
  struct Porta {
    std::mutex m;
    std::condition_variable cv;
    bool aperta = false;
  };
  auto porta = std::make_shared<Porta>();
  const bool a_consumo = consumo::connessione_a_consumo(
      [porta]() -> std::optional<std::uint32_t> {
        std::unique_lock l(porta->m);
        porta->cv.wait(l, [&] { return porta->aperta; });
        return consumo::COSTO_FISSO;
      },
      std::chrono::milliseconds(1));
  {
    std::scoped_lock l(porta->m);
    porta->aperta = true;
  }
  porta->cv.notify_all();
  EXPECT_FALSE(a_consumo);
}

// Windows stacked from the top: each knows the one above it.
struct Pila {
  struct Voce {
    Finestra sopra;
    finestre::Rettangolo r;
    bool visibile;
    std::uint32_t pid;
    std::u16string titolo, classe;
    std::int32_t stile;
  };
  std::map<Finestra, Voce> voci;
  std::vector<std::string> chiamate;

  finestre::Tabella tabella() {
    finestre::Tabella t;
    t.cornice = [](Finestra f) { return f == 0x11 ? Finestra{0x10} : f; };
    t.leggi_stile = [this](Finestra f, int) { return voci.count(f) ? voci[f].stile : 0x100; };
    t.scrivi_stile = [this](Finestra f, int indice, std::int32_t stile) {
      chiamate.push_back("SetWindowLongW " + std::to_string(f) + " " + std::to_string(indice) +
                         " " + std::to_string(stile));
    };
    t.posiziona = [this](Finestra f, std::intptr_t dopo, std::uint32_t flag) {
      chiamate.push_back("SetWindowPos " + std::to_string(f) + " " + std::to_string(dopo) + " " +
                         std::to_string(flag));
      return true;
    };
    t.rettangolo = [this](Finestra f) -> std::optional<finestre::Rettangolo> {
      if (!voci.count(f)) return std::nullopt;
      return voci[f].r;
    };
    t.precedente = [this](Finestra f) { return voci.count(f) ? voci[f].sopra : Finestra{0}; };
    t.visibile = [this](Finestra f) { return voci[f].visibile; };
    t.processo = [this](Finestra f) { return voci[f].pid; };
    t.titolo = [this](Finestra f) { return voci[f].titolo; };
    t.classe = [this](Finestra f) { return voci[f].classe; };
    t.processo_corrente = [] { return 1u; };
    return t;
  }
};

TEST(WindowsFinestre, NoActivateAndReRaiseActOnTheFrame) {
  Pila p;
  p.voci[0x10] = {0, {}, true, 1, u"", u"", 0x100};
  finestre::senza_focus(p.tabella(), 0x11);
  finestre::sopra_a_tutto(p.tabella(), 0x11);
  EXPECT_EQ(p.chiamate, (std::vector<std::string>{
                            "SetWindowLongW 16 -20 " + std::to_string(0x08000100),
                            "SetWindowPos 16 -1 19",
                            "SetWindowPos 16 0 19",
                        }));
}

TEST(WindowsFinestre, FirstVisibleForeignWindowOverlappingTheBarIsDescribed) {
  Pila p;
  const finestre::Rettangolo barra{100, 100, 300, 140};
  p.voci[0x10] = {0x20, barra, true, 1, u"Vocara", u"Qt", 0};
  p.voci[0x20] = {0x30, {0, 0, 1000, 1000}, false, 9, u"invisible", u"", 0};
  p.voci[0x30] = {0x40, {300, 100, 400, 140}, true, 9, u"only touches the edge", u"", 0};
  p.voci[0x40] = {0x50, {0, 0, 1000, 1000}, true, 1, u"Vocara menu", u"", 0};
  p.voci[0x50] = {0x60, {250, 130, 500, 500}, true, 4321, u"", u"Chrome_WidgetWin_1", 0x8};
  p.voci[0x60] = {0, {0, 0, 1000, 1000}, true, 7, u"Riunione", u"", 0};
  EXPECT_EQ(finestre::chi_copre(p.tabella(), 0x10), "Chrome_WidgetWin_1 (pid 4321, topmost=si)");

  p.voci[0x50].titolo = u"Riproduzione \u00B7 video";
  p.voci[0x50].stile = 0;
  EXPECT_EQ(finestre::chi_copre(p.tabella(), 0x10),
            "Riproduzione \xC2\xB7 video (pid 4321, topmost=no)");

  p.voci[0x40].sopra = 0;  // nothing foreign above any more
  EXPECT_EQ(finestre::chi_copre(p.tabella(), 0x10), std::nullopt);
}

TEST(WindowsFinestre, WalkEndsOnAFailureAndOnAZOrderThatLoops) {
  Pila p;
  p.voci[0x10] = {0x20, {0, 0, 10, 10}, true, 1, u"", u"", 0};
  p.voci[0x20] = {0x20, {50, 50, 60, 60}, true, 9, u"", u"", 0};  // points at itself
  EXPECT_EQ(finestre::chi_copre(p.tabella(), 0x10), std::nullopt);
  EXPECT_EQ(finestre::chi_copre(p.tabella(), 0x99), std::nullopt);  // no rectangle
}

TEST(WindowsFinestre, LinuxHasNoWindowSystemHelpers) {
  EXPECT_EQ(platform::finestre::chi_copre(1), std::nullopt);
  EXPECT_EQ(platform::finestre::area_lavoro(), std::nullopt);
  EXPECT_FALSE(platform::finestre::installa_hook_primo_piano([] {}));
}

TEST(WindowsTesto, Utf16RoundTripAndCharacterCut) {
  const std::string testo = "perch\xC3\xA9 \xF0\x9F\x8E\xA4 \xE2\x82\xAC";
  EXPECT_EQ(a_utf16(testo), u"perch\u00E9 \U0001F3A4 \u20AC");
  EXPECT_EQ(da_utf16(a_utf16(testo)), testo);
  EXPECT_EQ(da_utf16(std::u16string{u'a', char16_t(0xD800), u'b'}),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(a_utf16("a\xFF"), u"a\uFFFD");
  EXPECT_EQ(primi_caratteri(testo, 8), "perch\xC3\xA9 \xF0\x9F\x8E\xA4");
  EXPECT_EQ(primi_caratteri(testo, 100), testo);
}

}  // namespace
}  // namespace vocara::windows
