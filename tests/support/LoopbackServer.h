#pragma once

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/TempDir.h"

// An HTTP(S) test server on 127.0.0.1 and a free port, serving on its own thread for the
// lifetime of the object. Handlers are added to server() before Start.
class LoopbackServer {
 public:
  LoopbackServer() : server_(std::make_unique<httplib::Server>()) {}
  LoopbackServer(const std::string& certFile, const std::string& keyFile)
      : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), https_(true) {}
  ~LoopbackServer() { Stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return *server_; }
  bool valid() const { return server_->is_valid(); }

  // Binds and starts serving; false when no port could be bound.
  bool Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // listen_after_bind sets the running flag on the server thread; wait for it (bounded).
    for (int i = 0; i < 500 && !server_->is_running(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return server_->is_running();
  }

  void Stop() {
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }

  int port() const { return port_; }
  // A port on 127.0.0.1 that a server had a moment ago and has closed again, so nothing listens
  // there; 0 when no server could be started.
  static int ClosedPort() {
    LoopbackServer gone;
    return gone.Start() ? gone.port() : 0;
  }
  std::string Url(const std::string& path) const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  bool https_ = false;
  int port_ = 0;
  std::thread thread_;
};

// The parts of a multipart form as "name", "value" pairs in the order they arrive on the wire.
inline std::vector<std::pair<std::string, std::string>> ReadFormParts(const httplib::ContentReader& reader) {
  std::vector<std::pair<std::string, std::string>> parts;
  reader(
      [&](const httplib::MultipartFormData& file) {
        parts.emplace_back(file.name, "");
        return true;
      },
      [&](const char* data, size_t length) {
        parts.back().second.append(data, length);
        return true;
      });
  return parts;
}

// The parts written back as "name=value;" each, in their order.
inline std::string EchoFormParts(const std::vector<std::pair<std::string, std::string>>& parts) {
  std::string echo;
  for (const auto& [name, value] : parts) echo += name + "=" + value + ";";
  return echo;
}

// A self-signed certificate for 127.0.0.1, made with the openssl tool for this run only.
class SelfSignedCertificate {
 public:
  SelfSignedCertificate() : dir_("rb-cert-") {
    if (dir_.path().empty()) return;
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
        " -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
        " -keyout '" +
        key().string() + "' -out '" + cert().string() + "' >/dev/null 2>&1";
    made_ = std::system(command.c_str()) == 0 && std::filesystem::exists(cert());
  }
  bool made() const { return made_; }
  std::filesystem::path cert() const { return dir_.path() / "cert.pem"; }
  std::filesystem::path key() const { return dir_.path() / "key.pem"; }

 private:
  testsupport::TempDir dir_;
  bool made_ = false;
};
