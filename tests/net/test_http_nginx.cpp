/*
 * Runs the HTTP client against a local nginx that serves files written in SetUp. Each test checks
 * bodies, headers or error replies. The fixture counts hsConnecting status events in connects_, so
 * each test can assert that all its requests shared one connection. Fetch sends a GET into a
 * memory stream and returns the bytes it received.
 */
#include <gtest/gtest.h>

#include "net/http_client.h"
#include "net/net_exception.h"
#include "platform/core/stream.h"
#include "tests/net/nginx_peer.h"

namespace lark {
namespace {

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  // For example, i = 8 gives 8*131 + 8/7 = 1049, and 1049 & 0xFF = 25. The i / 7 term adds 36 or
  // 37 more for each 256 positions, so a block shifted by 256 bytes does not match.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return bytes;
}

class Nginx : public testing::Test {
 protected:
  void SetUp() override {
    nginx_.WriteFile("a.html", "<p>first</p>");
    nginx_.WriteFile("b.txt", "second");
    nginx_.WriteFile("empty.txt", "");
    nginx_.WriteFile("my notes \xC3\xA9.txt", "spaced");
    nginx_.WriteFile("large.bin", large_);
    nginx_.Start();
    ASSERT_TRUE(nginx_.Started()) << nginx_.Error();
    // Installed after Start, so only the client's own connects are counted.
    http_.OnStatus = [this](TObject*, TNetStatus status, const std::string&) {
      connects_ += status == TNetStatus::hsConnecting ? 1 : 0;
    };
  }
  std::string Fetch(const std::string& path) {
    TMemoryStream body;
    http_.Get(nginx_.Url(path), &body);
    return std::string(body.Bytes());
  }

  test::NginxPeer nginx_;
  // Built before SetUp runs, because SetUp writes it into large.bin. The extra 7 bytes make the
  // length odd.
  const std::string large_ = Pattern(24 * 1024 * 1024 + 7);
  TNetHTTP http_;
  int connects_ = 0;
};

TEST_F(Nginx, StaticFilesOverOneKeptAliveConnection) {
  EXPECT_EQ(Fetch("/a.html"), "<p>first</p>");
  EXPECT_EQ(http_.Response.ContentType, "text/html");
  EXPECT_EQ(Fetch("/b.txt"), "second");
  EXPECT_EQ(Fetch("/empty.txt"), "");
  // As typed and as encoded already: one file.
  EXPECT_EQ(Fetch("/my notes \xC3\xA9.txt"), "spaced");
  EXPECT_EQ(Fetch("/my%20notes%20%C3%A9.txt"), "spaced");
  EXPECT_GT(http_.Response.LastModified, 40000);
  // Both spellings of the name, the empty file and every other fetch went over the first
  // connection.
  EXPECT_EQ(connects_, 1);
}

TEST_F(Nginx, ALargeBodyArrivesWhole) {
  std::int64_t progress = 0;
  http_.OnWork = [&](TObject*, TWorkMode, std::int64_t count) { progress = count; };
  EXPECT_EQ(Fetch("/large.bin"), large_);
  // The last OnWork count must equal the whole body size.
  EXPECT_EQ(progress, static_cast<std::int64_t>(large_.size()));
  EXPECT_EQ(Fetch("/b.txt"), "second");
  EXPECT_EQ(connects_, 1);
}

TEST_F(Nginx, NotFoundKeepsItsPageAndTheConnection) {
  TMemoryStream body;
  try {
    http_.Get(nginx_.Url("/nowhere.html"), &body);
    FAIL();
  } catch (const ENetProtocolReplyError& e) {
    EXPECT_EQ(e.ReplyCode, 404);
    EXPECT_STREQ(e.what(), "404 Not Found");
  }
  // The error page still reaches the body stream even though Get threw.
  EXPECT_NE(std::string(body.Bytes()).find("404"), std::string::npos);
  EXPECT_EQ(Fetch("/b.txt"), "second");
  EXPECT_EQ(connects_, 1);
}

TEST_F(Nginx, HeadAndHTTP10) {
  http_.Head(nginx_.Url("/large.bin"));
  EXPECT_EQ(http_.Response.ContentLength, static_cast<std::int64_t>(large_.size()));
  EXPECT_EQ(Fetch("/a.html"), "<p>first</p>");
  http_.ProtocolVersion = TNetHTTPProtocolVersion::pv1_0;
  EXPECT_EQ(Fetch("/b.txt"), "second");
  // The HTTP/1.0 request reused the kept connection, because connects_ stays 1. The client drops
  // the connection once the answer has been read.
  EXPECT_FALSE(http_.Connected());
  EXPECT_EQ(connects_, 1);
}

}  // namespace
}  // namespace lark
