#include "fakes/server_tls.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace vocara::test {

namespace {

using Chiave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificato = std::unique_ptr<X509, decltype(&X509_free)>;

// Valid for an hour, for 127.0.0.1 by name and by address, signed by its own key.
Certificato certificato_per(EVP_PKEY* chiave) {
  Certificato certificato(X509_new(), X509_free);
  X509* c = certificato.get();
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
  X509_gmtime_adj(X509_getm_notBefore(c), 0);
  X509_gmtime_adj(X509_getm_notAfter(c), 3600);
  X509_set_pubkey(c, chiave);
  X509_NAME* nome = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(c, nome);
  X509_EXTENSION* ip = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1");
  X509_add_ext(c, ip, -1);
  X509_EXTENSION_free(ip);
  if (X509_sign(c, chiave, EVP_sha256()) <= 0) throw std::runtime_error("certificate not signed");
  return certificato;
}

}  // namespace

ServerTls::ServerTls(bool tieni_aperte) {
  Chiave chiave(EVP_EC_gen("P-256"), EVP_PKEY_free);
  if (!chiave) throw std::runtime_error("no key for the TLS server");
  const Certificato certificato = certificato_per(chiave.get());
  std::FILE* f = std::fopen(autorita().c_str(), "w");
  if (!f || PEM_write_X509(f, certificato.get()) != 1) throw std::runtime_error("no PEM written");
  std::fclose(f);

  // The server keeps its own references to the certificate and the key.
  server_ = std::make_unique<httplib::SSLServer>(certificato.get(), chiave.get());
  server_->Get(".*", [this](const httplib::Request&, httplib::Response& res) {
    ++raggiunto_;
    res.set_content("{}", "application/json");
  });
  server_->Post(".*", [this](const httplib::Request&, httplib::Response& res) {
    ++raggiunto_;
    res.set_content(R"({"text":"ciao"})", "application/json");
  });
  // A connection left open ends after a second of silence, and the server's stop waits for it.
  server_->set_keep_alive_timeout(1);
  server_->set_keep_alive_max_count(tieni_aperte ? 100000 : 1);
  // Headers and body leave at once, as from any real server: with Nagle's wait the body of an
  // answer on a connection already in use would wait for the client's delayed acknowledgement.
  server_->set_tcp_nodelay(true);
  porta_ = server_->bind_to_any_port("127.0.0.1");
  if (porta_ <= 0) throw std::runtime_error("the TLS server found no port");
  ascolto_ = std::thread([this] { server_->listen_after_bind(); });
  for (int i = 0; i < 500 && !server_->is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

ServerTls::~ServerTls() {
  server_->stop();
  ascolto_.join();
}

std::string ServerTls::url(const std::string& percorso) const {
  return "https://127.0.0.1:" + std::to_string(porta_) + percorso;
}

}  // namespace vocara::test
