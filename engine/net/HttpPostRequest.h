#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/HttpOptions.h"
#include "engine/net/HttpResult.h"

namespace engine {

// A multipart form POST that runs without blocking: Start sends it off, and the frame loop
// calls Poll once per frame until it reports the request finished. Every request has its own
// transfer, so any number may be in flight at once.
class HttpPostRequest {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  HttpPostRequest();
  ~HttpPostRequest();
  HttpPostRequest(const HttpPostRequest&) = delete;
  HttpPostRequest& operator=(const HttpPostRequest&) = delete;

  // Builds the form (one form-data part per field, named by its first member, in the given
  // order) and starts the request. timeoutMs as for HttpGet: positive is the limit, 0 fails at
  // once, negative means none. Returns false when no request can be built for `url` (not an
  // absolute http or https URL); result() then says why and the request counts as finished.
  // A request is started once.
  bool Start(const std::string& url, const Fields& fields, long timeoutMs, const std::string& userAgent = {},
             const HttpOptions& options = {});

  // Moves the transfer on as far as it can go without waiting and returns whether it has
  // ended. Never blocks.
  bool Poll();

  bool finished() const { return finished_; }
  // The outcome; valid once finished.
  const HttpResult& result() const {
    assert(finished_);
    return result_;
  }

 private:
  struct Transfer;
  std::unique_ptr<Transfer> transfer_;
  HttpResult result_;
  bool started_ = false;
  bool finished_ = false;
};

}  // namespace engine
