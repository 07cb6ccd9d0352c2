#include "platform/windows/rete_logica.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/connettivita.h"

namespace vocara::windows::rete {
namespace {

TEST(WindowsRete, NetworkListManagerFirstThenTheLastResortThenConnected) {
  struct Caso {
    const char* nome;
    std::optional<std::uint32_t> maschera;
    std::optional<bool> ultima_risorsa;  // absent: cannot be called
    bool atteso;
  };
  const Caso casi[] = {
      {"IPv4 internet", 0x40 | 0x2, false, true},
      {"IPv6 internet only", 0x400 | 0x20, false, true},
      {"VPN adapter up, no internet", 0x1 | 0x10, true, false},
      {"disconnected", 0x0, true, false},
      {"manager absent, adapter up", std::nullopt, true, true},
      {"manager absent, no adapter", std::nullopt, false, false},
      {"both unavailable", std::nullopt, std::nullopt, true},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(misura(c.maschera, [&] { return c.ultima_risorsa; }), c.atteso) << c.nome;
  }
  EXPECT_TRUE(misura(std::nullopt, []() -> std::optional<bool> { throw std::runtime_error("x"); }));
  EXPECT_TRUE(misura(std::nullopt, nullptr));
}

// COM as the Network List Manager question uses it; the log shows what was called.
struct Com {
  std::int32_t esito_init = ESITO_S_OK;
  std::uintptr_t gestore = 0x99;
  std::optional<std::uint32_t> maschera = 0x40;
  bool connettivita_lancia = false;
  std::vector<std::string> log;

  TabellaNlm tabella() {
    TabellaNlm t;
    t.inizializza_com = [this] {
      log.push_back("init");
      return esito_init;
    };
    t.chiudi_com = [this] { log.push_back("uninit"); };
    t.crea_gestore = [this] {
      log.push_back("crea");
      return gestore;
    };
    t.connettivita = [this](std::uintptr_t) {
      log.push_back("GetConnectivity");
      if (connettivita_lancia) throw std::runtime_error("x");
      return maschera;
    };
    t.rilascia = [this](std::uintptr_t) { log.push_back("Release"); };
    return t;
  }
};

using Log = std::vector<std::string>;

TEST(WindowsRete, ManagerIsReleasedAndComUninitialisedOnlyWhenThisCallInitialisedIt) {
  Com ok;
  EXPECT_EQ(connettivita_nlm(ok.tabella()), 0x40u);
  EXPECT_EQ(ok.log, (Log{"init", "crea", "GetConnectivity", "Release", "uninit"}));

  Com gia_inizializzato;
  gia_inizializzato.esito_init = ESITO_S_FALSE;
  EXPECT_EQ(connettivita_nlm(gia_inizializzato.tabella()), 0x40u);
  EXPECT_EQ(gia_inizializzato.log.back(), "uninit");

  Com altro_modello;  // RPC_E_CHANGED_MODE: the thread is in another model; it is used as it is
  altro_modello.esito_init = static_cast<std::int32_t>(0x80010106u);
  EXPECT_EQ(connettivita_nlm(altro_modello.tabella()), 0x40u);
  EXPECT_EQ(altro_modello.log, (Log{"init", "crea", "GetConnectivity", "Release"}));
}

TEST(WindowsRete, ManagerThatCannotBeCreatedOrAnswerIsAbsent) {
  Com non_creato;
  non_creato.gestore = 0;
  EXPECT_EQ(connettivita_nlm(non_creato.tabella()), std::nullopt);
  EXPECT_EQ(non_creato.log, (Log{"init", "crea", "uninit"}));

  Com non_risponde;
  non_risponde.maschera = std::nullopt;
  EXPECT_EQ(connettivita_nlm(non_risponde.tabella()), std::nullopt);
  EXPECT_EQ(non_risponde.log, (Log{"init", "crea", "GetConnectivity", "Release", "uninit"}));

  Com lancia;
  lancia.connettivita_lancia = true;
  EXPECT_EQ(connettivita_nlm(lancia.tabella()), std::nullopt);
  EXPECT_EQ(lancia.log, (Log{"init", "crea", "GetConnectivity", "Release", "uninit"}));
}

TEST(WindowsRete, LinuxHasNoManagerAndIsConnected) {
  EXPECT_EQ(platform::connettivita_nlm(), std::nullopt);
  EXPECT_TRUE(platform::misura_connettivita());
}

}  // namespace
}  // namespace vocara::windows::rete
