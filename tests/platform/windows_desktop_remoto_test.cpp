#include "platform/windows/desktop_remoto_logica.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/desktop_remoto.h"

namespace vocara::windows::desktop_remoto {
namespace {

constexpr Maniglia PROCESSO = 0x55;

struct Caso {
  const char* nome;
  Finestra finestra;
  std::u16string classe;
  std::uint32_t pid;
  bool si_apre;
  std::optional<std::u16string> percorso;
  bool atteso;
};

TEST(WindowsDesktopRemoto, ClientIsRecognisedByClassOrExecutable) {
  const Caso casi[] = {
      {"classic client, full screen or windowed", 0x10, u"TscShellContainerClass", 0, false,
       std::nullopt, true},
      {"Windows App client", 0x10, u"RAIL_WINDOW", 4, true,
       u"C:\\Program Files\\Remote Desktop\\msrdc.exe", true},
      {"Windows App shell, upper case", 0x10, u"Window", 4, true,
       u"C:\\Program Files\\Remote Desktop\\MSRDCW.EXE", true},
      {"classic client by its executable", 0x10, u"Other", 4, true,
       u"C:\\Windows\\System32\\mstsc.exe", true},
      {"a local program", 0x10, u"Notepad", 4, true, u"C:\\Windows\\notepad.exe", false},
      {"a name that only contains the client's", 0x10, u"X", 4, true, u"C:\\tools\\mstsc.exe.bak",
       false},
      {"no foreground window", 0, u"", 0, false, std::nullopt, false},
      {"no process id", 0x10, u"X", 0, true, u"C:\\msrdc.exe", false},
      {"process cannot be opened", 0x10, u"X", 4, false, std::nullopt, false},
      {"image name cannot be read", 0x10, u"X", 4, true, std::nullopt, false},
  };
  for (const auto& c : casi) {
    std::vector<Maniglia> aperti, chiusi;
    Tabella t;
    t.finestra_primo_piano = [&] { return c.finestra; };
    t.nome_classe = [&](Finestra) { return c.classe; };
    t.processo_della_finestra = [&](Finestra) { return c.pid; };
    t.apri_processo_limitato = [&](std::uint32_t) -> Maniglia {
      if (!c.si_apre) return 0;
      aperti.push_back(PROCESSO);
      return PROCESSO;
    };
    t.percorso_immagine = [&](Maniglia) { return c.percorso; };
    t.chiudi = [&](Maniglia m) { chiusi.push_back(m); };
    EXPECT_EQ(attivo_client_desktop_remoto(t), c.atteso) << c.nome;
    EXPECT_EQ(chiusi, aperti) << c.nome;  // every handle opened is closed
  }
}

TEST(WindowsDesktopRemoto, ClassTestNeedsNoProcessHandle) {
  bool aperto = false;
  Tabella t;
  t.finestra_primo_piano = [] { return Finestra{1}; };
  t.nome_classe = [](Finestra) { return std::u16string(u"TscShellContainerClass"); };
  t.processo_della_finestra = [](Finestra) { return 4u; };
  t.apri_processo_limitato = [&](std::uint32_t) {
    aperto = true;
    return Maniglia{1};
  };
  t.percorso_immagine = [](Maniglia) { return std::optional<std::u16string>(); };
  t.chiudi = [](Maniglia) {};
  EXPECT_TRUE(attivo_client_desktop_remoto(t));
  EXPECT_FALSE(aperto);
}

TEST(WindowsDesktopRemoto, AnyFailureAnswersFalseAndClosesTheHandle) {
  std::vector<Maniglia> chiusi;
  Tabella t;
  t.finestra_primo_piano = [] { return Finestra{1}; };
  t.nome_classe = [](Finestra) { return std::u16string(u"X"); };
  t.processo_della_finestra = [](Finestra) { return 4u; };
  t.apri_processo_limitato = [](std::uint32_t) { return PROCESSO; };
  t.percorso_immagine = [](Maniglia) -> std::optional<std::u16string> {
    throw std::runtime_error("QueryFullProcessImageNameW");
  };
  t.chiudi = [&](Maniglia m) { chiusi.push_back(m); };
  EXPECT_FALSE(attivo_client_desktop_remoto(t));
  EXPECT_EQ(chiusi, std::vector<Maniglia>{PROCESSO});
}

TEST(WindowsDesktopRemoto, LinuxNeverHasAClientInFront) {
  EXPECT_FALSE(platform::attivo_client_desktop_remoto());
}

}  // namespace
}  // namespace vocara::windows::desktop_remoto
