/*
 * Exercises HttpPostRequest, which sends form fields and advances as its owner calls Poll. A test
 * starts a request against the loopback server, polls until it has finished, and only then reads
 * result(). Handlers run on server threads, so the parts they record are kept under a mutex and
 * the slow handler watches an atomic release flag. A request that cannot be built is refused by
 * Start and counts as finished at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/net/HttpPostRequest.h"
#include "tests/support/LoopbackServer.h"

namespace {

using engine::HttpErrorKind;
using engine::HttpPostRequest;
using Clock = std::chrono::steady_clock;

// Ten times as long as /slow holds its answer, so of the requests to that route only the one given
// 150 ms runs into its time-out.
constexpr long kTimeoutMs = 10000;

class HttpPostRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server_.server();
    // Reads the parts in the order in which they arrive on the wire.
    s.Post("/form",
           [this](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& reader) {
             // The reader consumes the body as it arrives, so the parts are read once and then
             // used for both the echo and the record.
             const auto parts = ReadFormParts(reader);
             const std::string echo = EchoFormParts(parts);
             {
               // The parts are stored before the answer is set, so a client that has its answer
               // finds received_ filled.
               std::lock_guard lock(mutex_);
               received_ = parts;
             }
             res.set_content(echo, "text/plain");
           });
    s.Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // At most 100 steps of 10 ms, so the answer comes after about a second, or sooner once
      // TearDown sets the flag.
      for (int i = 0; i < 100 && !release_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "text/plain");
    });
    s.Post("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override { release_ = true; }

  // Polls until the request ends (bounded) and returns the longest single Poll call.
  static Clock::duration PollToEnd(HttpPostRequest& request) {
    Clock::duration longest{};
    // When the deadline passes, the function returns just as it does for a finished request.
    // Callers therefore check finished() before they read the result.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      // Only the Poll call lies between the two clock readings; the pause of 1 ms at the end of
      // the loop is not counted.
      const auto before = Clock::now();
      const bool done = request.Poll();
      longest = std::max(longest, Clock::now() - before);
      if (done) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return longest;
  }

  LoopbackServer server_;
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> received_;
  std::atomic<bool> release_ = false;
};

TEST_F(HttpPostRequestTest, PartsArriveInTheGivenOrderWithTheirValues) {
  // The names are deliberately unsorted, so a container that sorts its keys would fail here. The
  // values cover non-ASCII text, a line break, which must not be taken for the end of a part, and
  // an empty string.
  const HttpPostRequest::Fields fields = {
      {"b", "2"}, {"a", "1"}, {"名前", "値 with spaces\r\nand a line"}, {"empty", ""}, {"z", "last"}};
  HttpPostRequest request;
  ASSERT_TRUE(request.Start(server_.Url("/form"), fields, kTimeoutMs));
  PollToEnd(request);
  ASSERT_TRUE(request.finished());
  ASSERT_TRUE(request.result().ok) << request.result().Describe();
  std::lock_guard lock(mutex_);
  EXPECT_EQ(received_, fields);
  EXPECT_EQ(request.result().body, "b=2;a=1;名前=値 with spaces\r\nand a line;empty=;z=last;");
}

TEST_F(HttpPostRequestTest, PollNeverWaitsForTheServer) {
  HttpPostRequest request;
  ASSERT_TRUE(request.Start(server_.Url("/slow"), {{"a", "1"}}, kTimeoutMs));
  // The server is still holding its answer at this point, so the first Poll has to report an
  // unfinished request.
  EXPECT_FALSE(request.Poll());
  EXPECT_FALSE(request.finished());
  const auto longest = PollToEnd(request);
  ASSERT_TRUE(request.finished());
  EXPECT_EQ(request.result().body, "late");
  // The server holds its answer for a second; a Poll that waited for it would take that long.
  EXPECT_LT(longest, std::chrono::milliseconds(300));
}

TEST_F(HttpPostRequestTest, RequestsInFlightTogetherEachGetTheirOwnAnswer) {
  HttpPostRequest first, second;
  ASSERT_TRUE(first.Start(server_.Url("/form"), {{"n", "1"}}, kTimeoutMs));
  ASSERT_TRUE(second.Start(server_.Url("/form"), {{"n", "2"}}, kTimeoutMs));
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!(first.finished() && second.finished()) && Clock::now() < deadline) {
    // Both requests are polled in each round, so one of them may be polled again after it has
    // finished while the other is still under way.
    first.Poll();
    second.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(first.finished() && second.finished());
  EXPECT_EQ(first.result().body, "n=1;");
  EXPECT_EQ(second.result().body, "n=2;");
}

TEST_F(HttpPostRequestTest, FailuresEndTheRequestWithADescription) {
  HttpPostRequest missing;
  ASSERT_TRUE(missing.Start(server_.Url("/missing"), {{"a", "1"}}, kTimeoutMs));
  PollToEnd(missing);
  ASSERT_TRUE(missing.finished());
  EXPECT_EQ(missing.result().Describe(), "HTTP 404");

  HttpPostRequest slow;
  // 150 ms is well below the second for which /slow holds its answer, so the time-out always comes
  // first.
  ASSERT_TRUE(slow.Start(server_.Url("/slow"), {{"a", "1"}}, 150));
  PollToEnd(slow);
  ASSERT_TRUE(slow.finished());
  EXPECT_EQ(slow.result().errorKind, HttpErrorKind::Timeout) << slow.result().Describe();
}

TEST(HttpPostRequestBuildTest, RequestsThatCannotBeBuiltAreRefusedAtStart) {
  for (const char* url : {"", "not a url", "file:///etc/hostname", "ftp://127.0.0.1/"}) {
    SCOPED_TRACE(url);
    HttpPostRequest request;
    // Start returns false but still leaves a finished request with a described failure. A caller
    // that ignores the return value and polls as usual stops at once and finds the reason in
    // result().
    EXPECT_FALSE(request.Start(url, {{"a", "1"}}, kTimeoutMs));
    EXPECT_TRUE(request.finished());
    EXPECT_TRUE(request.Poll());
    EXPECT_FALSE(request.result().ok);
    EXPECT_FALSE(request.result().Describe().empty());
  }
}

TEST(HttpPostRequestBuildTest, DestroyingARequestInFlightIsClean) {
  LoopbackServer server;
  std::atomic<bool> release = false;
  server.server().Post("/", [&](const httplib::Request&, httplib::Response& res) {
    for (int i = 0; i < 100 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content("x", "text/plain");
  });
  ASSERT_TRUE(server.Start());
  {
    // Five polls take far less than the second for which the handler waits, so the block ends with
    // the request still open. There is no expectation to check: the test passes if the destructor
    // neither crashes nor hangs.
    HttpPostRequest request;
    ASSERT_TRUE(request.Start(server.Url("/"), {{"a", "1"}}, kTimeoutMs));
    for (int i = 0; i < 5; ++i) request.Poll();
  }
  // Lets the handler leave its loop early, so stopping the server does not have to wait for it.
  release = true;
}

}  // namespace
