// The Internet Options proxy setting turned into libcurl's proxy for one address.
#include <gtest/gtest.h>

#include "platform/windows/proxy_logica.h"

namespace vocara::windows::proxy {
namespace {

struct Caso {
  const char* nome;
  std::u16string proxy;
  std::u16string eccezioni;
  const char* url;
  std::optional<std::string> atteso;
};

TEST(ProxyWindows, ProxyPerIndirizzo) {
  const Caso casi[] = {
      {"no manual proxy: curl decides", u"", u"", "https://api.example.com/v1", std::nullopt},
      {"blank list counts as none", u" ; ", u"", "https://api.example.com/", std::nullopt},
      {"one proxy for every scheme", u"proxy.lan:8080", u"", "https://api.example.com/v1",
       "http://proxy.lan:8080"},
      {"per-scheme list picks https", u"http=p1:80;https=p2:443", u"", "https://a.example.com/",
       "http://p2:443"},
      {"per-scheme list picks http", u"http=p1:80;https=p2:443", u"", "http://a.example.com/",
       "http://p1:80"},
      {"scheme names in any case", u"HTTPS=p2:443", u"", "https://a.example.com/", "http://p2:443"},
      {"no entry for the scheme: direct", u"http=p1:80", u"", "https://a.example.com/", ""},
      {"socks serves every scheme without its own entry", u"http=p1:80;socks=s:1080", u"",
       "https://a.example.com/", "socks4://s:1080"},
      {"a proxy written with its scheme keeps it", u"https=https://p2:443", u"",
       "https://a.example.com/", "https://p2:443"},
      {"loopback is always direct", u"proxy.lan:8080", u"", "http://127.0.0.1:4321/x", ""},
      {"localhost is always direct", u"proxy.lan:8080", u"", "http://localhost:4321/x", ""},
      {"wildcard exception", u"proxy.lan:8080", u"*.example.com", "https://api.EXAMPLE.com/", ""},
      {"exception list with blanks and semicolons", u"proxy.lan:8080", u"10.* ; *.intra",
       "http://10.1.2.3/", ""},
      {"<local> exempts names without a dot", u"proxy.lan:8080", u"<local>", "http://nas/", ""},
      {"<local> leaves dotted names to the proxy", u"proxy.lan:8080", u"<local>", "http://nas.lan/",
       "http://proxy.lan:8080"},
      {"user name and port do not hide the host", u"proxy.lan:8080", u"*.example.com",
       "https://me@api.example.com:8443/x", ""},
      {"an exception that does not match", u"proxy.lan:8080", u"*.example.org",
       "https://api.example.com/", "http://proxy.lan:8080"},
  };
  for (const Caso& c : casi) {
    Impostazione i;
    i.proxy = c.proxy;
    i.eccezioni = c.eccezioni;
    EXPECT_EQ(proxy_per(i, c.url), c.atteso) << c.nome;
  }
}

TEST(ProxyWindows, RilevamentoAutomaticoLasciatoACurl) {
  Impostazione i;
  i.rileva_automaticamente = true;
  i.script_automatico = u"http://wpad/wpad.dat";
  EXPECT_EQ(proxy_per(i, "https://api.example.com/"), std::nullopt);
}

}  // namespace
}  // namespace vocara::windows::proxy
