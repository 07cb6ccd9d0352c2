// The Win32 bindings run for real: this program is cross-compiled with mingw-w64 and run under
// Wine by scripts/windows.sh (in a throw-away Wine prefix, on a virtual X display). It starts
// copies of itself in helper roles (a second instance, a program that records its arguments, a
// window with a text field) and checks what the bindings see and do.
//
// Each check prints "ok" or "FALLITO" with its name; checks that need windows print "saltato"
// when there is no display. The exit status is the number of failed checks.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <httplib.h>

#include "audio_rec/wav.h"
#include "core/file_atomico.h"
#include "core/http.h"
#include "core/portabile.h"
#include "core/testo_percorso.h"

#include "platform/avvio.h"
#include "platform/connettivita.h"
#include "platform/consumo.h"
#include "platform/debuglog.h"
#include "platform/desktop_remoto.h"
#include "platform/finestre.h"
#include "platform/hotkey.h"
#include "platform/identita.h"
#include "platform/inject.h"
#include "platform/istanza.h"
#include "platform/processi.h"
#include "platform/selezione.h"
#include "platform/sistema.h"
#include "platform/suoni.h"
#include "platform/windows/hotkey_poll_logica.h"
#include "platform/windows/processi_logica.h"
#include "platform/windows/rete_win32.h"
#include "platform/windows/win32_comune.h"

#include <shellapi.h>
#include <shobjidl.h>

namespace {

using namespace vocara;
using windows::largo;
using windows::u16;
using windows::utf8;

constexpr DWORD ATTESA_MS = 20000;  // bound of every wait on another process or window

int fallimenti = 0;

void verifica(const std::string& nome, bool ok, const std::string& dettaglio = "") {
  if (ok) {
    std::printf("ok        %s\n", nome.c_str());
  } else {
    ++fallimenti;
    std::printf("FALLITO   %s%s%s\n", nome.c_str(), dettaglio.empty() ? "" : ": ",
                dettaglio.c_str());
  }
  std::fflush(stdout);
}

void salta(const std::string& nome, const std::string& perche) {
  std::printf("saltato   %s: %s\n", nome.c_str(), perche.c_str());
  std::fflush(stdout);
}

// Waits for a condition, checking every 20 ms, at most ATTESA_MS; pumps this thread's messages
// meanwhile (the foreground hook is delivered through them).
bool attendi(const std::function<bool()>& condizione) {
  const ULONGLONG scadenza = GetTickCount64() + ATTESA_MS;
  for (;;) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    if (condizione()) return true;
    if (GetTickCount64() >= scadenza) return false;
    Sleep(20);
  }
}

std::wstring questo_programma() {
  return platform::percorso_eseguibile().wstring();
}

// A copy of this program in a helper role, ended (by its own handle) when the object goes.
class Figlio {
 public:
  Figlio(const std::vector<std::wstring>& argomenti, const std::wstring& evento_pronto = L"") {
    std::vector<std::u16string> args;
    for (const auto& a : argomenti) args.push_back(u16(a));
    const std::wstring programma = questo_programma();
    std::wstring riga = largo(windows::processi::riga_di_comando(u16(programma), args));
    HANDLE evento = nullptr;
    if (!evento_pronto.empty()) evento = CreateEventW(nullptr, TRUE, FALSE, evento_pronto.c_str());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    avviato_ = CreateProcessW(programma.c_str(), riga.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &si, &pi_) != FALSE;
    if (avviato_ && evento) pronto_ = WaitForSingleObject(evento, ATTESA_MS) == WAIT_OBJECT_0;
    if (evento) CloseHandle(evento);
  }
  ~Figlio() {
    if (!avviato_) return;
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(pi_.hProcess, 0);
      WaitForSingleObject(pi_.hProcess, ATTESA_MS);
    }
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }
  Figlio(const Figlio&) = delete;
  Figlio& operator=(const Figlio&) = delete;

  bool avviato() const { return avviato_; }
  bool pronto() const { return pronto_; }
  DWORD pid() const { return pi_.dwProcessId; }
  std::optional<DWORD> codice_uscita() {
    if (!avviato_ || WaitForSingleObject(pi_.hProcess, ATTESA_MS) != WAIT_OBJECT_0) return {};
    DWORD codice = 0;
    GetExitCodeProcess(pi_.hProcess, &codice);
    return codice;
  }

 private:
  PROCESS_INFORMATION pi_{};
  bool avviato_ = false;
  bool pronto_ = false;
};

std::wstring nome_evento(const wchar_t* ruolo) {
  return L"vocara_win32_test_" + std::to_wstring(GetCurrentProcessId()) + L"_" + ruolo;
}

// A top-level window of another process with a text field that has the focus.
struct FinestraDiProva {
  std::wstring classe, titolo;
  std::unique_ptr<Figlio> figlio;

  FinestraDiProva(const wchar_t* ruolo, std::wstring classe_, std::wstring titolo_,
                  const std::wstring& testo, int inizio, int fine, bool sempre_sopra)
      : classe(std::move(classe_)), titolo(std::move(titolo_)) {
    const std::wstring evento = nome_evento(ruolo);
    figlio = std::make_unique<Figlio>(
        std::vector<std::wstring>{L"--finestra", evento, classe, titolo, testo,
                                  std::to_wstring(inizio), std::to_wstring(fine),
                                  sempre_sopra ? L"1" : L"0"},
        evento);
  }
  bool pronta() const { return figlio->pronto(); }
  HWND cornice() const { return FindWindowW(classe.c_str(), titolo.c_str()); }
  std::wstring testo_del_campo() const {
    const HWND campo = FindWindowExW(cornice(), nullptr, L"EDIT", nullptr);
    wchar_t buffer[256] = {};
    DWORD_PTR copiati = 0;
    if (!campo || !SendMessageTimeoutW(campo, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer),
                                       SMTO_ABORTIFHUNG, 2000, &copiati)) {
      return L"<illeggibile>";
    }
    return std::wstring(buffer, copiati);
  }
};

// ---------------------------------------------------------------------------------------------
// Helper roles.

int ruolo_seconda_istanza() {
  return platform::istanza_gia_attiva() ? 0 : 1;
}

int ruolo_registra_argomenti(int argc, wchar_t** argv) {
  // argv[2] is the file; everything after it is written one argument per line, then "fine".
  const std::filesystem::path file(argv[2]);
  std::filesystem::path temporaneo = file;
  temporaneo += L".tmp";
  {
    std::ofstream f(temporaneo, std::ios::binary);
    for (int i = 3; i < argc; ++i) f << utf8(argv[i]) << '\n';
    f << "fine\n";
  }
  return MoveFileExW(temporaneo.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}

LRESULT CALLBACK procedura_finestra(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

int ruolo_finestra(wchar_t** argv) {
  const std::wstring evento = argv[2], classe = argv[3], titolo = argv[4], testo = argv[5];
  const int inizio = _wtoi(argv[6]), fine = _wtoi(argv[7]);
  const bool sempre_sopra = argv[8][0] == L'1';
  WNDCLASSW wc{};
  wc.lpfnWndProc = procedura_finestra;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = classe.c_str();
  if (!RegisterClassW(&wc)) return 2;
  const HWND cornice = CreateWindowExW(sempre_sopra ? WS_EX_TOPMOST : 0, classe.c_str(),
                                       titolo.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                                       500, 300, nullptr, nullptr, wc.hInstance, nullptr);
  if (!cornice) return 3;
  const HWND campo = CreateWindowExW(0, L"EDIT", testo.c_str(),
                                     WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0,
                                     480, 250, cornice, nullptr, wc.hInstance, nullptr);
  if (!campo) return 4;
  SendMessageW(campo, EM_SETSEL, inizio, fine);
  SetForegroundWindow(cornice);
  SetFocus(campo);
  if (const HANDLE e = OpenEventW(EVENT_MODIFY_STATE, FALSE, evento.c_str())) {
    SetEvent(e);
    CloseHandle(e);
  }
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Checks without windows.

void prova_combo() {
  using windows::hotkey_poll::analizza_combo;
  verifica("analizza_combo: \" Shift + Windows \"",
           analizza_combo(" Shift + Windows ") == windows::hotkey_poll::Gruppi{{16}, {91, 92}});
  std::string testo;
  try {
    analizza_combo("ctrl+f13");
  } catch (const std::invalid_argument& e) {
    testo = e.what();
  }
  verifica("analizza_combo: unsupported name", testo == "Tasto non supportato nella hotkey: 'f13'",
           testo);
}

void prova_mutex() {
  verifica("mutex: first copy holds it", !platform::istanza_gia_attiva());
  Figlio secondo({L"--seconda-istanza"});
  const auto codice = secondo.codice_uscita();
  verifica("mutex: a second process sees the first", codice == 0u,
           codice ? "exit code " + std::to_string(*codice) : "did not end");
}

void prova_lingua() {
  const std::string nome = platform::nome_locale_sistema();
  const char* atteso = std::getenv("VOCARA_LOCALE_ATTESO");
  verifica("language: GetUserDefaultUILanguage to a locale name",
           atteso ? nome == atteso : !nome.empty(), nome);
}

void prova_avvio_automatico() {
  const std::wstring atteso = L"\"" + questo_programma() + L"\" --tray";
  platform::imposta_avvio_automatico(true);
  wchar_t dati[2048] = {};
  DWORD byte = sizeof dati, tipo = 0;
  const LSTATUS letto =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                   L"Vocara", RRF_RT_ANY, &tipo, dati, &byte);
  verifica("Run key: value written as REG_SZ with the start command",
           letto == ERROR_SUCCESS && tipo == REG_SZ && atteso == dati, utf8(dati));
  verifica("Run key: read back as on", platform::leggi_avvio_automatico());
  platform::imposta_avvio_automatico(false);
  verifica("Run key: off removes the value", !platform::leggi_avvio_automatico());
  bool errore = false;
  try {
    platform::imposta_avvio_automatico(false);
  } catch (const std::exception&) {
    errore = true;
  }
  verifica("Run key: switching off twice is no failure", !errore);
}

void prova_connettivita() {
  const auto maschera = platform::connettivita_nlm();
  std::ostringstream s;
  if (maschera) s << "mask 0x" << std::hex << *maschera;
  s << ", connected=" << (platform::misura_connettivita() ? "true" : "false");
  verifica("connectivity: the Network List Manager answers", maschera.has_value(), s.str());
  const auto wininet = windows::rete::internet_get_connected_state();
  verifica("connectivity: InternetGetConnectedState can be called", wininet.has_value());
  verifica("metered question answered: not metered", !platform::connessione_a_consumo());
}

void prova_appunti() {
  const std::string testo = "perch\xC3\xA9 \xF0\x9F\x8E\xA4 Vocara";
  const bool copiato = platform::copia_appunti(testo);
  std::wstring letto;
  if (OpenClipboard(nullptr)) {
    if (const HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
        letto = p;
        GlobalUnlock(h);
      }
    }
    CloseClipboard();
  }
  verifica("clipboard: Unicode text round trip", copiato && utf8(letto) == testo, utf8(letto));
}

void prova_processi() {
  const auto cmd = platform::trova_programma("cmd");
  verifica("search path: cmd found", cmd && cmd->filename() == L"cmd.exe",
           cmd ? cmd->string() : "not found");

  wchar_t cartella[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, cartella);
  const std::filesystem::path file =
      std::filesystem::path(cartella) /
      (L"vocara argomenti " + std::to_wstring(GetCurrentProcessId()) + L".txt");
  std::filesystem::remove(file);
  const std::vector<std::string> argomenti{
      "/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "due parole",
      "a\"b",        "C:\\una dir\\",     "",           "perch\xC3\xA9"};
  std::vector<std::string> tutti{"--registra-argomenti", windows::utf8(file.wstring())};
  tutti.insert(tutti.end(), argomenti.begin(), argomenti.end());
  std::string errore;
  try {
    platform::avvia_distaccato(windows::utf8(questo_programma()), tutti);
  } catch (const std::exception& e) {
    errore = e.what();
  }
  const bool arrivato = errore.empty() && attendi([&] { return std::filesystem::exists(file); });
  std::vector<std::string> ricevuti;
  if (arrivato) {
    std::ifstream f(file, std::ios::binary);
    for (std::string riga; std::getline(f, riga);) ricevuti.push_back(riga);
  }
  auto attesi = argomenti;
  attesi.push_back("fine");
  verifica("detached start: every argument arrives as given", ricevuti == attesi,
           errore.empty() ? std::to_string(ricevuti.size()) + " lines" : errore);
  std::filesystem::remove(file);

  bool mancante = false;
  try {
    platform::avvia_distaccato("C:\\non\\esiste\\setup.exe", {"/VERYSILENT"});
  } catch (const std::system_error&) {
    mancante = true;
  }
  verifica("detached start: a missing program throws", mancante);
  verifica("browser: a path is not handed to the shell",
           !platform::apri_nel_browser("C:\\Windows\\System32\\cmd.exe"));
}

void prova_varie() {
  verifica("executable path",
           platform::percorso_eseguibile().filename() == L"vocara_win32_test.exe",
           platform::percorso_eseguibile().string());
  verifica("debug log is off on Windows", !platform::debuglog::attivo());
  verifica("selection reader is present", platform::selezione::disponibile());
  const auto area = platform::finestre::area_lavoro();
  verifica("work area", area && area->destra > area->sinistra && area->basso > area->alto);
  // The system beep returns when the tone has ended; nothing else to observe here.
  platform::beep_avvio();
  platform::beep_stop();
  platform::beep_errore();
  verifica("beeps return", true);
}

// ---------------------------------------------------------------------------------------------
// Checks with windows of another process in front.

void prova_desktop_remoto() {
  {
    FinestraDiProva client(L"rdp", L"TscShellContainerClass", L"Desktop remoto", L"", 0, 0, false);
    if (!client.pronta()) return verifica("remote desktop: client window shown", false);
    verifica("remote desktop: classic client in front",
             attendi([] { return platform::attivo_client_desktop_remoto(); }));
  }
  FinestraDiProva locale(L"locale", L"VocaraProvaLocale", L"Locale", L"", 0, 0, false);
  if (!locale.pronta()) return verifica("remote desktop: local window shown", false);
  attendi([&] { return GetForegroundWindow() == locale.cornice(); });
  verifica("remote desktop: a local program in front is not a client",
           !platform::attivo_client_desktop_remoto());
}

void prova_selezione() {
  FinestraDiProva blocco(L"sel", L"VocaraProvaSelezione", L"Blocco note", L"Ciao mondo bello", 5,
                         10, false);
  if (!blocco.pronta()) return verifica("selection: window shown", false);
  attendi([&] { return GetForegroundWindow() == blocco.cornice(); });
  // Wine 8 registers no UI Automation client (CUIAutomation), which the reader asks first: the
  // reader as the program calls it then asks the classic edit control itself.
  std::string letto;
  const bool ok = attendi([&] { return (letto = platform::selezione::leggi_ora()) == "mondo"; });
  verifica("selection: classic edit control of another program, without UI Automation", ok, letto);
}

void prova_incolla() {
  FinestraDiProva campo(L"incolla", L"VocaraProvaIncolla", L"Campo", L"", 0, 0, false);
  if (!campo.pronta()) return verifica("paste: window shown", false);
  attendi([&] { return GetForegroundWindow() == campo.cornice(); });
  const std::wstring testo = L"Buongiorno da Vocara \u00E8";
  const bool inviato = platform::scrivi_testo(utf8(testo)) == platform::EsitoScrittura::incollato;
  const bool arrivato = attendi([&] { return campo.testo_del_campo() == testo; });
  verifica("paste: Ctrl+V reaches the field in front", inviato && arrivato,
           utf8(campo.testo_del_campo()));
  const bool annullato = platform::annulla();
  verifica("undo: Ctrl+Z reaches the field in front",
           annullato && attendi([&] { return campo.testo_del_campo().empty(); }),
           utf8(campo.testo_del_campo()));
}

void invia_tasto(WORD vk, bool su) {
  INPUT i{};
  i.type = INPUT_KEYBOARD;
  i.ki.wVk = vk;
  i.ki.dwFlags = su ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &i, sizeof i);
}

void prova_hotkey() {
  struct Chiamate {
    std::mutex m;
    std::vector<std::string> log;
  };
  auto chiamate = std::make_shared<Chiamate>();
  auto registra = [chiamate](const char* c) {
    return [chiamate, c] {
      std::scoped_lock l(chiamate->m);
      chiamate->log.push_back(c);
    };
  };
  auto conta = [chiamate] {
    std::scoped_lock l(chiamate->m);
    return chiamate->log.size();
  };
  platform::SorvegliaCombo sorveglia([] { return std::string("shift+f8"); }, registra("pressione"),
                                     registra("rilascio"));
  sorveglia.avvia();
  invia_tasto(VK_SHIFT, false);
  invia_tasto(VK_F8, false);
  const bool premuta = attendi([&] { return conta() >= 1; });
  invia_tasto(VK_F8, true);
  invia_tasto(VK_SHIFT, true);
  const bool rilasciata = attendi([&] { return conta() >= 2; });
  std::scoped_lock l(chiamate->m);
  verifica(
      "hotkey: press and release of shift+f8 seen by polling",
      premuta && rilasciata && chiamate->log == std::vector<std::string>{"pressione", "rilascio"},
      std::to_string(chiamate->log.size()) + " calls");
}

HWND crea_barra() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VocaraProvaBarra";
  RegisterClassW(&wc);
  return CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"Barra", WS_POPUP | WS_VISIBLE, 100,
                         100, 300, 40, nullptr, nullptr, wc.hInstance, nullptr);
}

void prova_finestre() {
  const HWND barra = crea_barra();
  if (!barra) return verifica("bar window created", false);
  const auto id = reinterpret_cast<platform::finestre::IdFinestra>(barra);

  platform::finestre::senza_focus(id);
  verifica("no-activate style", (GetWindowLongW(barra, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0);
  // Wine 8 installs the hook but does not deliver EVENT_SYSTEM_FOREGROUND to it.
  verifica("foreground hook installed", platform::finestre::installa_hook_primo_piano([] {}));

  // Another program's always-on-top window over the bar.
  FinestraDiProva sopra(L"copre", L"VocaraProvaCopre", L"Riunione", L"", 0, 0, true);
  if (!sopra.pronta()) return verifica("covering window shown", false);
  SetWindowPos(sopra.cornice(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  std::optional<std::string> chi;
  const std::string atteso =
      "Riunione (pid " + std::to_string(sopra.figlio->pid()) + ", topmost=si)";
  verifica("who covers the bar: the other program's window",
           attendi([&] { return (chi = platform::finestre::chi_copre(id)) == atteso; }),
           chi.value_or("nobody"));

  platform::finestre::sopra_a_tutto(id);
  verifica("re-raise: the bar is topmost",
           (GetWindowLongW(barra, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
  verifica("re-raise: the bar is back above the other always-on-top window",
           attendi([&] { return !platform::finestre::chi_copre(id).has_value(); }),
           platform::finestre::chi_copre(id).value_or(""));
  DestroyWindow(barra);
}

bool c_e_un_display() {
  const HWND prova =
      CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!prova) return false;
  DestroyWindow(prova);
  return true;
}

}  // namespace

// Files under user names outside the ANSI code page (and one inside it): a Windows user named so
// keeps the data folder, the takes and the downloads under that name. Each name goes through the
// text forms of a path both ways, the atomic write and read of the data folder's files, a take
// written and read back, and a take uploaded and a file downloaded by the HTTP module, against a
// server on 127.0.0.1.
void prova_percorsi() {
  struct Nome {
    const char* descrizione;
    std::string utf8;
    std::wstring largo;
  };
  const std::vector<Nome> nomi = {
      {"Chinese", "\xe5\xbc\xa0\xe4\xbc\x9f", L"\u5f20\u4f1f"},
      {"Devanagari",
       "\xe0\xa4\xa6\xe0\xa5\x87\xe0\xa4\xb5\xe0\xa4\xa8\xe0\xa4\xbe\xe0\xa4\x97\xe0\xa4\xb0"
       "\xe0\xa5\x80",
       L"\u0926\u0947\u0935\u0928\u093e\u0917\u0930\u0940"},
      {"Polish", "\xc5\x81ukasz", L"\u0141ukasz"},
      {"Latin-1", "Zo\xc3\xab", L"Zo\u00eb"},
  };

  httplib::Server server;
  std::mutex blocco;
  std::string ricevuto;
  server.Post("/presa", [&](const httplib::Request& q, httplib::Response& r) {
    std::scoped_lock l(blocco);
    ricevuto = q.has_file("file") ? q.get_file_value("file").content : std::string();
    r.set_content("{}", "application/json");
  });
  const std::string scaricabile(70000, 'x');
  server.Get("/setup", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content(scaricabile, "application/octet-stream");
  });
  const int porta = server.bind_to_any_port("127.0.0.1");
  std::thread ascolto([&] { server.listen_after_bind(); });
  const std::string base = "http://127.0.0.1:" + std::to_string(porta);

  const std::filesystem::path radice = std::filesystem::temp_directory_path() / L"vocara-percorsi";
  std::error_code ec;
  std::filesystem::remove_all(radice, ec);
  for (const auto& n : nomi) {
    const std::string prefisso = std::string("paths, ") + n.descrizione + ": ";
    const std::filesystem::path cartella = radice / n.largo / L"Vocara";
    verifica(prefisso + "a path from UTF-8 text names the same folder",
             portabile::percorso_da_utf8(n.utf8).wstring() == n.largo);
    verifica(prefisso + "the UTF-8 text of a path",
             portabile::utf8_da_percorso(cartella).ends_with(n.utf8 + "\\Vocara"),
             portabile::utf8_da_percorso(cartella));
    std::filesystem::create_directories(cartella, ec);
    verifica(prefisso + "the folder is created", std::filesystem::is_directory(cartella, ec));

    const std::filesystem::path config = cartella / L"config.json";
    try {
      file::scrivi_atomico(config, "{\"lingua\":\"hi\"}");
      verifica(prefisso + "a setting written and read back",
               file::leggi_testo(config) == std::optional<std::string>("{\"lingua\":\"hi\"}"));
    } catch (const std::exception& e) {
      verifica(prefisso + "a setting written and read back", false, e.what());
    }

    const std::filesystem::path presa = cartella / L"dettati" / (n.largo + L".wav");
    std::filesystem::create_directories(presa.parent_path(), ec);
    try {
      const std::vector<std::int16_t> campioni(16000, 1234);
      audio::scrivi_wav(presa, std::span<const std::int16_t>(campioni), 16000);
      const auto info = audio::leggi_info_wav(presa);
      verifica(prefisso + "a take written and read back", info && info->frame == 16000);
    } catch (const std::exception& e) {
      verifica(prefisso + "a take written and read back", false, e.what());
    }

    try {
      {
        std::scoped_lock l(blocco);
        ricevuto.clear();
      }
      http::Richiesta q;
      q.metodo = http::Metodo::post;
      q.url = base + "/presa";
      q.corpo = http::Modulo{http::ParteModulo::file("file", presa, "presa.wav", "audio/wav")};
      http::esegui(q);
      std::scoped_lock l(blocco);
      verifica(prefisso + "the take uploaded whole",
               ricevuto.size() == std::filesystem::file_size(presa, ec) && !ricevuto.empty(),
               std::to_string(ricevuto.size()) + " bytes arrived");
    } catch (const std::exception& e) {
      verifica(prefisso + "the take uploaded whole", false, e.what());
    }

    std::filesystem::path scaricato = cartella / L"VocaraSetup.exe";
    scaricato += ".part";
    try {
      http::Richiesta q;
      q.url = base + "/setup";
      q.destinazione = scaricato;
      http::esegui(q);
      verifica(prefisso + "a download written under the name",
               portabile::leggi_file(scaricato) == std::optional<std::string>(scaricabile));
    } catch (const std::exception& e) {
      verifica(prefisso + "a download written under the name", false, e.what());
    }
  }
  server.stop();
  ascolto.join();
  std::filesystem::remove_all(radice, ec);
}

// The taskbar identity the program gives itself at start. Wine accepts it without keeping it (its
// reading back answers "not implemented"): then only the acceptance is checked.
void prova_identita() {
  verifica("taskbar identity: accepted", platform::imposta_identita_applicazione());
  PWSTR letto = nullptr;
  const HRESULT esito = GetCurrentProcessExplicitAppUserModelID(&letto);
  if (esito == E_NOTIMPL) {
    salta("taskbar identity: read back", "this system does not keep it (Wine)");
    return;
  }
  verifica("taskbar identity: read back",
           SUCCEEDED(esito) && letto && std::wstring_view(letto) == platform::ID_APPLICAZIONE,
           "HRESULT " + std::to_string(static_cast<long>(esito)));
  CoTaskMemFree(letto);
}

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc >= 2 && std::wstring(argv[1]) == L"--seconda-istanza") return ruolo_seconda_istanza();
  if (argc >= 3 && std::wstring(argv[1]) == L"--registra-argomenti") {
    return ruolo_registra_argomenti(argc, argv);
  }
  if (argc >= 9 && std::wstring(argv[1]) == L"--finestra") return ruolo_finestra(argv);
  // The language alone: run under a Unix locale that Wine maps to another Windows language, which
  // when it is not installed also leaves Wine unable to name files outside ASCII.
  if (argc >= 2 && std::wstring(argv[1]) == L"--solo-lingua") {
    prova_lingua();
    return fallimenti;
  }

  prova_combo();
  prova_mutex();
  prova_lingua();
  prova_avvio_automatico();
  prova_connettivita();
  prova_appunti();
  prova_processi();
  prova_varie();
  prova_percorsi();
  prova_identita();
  if (c_e_un_display()) {
    prova_desktop_remoto();
    prova_selezione();
    prova_incolla();
    prova_hotkey();
    prova_finestre();
  } else {
    for (const char* nome :
         {"remote desktop", "selection", "paste and undo", "hotkey", "window helpers"}) {
      salta(nome, "no display");
    }
  }
  std::printf("%d failed\n", fallimenti);
  return fallimenti;
}
