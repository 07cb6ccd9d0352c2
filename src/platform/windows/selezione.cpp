// The selection reader on Windows: UI Automation's TextPattern, and the classic edit control's own
// messages for Notepad and its kin.
#include "platform/selezione.h"

#include <vector>

#include "platform/windows/selezione_logica.h"
#include "platform/windows/selezione_win32.h"
#include "platform/windows/win32_comune.h"

#include <oleauto.h>

// The UI Automation client interfaces, declared here because the MinGW headers in use do not carry
// them. Only the slots this reader calls are named; the others keep their place in the table so
// that each call lands on the right method. Kept out of an anonymous namespace: interfaces that
// nothing in this program implements must not look unimplementable to the optimiser.
namespace vocara::windows::uia {

struct IUIAutomationTextRange : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Clone_(void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE Compare_(void*, BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE CompareEndpoints_(int, void*, int, int*) = 0;
  virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit_(int) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAttribute_(int, VARIANT, BOOL, void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindText_(BSTR, BOOL, BOOL, void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAttributeValue_(int, VARIANT*) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles_(SAFEARRAY**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement_(void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* text) = 0;
};

struct IUIAutomationTextRangeArray : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Length(int* length) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetElement(int index, IUIAutomationTextRange** element) = 0;
};

struct IUIAutomationTextPattern : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE RangeFromPoint_(POINT, void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE RangeFromChild_(void*, void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSelection(IUIAutomationTextRangeArray** ranges) = 0;
};

struct IUIAutomationElement : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetFocus_() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRuntimeId_(SAFEARRAY**) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindFirst_(int, void*, void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAll_(int, void*, void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache_(int, void*, void*, void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache_(int, void*, void*, void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache_(void*, void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue_(int, VARIANT*) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx_(int, BOOL, VARIANT*) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue_(int, VARIANT*) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValueEx_(int, BOOL, VARIANT*) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(int patternId, REFIID riid,
                                                        void** patternObject) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCachedPatternAs_(int, REFIID, void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPattern_(int, IUnknown**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCachedPattern_(int, IUnknown**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCachedParent_(void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCachedChildren_(void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentProcessId_(int*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentControlType_(int*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentLocalizedControlType_(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentName_(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentAcceleratorKey_(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentAccessKey_(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentHasKeyboardFocus_(BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentIsKeyboardFocusable_(BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentIsEnabled_(BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentAutomationId_(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentClassName(BSTR* retVal) = 0;
};

struct IUIAutomation : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CompareElements_(void*, void*, BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds_(SAFEARRAY*, SAFEARRAY*, BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRootElement_(void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromHandle_(HWND, void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromPoint_(POINT, void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(IUIAutomationElement** element) = 0;
};

constexpr CLSID CLSID_CUIAUTOMATION = {
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
constexpr IID IID_IUIAUTOMATION = {
    0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
constexpr IID IID_IUIAUTOMATIONTEXTPATTERN = {
    0x32eba289, 0x3583, 0x42c9, {0x9c, 0x59, 0x3b, 0x6d, 0x9a, 0x1e, 0x9b, 0x6a}};
constexpr int UIA_TEXT_PATTERN_ID = 10014;

}  // namespace vocara::windows::uia

namespace vocara::windows {

namespace {

// A hung target program must not stall the reader: each message gives up after this long.
constexpr UINT ATTESA_MESSAGGIO_MS = 1000;

struct Errore {};

void verifica(HRESULT esito) {
  if (FAILED(esito)) throw Errore{};
}

std::u16string da_bstr(BSTR b) {
  std::u16string testo = b ? u16(std::wstring_view(b, SysStringLen(b))) : std::u16string();
  SysFreeString(b);
  return testo;
}

bool invia(Finestra f, UINT messaggio, WPARAM w, LPARAM l, DWORD_PTR& risultato) {
  return SendMessageTimeoutW(hwnd(f), messaggio, w, l, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                             ATTESA_MESSAGGIO_MS, &risultato) != 0;
}

}  // namespace

selezione::Tabella selezione::tabella_win32() {
  // The automation object and the focused element live as long as the table and what it handed
  // out, that is until the decision code has finished with them.
  auto automazione = std::make_shared<Com<uia::IUIAutomation>>();
  selezione::Tabella t;
  t.processo_primo_piano = [] {
    DWORD pid = 0;
    if (const HWND f = GetForegroundWindow()) GetWindowThreadProcessId(f, &pid);
    return static_cast<std::uint32_t>(pid);
  };
  t.processo_corrente = [] { return static_cast<std::uint32_t>(GetCurrentProcessId()); };
  t.elemento_con_focus = [automazione]() -> std::optional<selezione::ElementoFocus> {
    verifica(CoCreateInstance(uia::CLSID_CUIAUTOMATION, nullptr, CLSCTX_INPROC_SERVER,
                              uia::IID_IUIAUTOMATION, automazione->indirizzo_void()));
    auto elemento = std::make_shared<Com<uia::IUIAutomationElement>>();
    verifica((*automazione)->GetFocusedElement(elemento->indirizzo()));
    if (!*elemento) return std::nullopt;
    selezione::ElementoFocus e;
    e.intervalli_selezionati =
        [elemento](int massimo) -> std::optional<std::vector<std::u16string>> {
      Com<uia::IUIAutomationTextPattern> pattern;
      if (FAILED((*elemento)->GetCurrentPatternAs(uia::UIA_TEXT_PATTERN_ID,
                                                  uia::IID_IUIAUTOMATIONTEXTPATTERN,
                                                  pattern.indirizzo_void())) ||
          !pattern) {
        return std::nullopt;
      }
      Com<uia::IUIAutomationTextRangeArray> intervalli;
      verifica(pattern->GetSelection(intervalli.indirizzo()));
      if (!intervalli) throw Errore{};
      int quanti = 0;
      verifica(intervalli->get_Length(&quanti));
      std::vector<std::u16string> testi;
      for (int i = 0; i < quanti; ++i) {
        Com<uia::IUIAutomationTextRange> intervallo;
        verifica(intervalli->GetElement(i, intervallo.indirizzo()));
        if (!intervallo) throw Errore{};
        BSTR testo = nullptr;
        verifica(intervallo->GetText(massimo, &testo));
        testi.push_back(da_bstr(testo));
      }
      return testi;
    };
    e.nome_classe = [elemento] {
      BSTR classe = nullptr;
      verifica((*elemento)->get_CurrentClassName(&classe));
      return da_bstr(classe);
    };
    return e;
  };
  t.finestra_primo_piano = [] { return finestra(GetForegroundWindow()); };
  t.thread_della_finestra = [](Finestra f) {
    return static_cast<std::uint32_t>(GetWindowThreadProcessId(hwnd(f), nullptr));
  };
  t.finestra_con_focus = [](std::uint32_t thread) -> Finestra {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info)) return 0;
    return finestra(info.hwndFocus);
  };
  t.classe_finestra = [](Finestra f) {
    wchar_t classe[256] = {};
    const int n = GetClassNameW(hwnd(f), classe, 256);
    return u16(std::wstring_view(classe, n > 0 ? static_cast<std::size_t>(n) : 0));
  };
  t.selezione_edit = [](Finestra f) -> std::optional<std::pair<std::uint32_t, std::uint32_t>> {
    DWORD inizio = 0, fine = 0;
    DWORD_PTR r = 0;
    if (!invia(f, EM_GETSEL, reinterpret_cast<WPARAM>(&inizio), reinterpret_cast<LPARAM>(&fine),
               r)) {
      return std::nullopt;
    }
    return std::pair{static_cast<std::uint32_t>(inizio), static_cast<std::uint32_t>(fine)};
  };
  t.lunghezza_testo = [](Finestra f) -> std::int64_t {
    DWORD_PTR lunghezza = 0;
    if (!invia(f, WM_GETTEXTLENGTH, 0, 0, lunghezza)) return 0;
    return static_cast<std::int64_t>(lunghezza);
  };
  t.testo = [](Finestra f, std::size_t unita) {
    std::vector<wchar_t> buffer(unita, L'\0');
    DWORD_PTR copiati = 0;
    if (!invia(f, WM_GETTEXT, unita, reinterpret_cast<LPARAM>(buffer.data()), copiati))
      return std::u16string();
    return u16(std::wstring_view(buffer.data(), std::min<std::size_t>(copiati, unita)));
  };
  return t;
}

namespace {

// One read, with UI Automation (COM) initialised on the calling thread for its duration.
std::optional<std::string> leggi_selezione_grezza() {
  ComDelThread com(COINIT_MULTITHREADED);
  return selezione::leggi_selezione_grezza(selezione::tabella_win32());
}

}  // namespace

}  // namespace vocara::windows

namespace vocara::platform::selezione {

struct Osservatore::Stato {
  windows::selezione::Osservatore osservatore;
};

bool disponibile() {
  return true;
}

std::string leggi_ora() {
  try {
    return windows::leggi_selezione_grezza().value_or(std::string());
  } catch (...) {
    return {};
  }
}

Osservatore::Osservatore(std::function<void(const std::string&)> callback)
    : stato_(new Stato{windows::selezione::Osservatore(
          std::move(callback),
          []() -> std::optional<std::string> { return windows::leggi_selezione_grezza(); },
          std::chrono::milliseconds(static_cast<int>(INTERVALLO_S * 1000)))}) {}

Osservatore::~Osservatore() {
  stato_->osservatore.ferma();
}

void Osservatore::avvia() {
  stato_->osservatore.avvia();
}
void Osservatore::offri(bool) {}
void Osservatore::ferma() {
  stato_->osservatore.ferma();
}

}  // namespace vocara::platform::selezione
