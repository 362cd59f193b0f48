/*
 * Exercises L4_WWW, which allows one GET request in flight at a time, against a loopback server. A
 * call queues the request, the next frame either starts it or refuses it, and a later frame runs
 * one of the two callbacks on the main thread. Tests therefore step frames until a callback has
 * run, and check isConnecting() to see whether the client is free for the next request. The
 * handlers run on server threads and share atomics and a mutex-guarded string with the test
 * bodies.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/Node.h"
#include "l4/services/L4_WWW.h"
#include "tests/support/LoopbackServer.h"
#include "tests/l4/services/www/WWWFixture.h"
#include "tests/support/CallbackOutcome.h"

namespace {

using engine::LogLevel;
using Outcome = testsupport::CallbackOutcome;

class L4_WWWTest : public wwwtest::WWWFixture {
 protected:
  void SetUp() override {
    auto& s = server_.server();
    s.Get("/text", [this](const httplib::Request& req, httplib::Response& res) {
      {
        // The handler writes this string on a server thread while the test thread may read it
        // through UserAgent(), so both sides take the lock.
        std::lock_guard lock(mutex_);
        userAgent_ = req.get_header_value("User-Agent");
      }
      ++hits_;
      res.set_content(body_, "text/plain; charset=utf-8");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      // Up to 300 sleeps of at least 2 ms make this last 0.6 s or more unless release_ is set,
      // long enough to outlive the 50 ms time-out used below.
      for (int i = 0; i < 300 && !release_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      res.set_content("late", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    ASSERT_TRUE(server_.Start());
  }
  // A request that timed out on the client can leave its /slow handler looping; this ends the loop
  // at its next check.
  void TearDown() override { release_ = true; }

  // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
  std::string UserAgent() {
    std::lock_guard lock(mutex_);
    return userAgent_;
  }

  LoopbackServer server_;
  // Over 256 characters, with characters of two, three and four bytes, so that any cut into
  // blocks of characters or bytes would show.
  std::string body_ = [] {
    std::string b;
    // The counter makes each line different, so a lost, repeated or swapped block changes the
    // text. In UTF-8 the line for 0 takes 12 bytes: 1+2+3+4 for the letters, one digit and the
    // newline. All 400 lines come to 5490 bytes.
    for (int i = 0; i < 400; ++i) b += "a\u00e9\u3042\U0001F0A1" + std::to_string(i) + "\n";
    return b;
  }();
  std::atomic<int> hits_ = 0;
  std::atomic<bool> release_ = false;
  std::mutex mutex_;
  std::string userAgent_;
};

TEST_F(L4_WWWTest, LongBodyArrivesWholeInOneSuccessOnTheMainThreadInALaterFrame) {
  Outcome out;
  L4_WWW::GetServerResponceAsync(server_.Url("/text"), 10.0f, out.success(), out.error());
  EXPECT_EQ(out.calls(), 0) << "a callback ran inside the call";
  EXPECT_FALSE(L4_WWW::isConnecting()) << "the request is handed to the pool one frame later";

  ASSERT_TRUE(StepUntil([&] { return out.calls() > 0; }));
  // Keeps stepping after the first callback, so that a body delivered in several pieces would
  // raise the success count above 1.
  StepFor(std::chrono::milliseconds(30));
  EXPECT_EQ(out.successes, 1);
  EXPECT_EQ(out.errors, 0);
  EXPECT_EQ(out.text, body_);
  EXPECT_FALSE(out.offMainThread);
  EXPECT_EQ(UserAgent(), "Android");
  EXPECT_FALSE(L4_WWW::isConnecting());

  // The service node: made once, named after the class, kept across scene loads.
  engine::Node* node = engine.scene().FindRoot("L4_WWW");
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->keepAcrossSceneLoads());
  EXPECT_EQ(L4_WWW::component(), node->GetComponent<L4_WWW>());
  // A repeated Initialize must reuse the node; a second one would raise the root count to 2.
  L4_WWW::Initialize();
  EXPECT_EQ(engine.scene().rootCount(), 1u);
}

// Needs neither server nor engine, since the conversion is called directly as a static function.
TEST(L4_WWWTimeoutTest, SecondsBecomeWholeMillisecondsTruncatedTowardZero) {
  struct Case {
    float seconds;
    // nullopt stands for a time-out that cannot be used, which is kept apart from 0, a valid
    // time-out that expires at once.
    std::optional<int32_t> ms;
  };
  // The value is multiplied by 1000 and its fraction dropped: 1.0019 s is about 1001.9 ms and
  // gives 1001. Negative results below a whole millisecond become 0, while 1e10 s would be 1e13 ms
  // and is held at the int32_t maximum.
  const Case cases[] = {
      {2.5f, 2500},
      {10.0f, 10000},
      {0.0004f, 0},
      {0.0f, 0},
      {1.0019f, 1001},
      {-0.0004f, 0},  // truncation toward zero, not down
      {-1.0f, std::nullopt},
      {std::numeric_limits<float>::quiet_NaN(), std::nullopt},
      {1e10f, std::numeric_limits<int32_t>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(L4_WWW::TimeoutMilliseconds(c.seconds), c.ms);
  }
}

TEST_F(L4_WWWTest, TimeOutIsAppliedAndZeroMillisecondsFailsAtOnce) {
  // 0.0004 s is 0 ms: the request fails as a time-out without waiting for the server.
  Outcome zero;
  L4_WWW::GetServerResponceAsync(server_.Url("/slow"), 0.0004f, zero.success(), zero.error());
  // Each request must have answered before the next one is made; otherwise the next would be
  // refused as parallel and its callbacks would never run.
  ASSERT_TRUE(StepUntil([&] { return zero.calls() > 0; }));
  EXPECT_EQ(zero.errors, 1);
  EXPECT_TRUE(zero.text.starts_with("timeout")) << zero.text;

  // 0.05 s against a server that takes 0.6 s.
  Outcome shortOne;
  L4_WWW::GetServerResponceAsync(server_.Url("/slow"), 0.05f, shortOne.success(), shortOne.error());
  ASSERT_TRUE(StepUntil([&] { return shortOne.calls() > 0; }));
  EXPECT_EQ(shortOne.errors, 1);
  EXPECT_TRUE(shortOne.text.starts_with("timeout")) << shortOne.text;

  // A negative time-out is not turned into "no limit": it ends in errorAction.
  Outcome negative;
  L4_WWW::GetServerResponceAsync(server_.Url("/text"), -1.0f, negative.success(), negative.error());
  ASSERT_TRUE(StepUntil([&] { return negative.calls() > 0; }));
  EXPECT_EQ(negative.errors, 1);
  // Even a request rejected for its time-out has to leave the client free.
  EXPECT_FALSE(L4_WWW::isConnecting());
}

TEST_F(L4_WWWTest, FailuresEndInErrorActionOnTheMainThreadWithADescription) {
  // A port that was just closed: nothing listens there any more.
  const int closedPort = LoopbackServer::ClosedPort();
  ASSERT_GT(closedPort, 0);
  struct Case {
    std::string url;
    std::string descriptionStart;
  };
  const Case cases[] = {
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "connect"},
      {"not a url", "invalid url"},
      {"http://", "invalid url"},
      {"ftp://127.0.0.1/file", "unsupported scheme"},
      {server_.Url("/missing"), "HTTP 404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Outcome out;
    L4_WWW::GetServerResponceAsync(c.url, 5.0f, out.success(), out.error());
    ASSERT_TRUE(StepUntil([&] { return out.calls() > 0; }));
    // One more frame, so that a second callback for the same failure would show in the counts.
    Step();
    EXPECT_EQ(out.errors, 1);
    EXPECT_EQ(out.successes, 0);
    EXPECT_FALSE(out.offMainThread);
    EXPECT_TRUE(out.text.starts_with(c.descriptionStart)) << out.text;
    // The next case depends on this: a client still marked busy would refuse it.
    EXPECT_FALSE(L4_WWW::isConnecting());
  }
  // The log is not cleared between cases, so this covers all five: ordinary failures go to the
  // callback and are not logged as errors.
  EXPECT_EQ(CountLogged(LogLevel::Error), 0);
}

TEST_F(L4_WWWTest, SecondRequestInTheSameFrameIsRefusedAndItsCallbacksNeverRun) {
  Outcome first;
  Outcome second;
  L4_WWW::GetServerResponceAsync(server_.Url("/text"), 10.0f, first.success(), first.error());
  L4_WWW::GetServerResponceAsync(server_.Url("/text"), 10.0f, second.success(), second.error());
  // Nothing is refused inside the call itself; the check for a parallel request happens when the
  // next frame runs the queued routines.
  EXPECT_TRUE(logs.empty());

  Step();
  // Logged compares whole lines, so both messages must match to the character. The refusal leaves
  // two: its own report, and the exception that ends the second routine.
  EXPECT_TRUE(Logged(LogLevel::Error, "API 通信が並列で行われようとしています。設計を見直してください"));
  EXPECT_TRUE(Logged(LogLevel::Error,
                     "Routine ended by an exception: L4_WWW Internet connection is not "
                     "permission Simultaneous connection"));
  EXPECT_TRUE(L4_WWW::isConnecting()) << "the first request stays in flight";

  ASSERT_TRUE(StepUntil([&] { return first.calls() > 0; }));
  StepFor(std::chrono::milliseconds(50));
  EXPECT_EQ(first.successes, 1);
  EXPECT_EQ(first.text, body_);
  EXPECT_EQ(second.calls(), 0);
  // One hit shows that the refused request never reached the server.
  EXPECT_EQ(hits_, 1);
}

TEST_F(L4_WWWTest, RequestMadeInsideACallbackIsAcceptedAndAFailingCallbackLeavesTheClientIdle) {
  Outcome inner;
  bool outerRan = false;
  // The 404 makes the error callback run, so the success callback can be null here. The nested
  // call works only because the client is marked idle before the callback is entered.
  L4_WWW::GetServerResponceAsync(server_.Url("/missing"), 10.0f, nullptr, [&](const std::string&) {
    outerRan = true;
    EXPECT_FALSE(L4_WWW::isConnecting()) << "idle before the callback runs";
    L4_WWW::GetServerResponceAsync(server_.Url("/text"), 10.0f, inner.success(), inner.error());
  });
  // Waiting for the inner answer covers both requests, since the inner one is made by the outer
  // callback.
  ASSERT_TRUE(StepUntil([&] { return inner.calls() > 0; }));
  EXPECT_TRUE(outerRan);
  EXPECT_EQ(inner.successes, 1);
  EXPECT_EQ(CountLogged(LogLevel::Error), 0);

  // A callback that throws: the frame loop reports it, and the next request goes through.
  L4_WWW::GetServerResponceAsync(server_.Url("/text"), 10.0f,
                                 [](const std::string&) { throw std::runtime_error("callback broke"); });
  ASSERT_TRUE(StepUntil([&] { return CountLogged(LogLevel::Error) > 0; }));
  EXPECT_TRUE(Logged(LogLevel::Error, "Routine ended by an exception: callback broke"));
  // The throw must not leave the client busy, or the request below would be refused.
  EXPECT_FALSE(L4_WWW::isConnecting());
  Outcome after;
  L4_WWW::GetServerResponceAsync(server_.Url("/text"), 10.0f, after.success(), after.error());
  ASSERT_TRUE(StepUntil([&] { return after.calls() > 0; }));
  EXPECT_EQ(after.successes, 1);
}

TEST_F(L4_WWWTest, RequestWithoutCallbacksIsStillPerformed) {
  L4_WWW::GetServerResponceAsync(server_.Url("/text"), 10.0f);
  // Both conditions are needed: isConnecting() is also false before the first frame starts the
  // request, and the hit is counted before the reply is back.
  ASSERT_TRUE(StepUntil([&] { return hits_ == 1 && !L4_WWW::isConnecting(); }));
  EXPECT_EQ(CountLogged(LogLevel::Error), 0);
}

TEST_F(L4_WWWTest, DestroyedNodeIsRemadeAndTheRequestInFlightStillAnswers) {
  Outcome first;
  L4_WWW::GetServerResponceAsync(server_.Url("/slow"), 10.0f, first.success(), first.error());
  // This frame starts the request; without it the node would be destroyed with nothing in flight.
  Step();
  ASSERT_TRUE(L4_WWW::isConnecting());
  engine::Destroy(engine.scene().FindRoot("L4_WWW"));
  Step();
  EXPECT_EQ(L4_WWW::component(), nullptr);

  // The next call makes a new node; it is refused (the first request is still in flight), and
  // the new component delivers the first request's answer.
  Outcome second;
  L4_WWW::GetServerResponceAsync(server_.Url("/text"), 10.0f, second.success(), second.error());
  // The node is remade inside the call, before any frame runs.
  ASSERT_NE(engine.scene().FindRoot("L4_WWW"), nullptr);
  Step();
  EXPECT_TRUE(Logged(LogLevel::Error, "API 通信が並列で行われようとしています。設計を見直してください"));
  // Until this point /slow must still be waiting, as the refusal above relies on the first request
  // being in flight.
  release_ = true;
  ASSERT_TRUE(StepUntil([&] { return first.calls() > 0; }));
  EXPECT_EQ(first.successes, 1);
  EXPECT_EQ(first.text, "late");
  EXPECT_EQ(second.calls(), 0);
  EXPECT_FALSE(L4_WWW::isConnecting());
}

TEST_F(L4_WWWTest, HttpsServerWithASelfSignedCertificateIsRefused) {
  SelfSignedCertificate certificate;
  // The certificate is made with an external command, so a machine without it skips this test
  // instead of failing.
  if (!certificate.made()) GTEST_SKIP() << "the openssl command could not make a test certificate";
  LoopbackServer tls(certificate.cert().string(), certificate.key().string());
  ASSERT_TRUE(tls.valid());
  std::atomic<int> served = 0;
  tls.server().Get("/", [&](const httplib::Request&, httplib::Response& res) {
    ++served;
    res.set_content("secret", "text/plain");
  });
  ASSERT_TRUE(tls.Start());

  Outcome out;
  L4_WWW::GetServerResponceAsync(tls.Url("/"), 10.0f, out.success(), out.error());
  ASSERT_TRUE(StepUntil([&] { return out.calls() > 0; }));
  EXPECT_EQ(out.errors, 1);
  EXPECT_TRUE(out.text.starts_with("tls")) << out.text;
  // The connection has to fail during the TLS handshake, before any HTTP request is sent, so the
  // handler must not have run.
  EXPECT_EQ(served, 0);
}

}  // namespace
