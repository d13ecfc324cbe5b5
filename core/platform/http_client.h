// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "async/task.h"

namespace voxtrel::platform {

// A request that could not be carried out at all: no connection, a time limit, a refused certificate.
class HttpTransportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HttpRequest {
  std::string method;  // "GET", "POST"
  std::string url;     // https only
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  // Certificates to trust instead of the system's, for a private service.
  std::optional<std::filesystem::path> caFile;
  // Each phase on its own: connecting (the TLS handshake included), waiting for the answer's head,
  // reading its body.
  std::chrono::seconds connectLimit{15};
  std::chrono::seconds headLimit{15};
  std::chrono::seconds bodyLimit{15};
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

// An HTTPS client. Requests run off the loop thread; the answer (any status) comes back on the loop.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  [[nodiscard]] virtual async::Task<HttpResponse> send(HttpRequest request) = 0;
};

}  // namespace voxtrel::platform
