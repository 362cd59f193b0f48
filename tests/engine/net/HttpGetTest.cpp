/*
 * Exercises HttpGet end to end against an HTTP server on the loopback interface. The fixture
 * registers one route per behaviour and starts its server before each test body; the test then
 * calls HttpGet, which returns when the request has ended, and checks ok, status, errorKind, body
 * and the text of Describe. Handlers run on server threads, so the slow route watches an atomic
 * flag that TearDown sets to let the server stop. The tests after the fixture's own cover a closed
 * port, URLs rejected by their form, and a TLS server with a self-signed certificate.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpGet.h"
#include "tests/support/LoopbackServer.h"

namespace {

using engine::HttpErrorKind;
using engine::HttpGet;
using engine::HttpOptions;
using engine::HttpResult;

// Enough for every loopback answer; the tests that wait for a time-out set their own.
constexpr long kTimeoutMs = 10000;

// googletest builds a new fixture object for each test, so the port, the recorded header and the
// release flag do not carry over from one test to the next.
class HttpGetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The routes are registered before Start at the end of this method, because from then on the
    // server thread reads the handler tables.
    auto& s = server_.server();
    s.Get("/text", [this](const httplib::Request& req, httplib::Response& res) {
      userAgent_ = req.get_header_value("User-Agent");
      res.set_content(LongText(), "text/plain; charset=utf-8");
    });
    s.Get("/empty",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Bounded, and cut short when the test ends so that the server can stop.
      for (int i = 0; i < 300 && !release_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "text/plain");
    });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    // Counts down one redirect at a time: /hop/3 leads to /hop/2, /hop/1 and /hop/0, so it takes
    // exactly three redirects to reach the text.
    s.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const int n = std::stoi(req.matches[1]);
      if (n == 0) {
        res.set_content("arrived", "text/plain");
      } else {
        res.set_redirect("/hop/" + std::to_string(n - 1));
      }
    });
    s.Get("/to-file",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(size_t{1} << 20, 'x'), "application/octet-stream");
    });
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      // No Content-Length: the cap has to be enforced while the body arrives.
      res.set_chunked_content_provider("application/octet-stream",
                                       [](size_t offset, httplib::DataSink& sink) {
                                         // offset is the number of body bytes already written. 64
                                         // chunks of 16384 bytes make 1048576, so this body is
                                         // exactly as long as the one from /big; done() then ends
                                         // the chunked answer.
                                         if (offset >= (size_t{1} << 20)) {
                                           sink.done();
                                           return true;
                                         }
                                         const std::string chunk(16384, 'y');
                                         return sink.write(chunk.data(), chunk.size());
                                       });
    });
    s.Get("/bad-utf8", [](const httplib::Request&, httplib::Response& res) {
      // The literal is split because a hex escape swallows every hex digit that follows: "\xFFb"
      // would be read as one escape. The bytes are a byte order mark, a, a byte that is never
      // valid, b, the first two bytes of a three-byte sequence, and c.
      res.set_content(
          "\xEF\xBB\xBF"
          "a\xFF"
          "b\xE6\x97"
          "c",
          "text/plain");
    });
    s.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(BinaryBytes(), "application/zip");
    });
    ASSERT_TRUE(server_.Start());
  }

  static std::string BinaryBytes() {
    std::string bytes;
    // 7 shares no factor with 256, so each run of 256 steps yields every byte value once; i = 37
    // gives 259 % 256 = 3. The result holds zero bytes and sequences that are not UTF-8.
    for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
    return bytes;
  }

  // Runs before the members are destroyed. Without it, stopping the server would have to wait for
  // a /slow handler to use up its full 3 seconds; with it the loop ends after the current 10 ms
  // step.
  void TearDown() override { release_ = true; }

  static std::string LongText() {
    std::string text;
    // The lines start with a three-byte character, so the text also checks multi-byte UTF-8. In
    // all it is 7890 bytes: 400 times 17, plus 1090 digits.
    for (int i = 0; i < 400; ++i) text += "行" + std::to_string(i) + " line of text;";
    return text;
  }

  LoopbackServer server_;
  // Written by the /text handler on a server thread and read by the test after HttpGet has
  // returned, when the handler has done its work.
  std::string userAgent_;
  std::atomic<bool> release_ = false;
};

TEST_F(HttpGetTest, DeliversTheWholeBodyAsUtf8) {
  const HttpResult r = HttpGet(server_.Url("/text"), kTimeoutMs, "Android");
  ASSERT_TRUE(r.ok) << r.Describe();
  EXPECT_EQ(r.status, 200);
  EXPECT_GT(r.body.size(), 256u);
  EXPECT_EQ(r.body, LongText());
  EXPECT_EQ(userAgent_, "Android");
  EXPECT_EQ(r.Describe(), "");

  // A 200 answer with nothing in it counts as a success with an empty body, not as a failure.
  const HttpResult empty = HttpGet(server_.Url("/empty"), kTimeoutMs, "Android");
  ASSERT_TRUE(empty.ok) << empty.Describe();
  EXPECT_EQ(empty.body, "");
}

TEST_F(HttpGetTest, IllFormedUtf8IsReplacedAndTheByteOrderMarkDropped) {
  const HttpResult r = HttpGet(server_.Url("/bad-utf8"), kTimeoutMs, "Android");
  ASSERT_TRUE(r.ok) << r.Describe();
  // The mark is gone, 0xFF became one U+FFFD, and the two bytes of the unfinished sequence became
  // a single U+FFFD together, not one each. That makes 9 bytes: three letters and two replacements
  // of three bytes.
  EXPECT_EQ(r.body,
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c");
}

TEST_F(HttpGetTest, BinaryBodiesArriveByteForByteWhenNotDecoded) {
  const std::string bytes = BinaryBytes();
  HttpOptions raw;
  // Decoding is on by default, as the last call of this test shows: it passes no options and gets
  // changed bytes back.
  raw.decodeText = false;
  const HttpResult r = HttpGet(server_.Url("/binary"), kTimeoutMs, "Android", raw);
  ASSERT_TRUE(r.ok) << r.Describe();
  EXPECT_EQ(r.body, bytes);
  // Decoded as text, the same bytes would not survive.
  EXPECT_NE(HttpGet(server_.Url("/binary"), kTimeoutMs, "Android").body, bytes);
}

TEST_F(HttpGetTest, FailureStatusesAreFailures) {
  const HttpResult missing = HttpGet(server_.Url("/missing"), kTimeoutMs, "Android");
  EXPECT_FALSE(missing.ok);
  // Status means that the server did answer. The code stays readable in status although ok is
  // false, which lets a caller tell a 404 from a 500.
  EXPECT_EQ(missing.errorKind, HttpErrorKind::Status);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.Describe(), "HTTP 404");

  const HttpResult broken = HttpGet(server_.Url("/broken"), kTimeoutMs, "Android");
  EXPECT_FALSE(broken.ok);
  EXPECT_EQ(broken.Describe(), "HTTP 500");
}

TEST_F(HttpGetTest, TimeoutIsHonoured) {
  // steady_clock cannot be set back or forward, so a change of the system time does not distort
  // the measured span.
  const auto start = std::chrono::steady_clock::now();
  const HttpResult r = HttpGet(server_.Url("/slow"), 200, "Android");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errorKind, HttpErrorKind::Timeout);
  // rfind with position 0 can match only at the start, so this tests for a prefix. The rest of the
  // message is left open.
  EXPECT_EQ(r.Describe().rfind("timeout: ", 0), 0u) << r.Describe();
  // The server holds the answer for 3 s; giving up long before that is the behaviour under test.
  EXPECT_LT(elapsed, std::chrono::milliseconds(2500));

  // A time-out of 0 leaves no time: it fails without waiting for the server at all.
  const HttpResult zero = HttpGet(server_.Url("/slow"), 0, "Android");
  EXPECT_EQ(zero.errorKind, HttpErrorKind::Timeout);
}

TEST_F(HttpGetTest, RedirectsAreFollowedUpToALimit) {
  const HttpResult three = HttpGet(server_.Url("/hop/3"), kTimeoutMs, "Android");
  ASSERT_TRUE(three.ok) << three.Describe();
  EXPECT_EQ(three.body, "arrived");

  // Three redirects pass and six do not, so the limit may be three, four or five. A change of the
  // limit outside that range breaks this test.
  const HttpResult six = HttpGet(server_.Url("/hop/6"), kTimeoutMs, "Android");
  EXPECT_EQ(six.errorKind, HttpErrorKind::TooManyRedirects) << six.Describe();

  // /loop redirects to itself for ever; only counting redirects ends the request before the
  // time-out does.
  const HttpResult loop = HttpGet(server_.Url("/loop"), kTimeoutMs, "Android");
  EXPECT_FALSE(loop.ok);
  EXPECT_EQ(loop.errorKind, HttpErrorKind::TooManyRedirects) << loop.Describe();
}

TEST_F(HttpGetTest, RedirectToAnotherSchemeIsRefused) {
  // The first URL is plain http and passes any check made on it. The refusal therefore has to come
  // from checking the redirect's target as well.
  const HttpResult r = HttpGet(server_.Url("/to-file"), kTimeoutMs, "Android");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errorKind, HttpErrorKind::UnsupportedScheme) << r.Describe();
  // An empty body shows that nothing of the local file was handed to the caller.
  EXPECT_EQ(r.body, "");
}

TEST_F(HttpGetTest, OversizedBodiesEndInAnError) {
  HttpOptions options;
  options.maxResponseBytes = 256 * 1024;
  // The cap is 262144 bytes, a quarter of either body. /big announces its length in a header while
  // /big-chunked does not, so the two paths cover a cap that can be applied early and one that
  // needs counting.
  for (const char* path : {"/big", "/big-chunked"}) {
    SCOPED_TRACE(path);
    const HttpResult r = HttpGet(server_.Url(path), kTimeoutMs, "Android", options);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorKind, HttpErrorKind::TooLarge);
    EXPECT_EQ(r.Describe().rfind("too large: ", 0), 0u) << r.Describe();
    // What had arrived before the cap was hit is not handed out as a partial body.
    EXPECT_EQ(r.body, "");
  }
  // Exactly at the cap is still fine.
  options.maxResponseBytes = size_t{1} << 20;
  EXPECT_TRUE(HttpGet(server_.Url("/big"), kTimeoutMs, "Android", options).ok);
  EXPECT_TRUE(HttpGet(server_.Url("/big-chunked"), kTimeoutMs, "Android", options).ok);
}

TEST(HttpGetRefusedTest, ClosedPortIsAConnectionFailure) {
  int port;
  {
    // The probe finds a port that was free a moment ago. Its destructor stops the server at the
    // end of the block, so nothing listens there when HttpGet connects.
    LoopbackServer probe;
    ASSERT_TRUE(probe.Start());
    port = probe.port();
  }
  const HttpResult r = HttpGet("http://127.0.0.1:" + std::to_string(port) + "/", kTimeoutMs, "Android");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errorKind, HttpErrorKind::Connect);
  EXPECT_EQ(r.Describe().rfind("connect: ", 0), 0u) << r.Describe();
}

TEST(HttpGetRefusedTest, UrlsThatAreNotHttpAreRefusedBeforeAnythingIsSent) {
  struct Case {
    std::string url;
    HttpErrorKind kind;
  };
  const std::vector<Case> cases = {
      {"", HttpErrorKind::InvalidUrl},
      {"not a url", HttpErrorKind::InvalidUrl},
      {"/relative/path", HttpErrorKind::InvalidUrl},
      {"http://exa mple.com/", HttpErrorKind::InvalidUrl},
      {"http://", HttpErrorKind::InvalidUrl},
      {"file:///etc/hostname", HttpErrorKind::UnsupportedScheme},
      {"ftp://127.0.0.1/x", HttpErrorKind::UnsupportedScheme},
      {"gopher://127.0.0.1/x", HttpErrorKind::UnsupportedScheme},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.url);
    const HttpResult r = HttpGet(k.url, kTimeoutMs, "Android");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorKind, k.kind) << r.Describe();
    EXPECT_FALSE(r.errorMessage.empty());
  }
}

TEST(HttpGetTlsTest, SelfSignedServerIsRefusedUnlessItsCertificateIsTrusted) {
  SelfSignedCertificate certificate;
  // Without a certificate there is nothing to test, so a machine that cannot make one skips the
  // test instead of failing it.
  if (!certificate.made()) GTEST_SKIP() << "the openssl command could not make a test certificate";
  LoopbackServer server(certificate.cert().string(), certificate.key().string());
  // httplib's SSLServer does not throw when it cannot load the certificate or key; it only reports
  // itself as not valid.
  ASSERT_TRUE(server.valid());
  server.server().Get(
      "/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
  ASSERT_TRUE(server.Start());

  const HttpResult refused = HttpGet(server.Url("/"), kTimeoutMs, "Android");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.errorKind, HttpErrorKind::Tls) << refused.Describe();
  EXPECT_EQ(refused.body, "");

  // The same server with its certificate trusted: the refusal above was the verification.
  HttpOptions trusting;
  // A self-signed certificate is its own issuer, so the same file serves as the authority to
  // trust.
  trusting.caFile = certificate.cert().string();
  const HttpResult trusted = HttpGet(server.Url("/"), kTimeoutMs, "Android", trusting);
  ASSERT_TRUE(trusted.ok) << trusted.Describe();
  EXPECT_EQ(trusted.body, "secret");

  // Trusted, but addressed by a name the certificate does not carry: the host check refuses it.
  const HttpResult wrongHost =
      HttpGet("https://localhost:" + std::to_string(server.port()) + "/", kTimeoutMs, "Android", trusting);
  EXPECT_EQ(wrongHost.errorKind, HttpErrorKind::Tls) << wrongHost.Describe();
}

}  // namespace
