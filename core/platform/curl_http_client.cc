// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/curl_http_client.h"

#include <curl/curl.h>

#include <memory>

namespace voxtrel::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Performs one HTTPS request with libcurl on a worker and returns its status and body.
// CurlHttpClient::send() moves the request into a job; perform() then blocks there with a fresh
// handle whose callbacks share one Transfer on its stack. onHeader() marks when the answer begins,
// onBody() collects it, and onProgress() applies the time limits from those marks. A failed
// transfer throws HttpTransportError, while an HTTP error status comes back as an ordinary
// response.
struct Transfer {
  std::string body;
  Clock::time_point sentAt = Clock::now();
  // Empty until the first header line arrives, which switches onProgress() from the head limit to
  // the body limit.
  std::optional<Clock::time_point> headAt;
  std::chrono::seconds headLimit;
  std::chrono::seconds bodyLimit;
  std::chrono::seconds connectLimit;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<Transfer*>(user)->body.append(data, size * count);
  // Any other count would make libcurl abort the transfer.
  return size * count;
}

std::size_t onHeader(char*, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  // Only the first header line counts, so later ones cannot extend the body limit.
  if (!transfer->headAt) transfer->headAt = Clock::now();
  return size * count;
}

// Ends the transfer when the answer's head or body takes longer than its limit.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* transfer = static_cast<Transfer*>(user);
  const auto now = Clock::now();
  // With a connect limit of 10 s and a head limit of 20 s, a request without any header line ends
  // after 30 s. A nonzero return makes curl_easy_perform() fail.
  if (!transfer->headAt) return now - transfer->sentAt > transfer->connectLimit + transfer->headLimit ? 1 : 0;
  return now - *transfer->headAt > transfer->bodyLimit ? 1 : 0;
}

HttpResponse perform(const HttpRequest& request) {
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw HttpTransportError("The HTTP client could not be created");
  struct curl_slist* headers = nullptr;
  // libcurl copies each string, so the temporary may go; the list itself must last until the
  // transfer ends.
  for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, &curl_slist_free_all);
  Transfer transfer{
      .headLimit = request.headLimit, .bodyLimit = request.bodyLimit, .connectLimit = request.connectLimit};
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
  // Keeps libcurl from using signals for timeouts, which is unsuitable on a worker thread.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.connectLimit.count()));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  // Without this libcurl never calls onProgress().
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  if (request.body) {
    // The body is not copied, so `request` must outlive the transfer. The explicit size lets it
    // contain zero bytes.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body->data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  }
  if (request.caFile) curl_easy_setopt(handle, CURLOPT_CAINFO, request.caFile->c_str());
  char reason[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, reason);
  const CURLcode result = curl_easy_perform(handle);
  if (result != CURLE_OK) {
    // libcurl may leave the buffer empty, and then the general text for the code is used.
    const std::string detail = reason[0] != '\0' ? reason : curl_easy_strerror(result);
    throw HttpTransportError("HTTP request to " + request.url + " failed: " + detail);
  }
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return {.status = status, .body = std::move(transfer.body)};
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
  // Once per process, before any thread uses the library.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  // The result is kept, so after a failed initialisation every later construction throws too.
  if (!initialised) throw HttpTransportError("The HTTP library could not be initialised");
}

async::Task<HttpResponse> CurlHttpClient::send(HttpRequest request) {
  // Named first: GCC 12 destroys a temporary made inside a co_await expression twice.
  auto transfer = [request = std::move(request)] { return perform(request); };
  // The job owns the request, and the blocking transfer stays off the awaiting thread.
  co_return co_await async::onWorker(std::move(transfer));
}

}  // namespace voxtrel::platform
