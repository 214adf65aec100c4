/*
 * Tests THTTPConnection against real nginx peers and a fixture server. It covers the synchronous
 * Get with its header, state and doc-type callbacks, the error codes GetAsync reports, the
 * document size limit, https and redirects, concurrent fetches, freeing and aborting mid-fetch,
 * reuse of kept connections, and program exit while fetches still run. Async completions are
 * delivered only as the test pumps through PumpUntil, so every GetAsync is followed by a pump
 * before its result is read. Two shared peers are built once per binary, and tests that inspect
 * connection reuse start their own logging peer.
 */
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/http_async.h"
#include "app/http_connection.h"
#include "net/net_exception.h"
#include "platform/core/file_routines.h"
#include "platform/core/stream.h"
#include "platform/core/synchronize.h"
#include "tests/net/http_test_support.h"
#include "tests/net/nginx_peer.h"
#include "tests/net_tls/tls_test_support.h"

namespace lark {
namespace {

using test::NginxPeer;

// Runs the GUI thread's share (completions) until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, int ms = 20000) {
  // A steady clock, so a change to the wall clock cannot shorten or stretch the wait.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // OnDone callbacks of GetAsync are delivered through this pump, which is why each async check
    // waits inside PumpUntil.
    CheckSynchronize();
    WaitForSynchronize(10);
  }
  return true;
}

// The mime table both shared peers use. DocTypeFollowsTheContentType depends on these mappings; an
// unlisted extension is served as application/octet-stream.
const char kTypes[] =
    "  types { text/html html; text/plain txt; image/png png; image/gif gif; application/xml xml; }\n"
    "  default_type application/octet-stream;\n";

// One http and one https nginx for the whole binary; the test CA is trusted
// the way a user's system would trust it.
class Peers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The test CA is set through SSL_CERT_FILE before any https connection exists, so the https
    // peer's certificate verifies as it would on a user's system.
    setenv("SSL_CERT_FILE", test::Certificates().caFile.c_str(), 1);
    https_ = new NginxPeer(test::Certificates().goodCert, test::Certificates().goodKey);
    http_ = new NginxPeer;
    // Both peers serve the same files. Under /h/ they add Set-Cookie and Allow headers, which the
    // synchronous test expects in the order sent.
    for (NginxPeer* peer : {http_, https_}) {
      peer->HttpConfig = kTypes;
      peer->WriteFile("page.html", "<p>page</p>");
      peer->WriteFile("pic.png", std::string(65536, 'p'));
      peer->WriteFile("h/page.html", "headers");
      peer->ServerConfig = "    location /h/ { add_header Set-Cookie \"s=1; path=/\"; add_header Allow \"GET, HEAD\"; }\n";
    }
    for (const char* name : {"a.txt", "a.xml", "a.gif"}) http_->WriteFile(name, "x");
    // On the http peer only: a 302 to the https peer's picture. It is added before Start so that
    // it is part of nginx's config.
    http_->ServerConfig += "    location = /to-https { return 302 " + https_->Url("/pic.png") + "; }\n";
    // Sparse: announced far past the limits, never read.
    std::filesystem::path big = http_->Root() + "/big.png";
    { std::ofstream(big.string()) << ""; }
    // 300 MiB is above the 256 MiB document limit. resize_file makes a sparse file, so the size is
    // announced without the bytes taking disk space.
    std::filesystem::resize_file(big, 300LL * 1024 * 1024);
    https_->Start();
    http_->Start();
  }
  static void TearDownTestSuite() {
    delete http_;
    delete https_;
  }
  // A peer that failed to start fails each test here with its own error, instead of every fetch
  // timing out.
  void SetUp() override {
    ASSERT_TRUE(http_->Started()) << http_->Error();
    ASSERT_TRUE(https_->Started()) << https_->Error();
  }

  // GetAsync, then the completion: the error, or -1 when none came.
  static int FetchAsync(THTTPConnection& connection, const std::string& url, std::string* bytes = nullptr) {
    // -1 marks that no completion has arrived yet. PumpUntil waits for OnDone to replace it, and
    // the body is read only when the error is 0.
    int error = -1;
    connection.OnDone = [&](TObject*, bool, int e) { error = e; };
    connection.GetAsync(url);
    EXPECT_TRUE(PumpUntil([&] { return error != -1; })) << url;
    if (bytes != nullptr && error == 0) *bytes = connection.InputStream()->ReadRest();
    return error;
  }

  static NginxPeer* http_;
  static NginxPeer* https_;
};
NginxPeer* Peers::http_ = nullptr;
NginxPeer* Peers::https_ = nullptr;

TEST_F(Peers, SynchronousGetReportsHeadersStatesAndType) {
  THTTPConnection connection;
  std::vector<std::string> headers;
  std::vector<int> states;
  // The expected list shows which reply headers get reported, and that all of them come before
  // OnBeginWork.
  connection.OnHeader = [&](TObject*) { headers.push_back(connection.GetHeader()); };
  connection.OnBeginWork = [&](TObject*) { headers.push_back("<begin>"); };
  connection.OnStatus = [&](TObject*) { states.push_back(connection.GetState()); };
  connection.Get(http_->Url("/h/page.html"));
  EXPECT_EQ(connection.InputStream()->ReadRest(), "headers");
  EXPECT_EQ(headers, (std::vector<std::string>{"content-type: text/html", "Set-Cookie: s=1; path=/",
                                               "Allow: GET, HEAD", "<begin>"}));
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[0], THTTPConnection::kNotConnected);  // connecting to a dotted address
  EXPECT_EQ(states[1], THTTPConnection::kConnected);
  // Once the body has been read, the state is back to not connected. The content length of 7 is
  // the size of "headers".
  EXPECT_EQ(connection.GetState(), THTTPConnection::kNotConnected);
  EXPECT_EQ(connection.GetStatusCode(), 200);
  EXPECT_EQ(connection.GetContentLength(), 7);
}

TEST_F(Peers, DocTypeFollowsTheContentType) {
  const std::vector<std::pair<std::string, int>> table = {
      {"/page.html", 0}, {"/a.txt", 1}, {"/pic.png", 2}, {"/a.gif", 2}, {"/a.xml", 0}};
  for (const auto& [path, type] : table) {
    THTTPConnection connection;
    connection.Get(http_->Url(path));
    EXPECT_EQ(connection.GetDocType(), type) << path;
  }
}

TEST_F(Peers, FailuresKeepTheStatusAndAsyncErrorsAreNeverZero) {
  test::HttpFixtureServer fixture;
  ASSERT_TRUE(fixture.Started()) << fixture.Error();
  THTTPConnection missing;
  // A 404 makes Get throw, but the connection keeps the status code.
  EXPECT_THROW(missing.Get(http_->Url("/nothing")), ENetProtocolReplyError);
  EXPECT_EQ(missing.GetStatusCode(), 404);

  THTTPConnection auth;
  std::vector<std::string> headers;
  auth.OnHeader = [&](TObject*) { headers.push_back(auth.GetHeader()); };
  EXPECT_THROW(auth.Get(fixture.Url("/auth")), ENetProtocolReplyError);
  EXPECT_EQ(auth.GetStatusCode(), 401);
  // The header arrives with its name in lower case, exactly as the fixture sends it.
  EXPECT_NE(std::find(headers.begin(), headers.end(), "www-authenticate: Basic realm=\"Larkspan test\""),
            headers.end());

  headers.clear();
  THTTPConnection moved;
  moved.OnHeader = [&](TObject*) { headers.push_back(moved.GetHeader()); };
  // Get does not throw on this redirect. The first headers reported are those of the redirecting
  // reply, in the order they were sent.
  moved.Get(fixture.Url("/found-cookie"));
  ASSERT_GE(headers.size(), 2u);
  EXPECT_EQ(headers[0], "Location: /echo");
  EXPECT_EQ(headers[1], "Set-Cookie: moved=1; path=/");

  // Async errors are 0 only on success and the HTTP status on a reply error. Transport failures
  // get kFetchFailed: a reset, a refused port, TLS spoken to a plain server, or a size past the
  // limit.
  const std::vector<std::pair<std::string, int>> table = {
      {http_->Url("/page.html"), 0},
      {http_->Url("/nothing"), 404},
      {fixture.Url("/reset-mid-body"), kFetchFailed},
      {"http://127.0.0.1:" + std::to_string(test::FreePort()) + "/refused", kFetchFailed},
      {"https://127.0.0.1:" + std::to_string(http_->Port()) + "/page.html", kFetchFailed},  // TLS to plain http
      {http_->Url("/big.png"), kFetchFailed},  // past the image limit
  };
  for (const auto& [url, error] : table) {
    THTTPConnection connection;
    EXPECT_EQ(FetchAsync(connection, url), error) << url;
  }
}

TEST_F(Peers, DocumentsPastTheLimitEndWithAClearError) {
  THTTPConnection connection;
  try {
    connection.Get(http_->Url("/big.png"));
    ADD_FAILURE() << "no error";
  } catch (const EFetchTooLarge& e) {
    // The message gives the limit in MiB.
    EXPECT_STREQ(e.what(), "Document larger than 256 MiB");
  }
  // A caller's file stream has no limit: the same fetch is only refused by
  // the size the caller asked for.
  connection.MemoryLimit = 1024;
  // pic.png is 65536 bytes, 64 times the 1024-byte limit set just above.
  EXPECT_THROW(connection.Get(http_->Url("/pic.png")), EFetchTooLarge);
}

TEST_F(Peers, HttpsEachConnectionItsOwnInterceptAndRedirectsToHttps) {
  THTTPConnection secure;
  secure.Get(https_->Url("/page.html"));
  EXPECT_EQ(secure.InputStream()->ReadRest(), "<p>page</p>");
  std::string bytes;
  THTTPConnection redirected;
  // The async fetch follows the 302 from http to https and delivers the whole picture.
  EXPECT_EQ(FetchAsync(redirected, http_->Url("/to-https"), &bytes), 0);
  EXPECT_EQ(bytes, std::string(65536, 'p'));
}

TEST_F(Peers, TenAtOnceAllArriveIntoTheCallersStream) {
  std::vector<std::unique_ptr<THTTPConnection>> connections;
  std::vector<std::unique_ptr<TMemoryStream>> streams;
  std::vector<int> errors(10, -1);
  for (int i = 0; i < 10; ++i) {
    connections.push_back(std::make_unique<THTTPConnection>());
    streams.push_back(std::make_unique<TMemoryStream>());
    // The body lands in the caller's memory stream rather than the connection's own, and odd
    // indices go to the https peer.
    connections[i]->SetInputStream(streams[i].get());
    // i is captured by value, so each callback fills only its own slot.
    connections[i]->OnDone = [&errors, i](TObject*, bool, int e) { errors[i] = e; };
    connections[i]->GetAsync((i % 2 ? https_ : http_)->Url("/pic.png"));
  }
  ASSERT_TRUE(PumpUntil([&] { return std::count(errors.begin(), errors.end(), -1) == 0; }));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(errors[i], 0);
    EXPECT_EQ(streams[i]->Size(), 65536);
  }
}

// Five connections are destroyed while their fetches stall or drip. The loop must finish within a
// second, no freed connection's OnDone may fire, and the running count must then fall to zero.
TEST_F(Peers, AFreedConnectionHearsNothingAndFreeingDoesNotWait) {
  test::HttpFixtureServer fixture;
  ASSERT_TRUE(fixture.Started()) << fixture.Error();
  bool heard = false;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) {
    auto connection = std::make_unique<THTTPConnection>();
    connection->OnDone = [&](TObject*, bool, int) { heard = true; };
    connection->GetAsync(fixture.Url(i % 2 ? "/stall" : "/drip"));
    // One pump while the last connection still exists, so that completions queued for the freed
    // ones get a chance to run and must be dropped.
    if (i == 4) CheckSynchronize();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(PumpUntil([] { return THTTPAsync::Running() == 0; }, 10000));
  EXPECT_FALSE(heard);
}

TEST_F(Peers, AnAbortedFetchReportsAnError) {
  test::HttpFixtureServer fixture;
  ASSERT_TRUE(fixture.Started()) << fixture.Error();
  THTTPConnection connection;
  int error = -1;
  connection.OnDone = [&](TObject*, bool, int e) { error = e; };
  connection.GetAsync(fixture.Url("/stall"));
  // Aborted at once, before any pump, and the abort must still complete with an error.
  connection.Abort();
  EXPECT_TRUE(PumpUntil([&] { return error != -1; }, 5000));
  EXPECT_EQ(error, kFetchFailed);
}

// nginx that logs, for each request, the number of the connection that
// carried it, its path and whether its answer went out whole.
struct LoggedRequest {
  // Fields in the log's order. completion is nginx's $request_completion, which is "OK" for a
  // whole answer and empty otherwise.
  std::string connection, path, completion;
};

void LogConnections(NginxPeer& peer) {
  // HttpConfig is replaced here, so kTypes has to be repeated. $connection is nginx's serial
  // number for each client connection.
  peer.HttpConfig = std::string(kTypes) + "  log_format conn '$connection $uri $request_completion';\n";
  // The log goes one directory above Root, which is where ReadLog looks for it.
  peer.ServerConfig += "    access_log " + peer.Root() + "/../access.log conn;\n";
}

// Reads the log once count requests are in it, or after a few seconds
// (nginx logs an aborted request when it notices the close).
std::vector<LoggedRequest> ReadLog(const NginxPeer& peer, std::size_t count) {
  // kTimeScale stretches the wait on slower machines.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5 * test::kTimeScale);
  for (;;) {
    std::vector<LoggedRequest> lines;
    std::ifstream log(peer.Root() + "/../access.log");
    // Connection and path are read as words, and the rest of the line is the completion with its
    // leading blanks stripped. An incomplete answer leaves it empty.
    for (LoggedRequest line; log >> line.connection >> line.path;) {
      std::getline(log, line.completion);
      line.completion.erase(0, line.completion.find_first_not_of(' '));
      lines.push_back(line);
    }
    // At the deadline it returns whatever it has, so callers check the size.
    if (lines.size() >= count || std::chrono::steady_clock::now() > end) return lines;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::set<std::string> Connections(const std::vector<LoggedRequest>& lines) {
  std::set<std::string> connections;
  for (const LoggedRequest& line : lines) connections.insert(line.connection);
  return connections;
}

// 64 KiB of a single letter, 'a' + i % 26, so image 27 is all 'b'. This lets a body delivered to
// the wrong connection be caught.
std::string Picture(int i) { return std::string(65536, static_cast<char>('a' + i % 26)); }

TEST_F(Peers, PicturesGoOverKeptConnectionsAtMostTen) {
  NginxPeer peer;
  LogConnections(peer);
  for (int i = 0; i < 40; ++i) peer.WriteFile("img" + std::to_string(i) + ".png", Picture(i));
  peer.Start();
  ASSERT_TRUE(peer.Started()) << peer.Error();
  // One at a time: each goes over the connection the first one opened.
  for (int i = 0; i < 5; ++i) {
    THTTPConnection connection;
    std::string bytes;
    EXPECT_EQ(FetchAsync(connection, peer.Url("/img" + std::to_string(i) + ".png"), &bytes), 0);
    EXPECT_EQ(bytes, Picture(i));
  }
  // Ten at a time, each end starting the next, as the image requests run.
  std::vector<std::unique_ptr<THTTPConnection>> connections(40);
  // next is the index of the next image to start, done counts completions, and intact counts
  // bodies that match their picture.
  int next = 5, done = 0, intact = 0;
  std::function<void()> startNext = [&] {
    const int i = next++;
    connections[i] = std::make_unique<THTTPConnection>();
    connections[i]->OnDone = [&, i](TObject*, bool, int error) {
      // The body is compared inside OnDone, while its connection still exists. The bool result
      // adds 1 or 0.
      intact += error == 0 && connections[i]->InputStream()->ReadRest() == Picture(i);
      ++done;
      // Each completion starts the next image, so ten stay in flight until image 39 has started.
      if (next < 40) startNext();
    };
    connections[i]->GetAsync(peer.Url("/img" + std::to_string(i) + ".png"));
  };
  for (int i = 0; i < 10; ++i) startNext();
  // 35 fetches: images 5 to 39.
  ASSERT_TRUE(PumpUntil([&] { return done == 35; }));
  EXPECT_EQ(intact, 35);
  const std::vector<LoggedRequest> log = ReadLog(peer, 40);
  ASSERT_EQ(log.size(), 40u);
  // The five sequential fetches share one connection, and across all 40 no more connections are
  // used than kMaxFetchWorkers.
  EXPECT_EQ(Connections({log.begin(), log.begin() + 5}).size(), 1u);
  EXPECT_LE(Connections(log).size(), static_cast<std::size_t>(kMaxFetchWorkers));
  EXPECT_LE(THTTPAsync::Workers(), kMaxFetchWorkers);
}

TEST_F(Peers, AServerThatClosesAnIdleKeptConnectionLosesNoPicture) {
  NginxPeer peer;
  LogConnections(peer);
  // With a 1 s keepalive and a 1.5 s sleep, nginx closes the idle connection. The second fetch
  // must still succeed, on a new connection, so the log shows two.
  peer.ServerConfig += "    keepalive_timeout 1s;\n";
  for (int i = 0; i < 2; ++i) peer.WriteFile("img" + std::to_string(i) + ".png", Picture(i));
  peer.Start();
  ASSERT_TRUE(peer.Started()) << peer.Error();
  for (int i = 0; i < 2; ++i) {
    if (i == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    THTTPConnection connection;
    std::string bytes;
    EXPECT_EQ(FetchAsync(connection, peer.Url("/img" + std::to_string(i) + ".png"), &bytes), 0);
    EXPECT_EQ(bytes, Picture(i));
  }
  EXPECT_EQ(Connections(ReadLog(peer, 2)).size(), 2u);
}

TEST_F(Peers, AnAbortMidBodyEndsPromptlyAndItsConnectionIsNotReused) {
  NginxPeer peer;
  LogConnections(peer);
  // At 64k per second, the 4 MiB body stays on the wire long enough for the abort to land
  // mid-body.
  peer.ServerConfig += "    location /slow/ { limit_rate 64k; }\n";
  peer.WriteFile("img0.png", Picture(0));
  peer.WriteFile("img1.png", Picture(1));
  peer.WriteFile("slow/big.png", std::string(4 << 20, 's'));
  peer.Start();
  ASSERT_TRUE(peer.Started()) << peer.Error();
  THTTPConnection first;
  EXPECT_EQ(FetchAsync(first, peer.Url("/img0.png")), 0);
  THTTPConnection slow;
  int error = -1;
  slow.OnDone = [&](TObject*, bool, int e) { error = e; };
  slow.GetAsync(peer.Url("/slow/big.png"));
  // The condition is never true, so this only pumps for 500 ms.
  PumpUntil([] { return false; }, 500);  // the body is on its way by now
  slow.Abort();
  // The aborted fetch must report within 2 s, scaled.
  ASSERT_TRUE(PumpUntil([&] { return error != -1; }, 2000 * test::kTimeScale));
  EXPECT_EQ(error, kFetchFailed);
  THTTPConnection after;
  EXPECT_EQ(FetchAsync(after, peer.Url("/img1.png")), 0);
  std::map<std::string, LoggedRequest> byPath;
  for (const LoggedRequest& line : ReadLog(peer, 3)) byPath[line.path] = line;
  ASSERT_EQ(byPath.size(), 3u);
  // The kept connection carried the slow body, was cut, and is not used again.
  EXPECT_EQ(byPath["/slow/big.png"].connection, byPath["/img0.png"].connection);
  EXPECT_EQ(byPath["/slow/big.png"].completion, "");
  // After the cut, the next fetch opens a different connection.
  EXPECT_NE(byPath["/img1.png"].connection, byPath["/img0.png"].connection);
}

TEST_F(Peers, ExitDuringTenDownloadsIsClean) {
  test::HttpFixtureServer fixture;
  ASSERT_TRUE(fixture.Started()) << fixture.Error();
  // A fresh process, so that its exit handlers run in a known order.
  const std::string command = "LARK_EXIT_FIXTURE=" + fixture.Url("") + " " + ExecutablePath() +
                              " --gtest_filter=ExitDuringDownloads.* >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // Only status 7 passes; it comes from the child's exit handler finding no workers.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
}

// Run by the test above: ten fetches whose connections are gone still run
// when the program exits; their workers are stopped and gone before the exit
// handlers registered ahead of them run.
TEST(ExitDuringDownloads, Run) {
  // Without the variable, this test is being run directly rather than by the parent, so it skips.
  const char* base = std::getenv("LARK_EXIT_FIXTURE");
  if (base == nullptr) GTEST_SKIP() << "run by Peers.ExitDuringTenDownloadsIsClean";
  // Registered before any fetch starts, so it runs after handlers registered later, and the
  // workers must be gone by then. _Exit makes 7 or 1 the final status.
  std::atexit([] { std::_Exit(THTTPAsync::Workers() == 0 ? 7 : 1); });
  for (int i = 0; i < 10; ++i) {
    auto fetch = std::make_shared<THTTPAsyncFetch>();
    fetch->URL = std::string(base) + (i % 2 ? "/stall" : "/drip");
    THTTPAsync::Submit(fetch);
  }
  // std::exit runs the exit handlers, and the handler's _Exit sets the status the parent sees. The
  // 10 checks that every fetch was still running at exit.
  std::exit(THTTPAsync::Workers() == 10 ? 0 : 1);
}

}  // namespace
}  // namespace lark
