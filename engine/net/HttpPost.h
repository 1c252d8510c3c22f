#pragma once
#include <string>

namespace haunt {

// The answer to one HTTP request: the status code (0 when no answer came) and, without one, why.
struct HttpAnswer {
  int status = 0;
  std::string error;
  bool ok() const { return status >= 200 && status < 300; }
};

// POSTs `body` as JSON to `url` and waits for the answer, at most `timeoutSeconds` in all.
// Blocking: call it from a worker thread, never from a frame. Only http and https URLs are sent.
HttpAnswer HttpPostJson(const std::string& url, const std::string& body, double timeoutSeconds);

}  // namespace haunt
