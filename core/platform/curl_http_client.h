// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http_client.h"

namespace voxtrel::platform {

// The HTTP client over libcurl, one request per worker job, HTTPS only. Each request has a connection of
// its own, closed when it ends, whatever the outcome.
class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient();
  [[nodiscard]] async::Task<HttpResponse> send(HttpRequest request) override;
};

}  // namespace voxtrel::platform
