/*
 * Drives L4_WWWPost against a loopback HTTP server and checks when a form post is built, sent and
 * answered. A call only queues the work for a later frame, so each test makes its calls and then
 * steps the engine until a callback, a log line or the server's hit count shows the result. The
 * handlers run on the server's threads, which is why hits_ and release_, shared with the test
 * bodies, are atomic. A request that fails on the wire reaches the error callback and the Info
 * log, while one that cannot be built leaves just an Error line.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "l4/services/L4_WWWPost.h"
#include "l4/services/L4_WWWPostData.h"
#include "tests/support/LoopbackServer.h"
#include "tests/l4/services/www/WWWFixture.h"
#include "tests/support/CallbackOutcome.h"

namespace {

using engine::LogLevel;
using Outcome = testsupport::CallbackOutcome;

class L4_WWWPostTest : public wwwtest::WWWFixture {
 protected:
  void SetUp() override {
    auto& s = server_.server();
    // Echoes the parts in the order in which they arrive on the wire: "name=value;" each.
    s.Post("/form",
           [this](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& reader) {
             // Raised before the reply goes out, so a test that waits on this count must step
             // further before the answer can be back.
             ++hits_;
             const auto parts = ReadFormParts(reader);
             const std::string echo = EchoFormParts(parts);
             res.set_content(echo, "text/plain");
           });
    s.Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Holds the reply until release_ is set, or for 100 sleeps of at least 2 ms, about 200 ms in
      // all, so a test that stops early cannot leave the handler waiting for good.
      for (int i = 0; i < 100 && !release_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      res.set_content("late", "text/plain");
    });
    s.Post("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("server detail", "text/plain");
    });
    ASSERT_TRUE(server_.Start());
  }
  // Lets a /slow handler that is still looping leave at its next check instead of using up its
  // sleeps.
  void TearDown() override { release_ = true; }

  // The test server answers a form without parts with 400, so failure cases send one field.
  static std::shared_ptr<L4_WWWPostData> OneField() {
    return std::make_shared<L4_WWWPostData>(L4_WWWPostData{{"k", "v"}});
  }

  LoopbackServer server_;
  std::atomic<int> hits_ = 0;
  std::atomic<bool> release_ = false;
};

TEST_F(L4_WWWPostTest, PartsGoInTheMapsOrderAndTheMapIsReadOneFrameAfterTheCall) {
  auto postData = std::make_shared<L4_WWWPostData>(L4_WWWPostData{{"a", "1"}, {"b", "2"}});
  Outcome out;
  L4_WWWPost::GetServerResponceAsync(server_.Url("/form"), postData, 10, out.success(), out.error());
  EXPECT_EQ(out.calls(), 0) << "a callback ran inside the call";
  // Changes before the next frame are what is sent: a new entry, and a new value in place.
  postData->Set("名前", "値 with spaces");
  postData->Set("a", "one");

  ASSERT_TRUE(StepUntil([&] { return out.calls() > 0; }));
  // Changes after the request went out are not.
  postData->Set("late", "x");
  // These extra frames give a repeated callback time to show; the success count below would then
  // exceed 1.
  StepFor(std::chrono::milliseconds(30));
  EXPECT_EQ(out.successes, 1);
  EXPECT_EQ(out.errors, 0);
  // The entry for a keeps its first place although its value was replaced, and the key added after
  // the call goes last.
  EXPECT_EQ(out.text, "a=one;b=2;名前=値 with spaces;");
  EXPECT_FALSE(out.offMainThread);
  EXPECT_EQ(hits_, 1);

  engine::Node* node = engine.scene().FindRoot("L4_WWWPost");
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->keepAcrossSceneLoads());
  EXPECT_EQ(L4_WWWPost::component(), node->GetComponent<L4_WWWPost>());
}

TEST_F(L4_WWWPostTest, TwoCallsInOneFrameSendTwoRequestsThatAnswerSeparately) {
  auto slow = std::make_shared<L4_WWWPostData>(L4_WWWPostData{{"who", "slow"}});
  auto quick = std::make_shared<L4_WWWPostData>(L4_WWWPostData{{"who", "quick"}});
  Outcome first;
  Outcome second;
  L4_WWWPost::GetServerResponceAsync(server_.Url("/slow"), slow, 10, first.success(), first.error());
  L4_WWWPost::GetServerResponceAsync(server_.Url("/form"), quick, 10, second.success(), second.error());
  // The quick one ends while the slow one is still in flight: they do not wait for each other.
  ASSERT_TRUE(StepUntil([&] { return second.calls() > 0; }));
  // Holds only while /slow is still waiting, so the quick answer has to arrive within that
  // handler's 200 ms or so.
  EXPECT_EQ(first.calls(), 0);
  EXPECT_EQ(second.text, "who=quick;");
  release_ = true;
  ASSERT_TRUE(StepUntil([&] { return first.calls() > 0; }));
  EXPECT_EQ(first.successes, 1);
  EXPECT_EQ(first.text, "late");
  EXPECT_EQ(second.successes, 1);
  EXPECT_EQ(CountLogged(LogLevel::Error), 0);
}

TEST_F(L4_WWWPostTest, FailedRequestsLogTheirErrorTextAndPassItToErrorAction) {
  const int closedPort = LoopbackServer::ClosedPort();
  ASSERT_GT(closedPort, 0);
  struct Case {
    std::string url;
    std::string textStart;
  };
  const Case cases[] = {
      {server_.Url("/broken"), "HTTP 500"},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "connect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Logged searches all captured lines, so the previous case's lines must go first.
    logs.clear();
    Outcome out;
    L4_WWWPost::GetServerResponceAsync(c.url, OneField(), 10, out.success(), out.error());
    ASSERT_TRUE(StepUntil([&] { return out.calls() > 0; }));
    EXPECT_EQ(out.errors, 1);
    EXPECT_EQ(out.successes, 0);
    EXPECT_FALSE(out.offMainThread);
    EXPECT_TRUE(out.text.starts_with(c.textStart)) << out.text;
    // The failure is logged at Info, not Error, and the line must equal the callback's text
    // exactly.
    EXPECT_TRUE(Logged(LogLevel::Info, out.text));
  }
}

TEST_F(L4_WWWPostTest, RequestThatCannotBeBuiltEndsItsRoutineWithAnErrorAndNoCallback) {
  struct Case {
    std::string url;
    std::shared_ptr<const L4_WWWPostData> postData;
  };
  const Case cases[] = {
      {server_.Url("/form"), nullptr},
      {"not a url", std::make_shared<L4_WWWPostData>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    logs.clear();
    Outcome out;
    L4_WWWPost::GetServerResponceAsync(c.url, c.postData, 10, out.success(), out.error());
    EXPECT_TRUE(logs.empty()) << "the request is built one frame after the call";
    // One frame is enough for both cases to fail; the 30 ms that follow would expose a late
    // callback.
    Step();
    EXPECT_EQ(CountLogged(LogLevel::Error), 1);
    StepFor(std::chrono::milliseconds(30));
    EXPECT_EQ(out.calls(), 0);
  }
  EXPECT_EQ(hits_, 0);
}

TEST_F(L4_WWWPostTest, RequestWithoutCallbacksIsSentAndZeroTimeOutMeansNoLimit) {
  L4_WWWPost::GetServerResponceAsync(server_.Url("/form"), OneField(), 0);
  // The hit count proves arrival only, so the next 30 ms let the answer or a failure come back to
  // the client.
  ASSERT_TRUE(StepUntil([&] { return hits_ == 1; }));
  StepFor(std::chrono::milliseconds(30));
  EXPECT_EQ(CountLogged(LogLevel::Error), 0);
  EXPECT_EQ(CountLogged(LogLevel::Info), 0) << "a time-out of 0 must not fail the request";
}

}  // namespace
