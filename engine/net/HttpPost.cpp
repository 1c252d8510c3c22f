/*
 * Sends one JSON POST through a libcurl handle of its own and reduces the outcome to a status code
 * or an error text.
 */
#include "engine/net/HttpPost.h"

#include <curl/curl.h>

#include <mutex>

namespace haunt {

namespace {

// Claims all bytes as handled, since a smaller count would make libcurl abort the transfer;
// without a callback it would print the response to stdout.
size_t Discard(char*, size_t size, size_t count, void*) {
  return size * count;
}

}  // namespace

HttpAnswer HttpPostJson(const std::string& url, const std::string& body, double timeoutSeconds) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  HttpAnswer answer;
  CURL* curl = curl_easy_init();
  if (!curl) {
    answer.error = "cannot start a request";
    return answer;
  }
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // A reports URL names a collector; it must not reach files or other protocols.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // libcurl keeps this pointer without copying, so body must stay unchanged until the transfer
  // ends.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutSeconds * 1000));
  // Keeps libcurl from using signals for timeouts, which is unsuitable off the main thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
  CURLcode rc = curl_easy_perform(curl);
  // An answer such as 500 also lands here, with its status set and error empty.
  if (rc == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    answer.status = int(status);
  } else {
    answer.error = curl_easy_strerror(rc);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return answer;
}

}  // namespace haunt
