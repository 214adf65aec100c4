// The real program's page and picture requests against real servers: what
// reaches nginx (its log shows each request with its host and cookies) and
// what the window then shows.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/app_e2e/larkspan_fixture.h"
#include "tests/net/nginx_peer.h"
#include "tests/net_tls/tls_test_support.h"
#include "tests/support/loopback_port.h"
#include "tests/support/peer_process.h"
#include "tests/support/test_files.h"

namespace lark::test {
namespace {

constexpr char kTypes[] = "  types { text/html html; text/plain txt; image/png png; }\n";

// A one-colour RGB PNG, made by python3 with zlib alone.
std::string SolidPng(int width, int height, const std::string& rgb) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  return CommandOutput(
      "/usr/bin/python3 -c \"import struct,sys,zlib\n"
      "def c(k,d): return struct.pack('>I',len(d))+k+d+struct.pack('>I',zlib.crc32(k+d))\n"
      "rows=(b'\\0'+bytes([" + rgb + "])*" + w + ")*" + h + "\n"
      "sys.stdout.buffer.write(b'\\x89PNG\\r\\n\\x1a\\n'+c(b'IHDR',struct.pack('>IIBBBBB'," + w + "," + h +
      ",8,2,0,0,0))+c(b'IDAT',zlib.compress(rows))+c(b'IEND',b''))\"");
}

class LarkspanPages : public LarkspanTest {
 protected:
  void SetUp() override {
    LarkspanTest::SetUp();
    if (IsSkipped()) return;
    red_ = SolidPng(40, 40, "255,0,0");
    ASSERT_FALSE(red_.empty()) << "python3-png is not installed";
    for (NginxPeer* peer : {&nginx_, &https_}) {
      peer->HttpConfig = std::string(kTypes) + "  log_format hits '$request_method $request_uri $http_host|$http_cookie|$status|$request_completion';\n";
      peer->ServerConfig = "    access_log " + logs_.Path() + "/access.log hits;\n";
      peer->WriteFile("red.png", red_);
    }
  }
  void StartServers() {
    for (NginxPeer* peer : {&nginx_, &https_}) {
      peer->Start();
      ASSERT_TRUE(peer->Started()) << peer->Error();
    }
  }
  [[nodiscard]] std::string Log() const {
    std::ifstream in(logs_.Path() + "/access.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Log lines holding `text`.
  [[nodiscard]] int Hits(const std::string& text) const {
    std::istringstream log(Log());
    int n = 0;
    for (std::string line; std::getline(log, line);) n += line.find(text) != std::string::npos;
    return n;
  }
  // The scripted page server (the page tests' fixture) on port, logging
  // each request to PageServerLog().
  [[nodiscard]] std::unique_ptr<PeerProcess> StartPageServer(int port) const {
    return std::make_unique<PeerProcess>(std::vector<std::string>{"/usr/bin/python3",
                                                                  std::string(LARK_PAGE_FIXTURES) + "/page_fixture.py",
                                                                  std::to_string(port), PageServerLog()},
                                         "python3", port);
  }
  [[nodiscard]] std::string PageServerLog() const { return logs_.Path() + "/pages.log"; }
  [[nodiscard]] std::string Shown() { return program->Command("shown FrameBrowser").Text(); }
  bool Showing(const std::string& text) {
    return WaitFor([&] { return Shown().find(text) != std::string::npos; }, kIdleMs);
  }
  [[nodiscard]] std::string Pixel(int x, int y) {
    return program->Command("pixel FrameBrowser " + std::to_string(x) + " " + std::to_string(y)).Text();
  }
  bool PixelBecomes(int x, int y, const std::string& rgb) {
    return WaitFor([&] { return Pixel(x, y) == rgb; }, kIdleMs);
  }
  // Types an address into the address box and opens it.
  void Go(const std::string& address) {
    ASSERT_TRUE(program->Command("click cbAddress").ok);
    ASSERT_TRUE(program->Command("key End").ok);
    ASSERT_TRUE(program->Command("key shift+Home").ok);
    ASSERT_TRUE(program->Command("type " + address).ok);
    ASSERT_TRUE(program->Command("key Return").ok);
    ASSERT_TRUE(program->Command("idle " + std::to_string(kIdleMs), kIdleMs + 5000).ok);
  }

  std::string red_;
  TempDir logs_;
  NginxPeer nginx_;
  NginxPeer https_{Certificates().goodCert, Certificates().goodKey};
};

// Reload asks for the page and its picture again; Back to it afterwards
// takes both from the caches.
TEST_F(LarkspanPages, ReloadAsksForThePicturesAgainButBackUsesTheCaches) {
  nginx_.WriteFile("pics.html", "<html><body bgcolor=white><img src=\"red.png\" width=40 height=40> pics</body></html>");
  nginx_.WriteFile("other.html", "<html><body>other page</body></html>");
  StartServers();
  // A home address is asked for once at start, its picture too.
  Start({"/home=" + nginx_.Url("/pics.html")});
  ASSERT_TRUE(PixelBecomes(30, 25, "ff0000")) << Log();
  EXPECT_EQ(Hits("GET /pics.html"), 1) << Log();
  EXPECT_EQ(Hits("GET /red.png"), 1) << Log();
  ASSERT_TRUE(program->Command("choose View/Navigation/Reload").ok);
  EXPECT_TRUE(WaitFor([&] { return Hits("GET /red.png") == 2 && Hits("GET /pics.html") == 2; }, kIdleMs)) << Log();
  ASSERT_TRUE(PixelBecomes(30, 25, "ff0000"));
  Go(nginx_.Url("/other.html"));
  ASSERT_TRUE(Showing("other page"));
  ASSERT_TRUE(program->Command("choose View/Navigation/Back").ok);
  ASSERT_TRUE(Showing("pics"));
  EXPECT_TRUE(PixelBecomes(30, 25, "ff0000"));
  EXPECT_EQ(Hits("GET /red.png"), 2) << Log();
  EXPECT_EQ(Hits("GET /pics.html"), 2) << Log();
}

// Through tinyproxy: an https page (the test CA trusted through
// SSL_CERT_FILE) over CONNECT, text shown as text, a picture's address shown
// as the picture.
TEST_F(LarkspanPages, HttpsTextAndPictureAddressesThroughTinyproxy) {
  if (!HaveTool("tinyproxy")) GTEST_SKIP() << "tinyproxy is not installed";
  const int proxyPort = FreePort();
  const std::string proxyLog = logs_.Path() + "/tinyproxy.log";
  const std::string proxyConf = logs_.Write("tinyproxy.conf", "Port " + std::to_string(proxyPort) +
                                                                "\nListen 127.0.0.1\nAllow 127.0.0.1\nLogLevel Info\nLogFile \"" +
                                                                proxyLog + "\"\n");
  chmod(logs_.Path().c_str(), 0777);
  PeerProcess proxy({"tinyproxy", "-d", "-c", proxyConf}, "tinyproxy", proxyPort);
  ASSERT_TRUE(proxy.Started()) << proxy.Error();
  https_.WriteFile("secure.html", "<html><body>secure page</body></html>");
  nginx_.WriteFile("note.txt", "<b>plain words</b>");
  StartServers();
  program->WriteProgramFile("larkspan.ini", "[Proxy]\nProxy=127.0.0.1\nPort=" + std::to_string(proxyPort) + "\n");
  Start({"/home=" + Page()}, {"SSL_CERT_FILE=" + Certificates().caFile});
  Go(https_.Url("/secure.html"));
  EXPECT_TRUE(Showing("secure page"));
  Go(nginx_.Url("/note.txt"));
  EXPECT_TRUE(Showing("<b>plain words</b>"));
  Go(nginx_.Url("/red.png"));
  EXPECT_TRUE(PixelBecomes(30, 25, "ff0000"));
  const std::string carried = ReadFile(proxyLog);
  EXPECT_NE(carried.find("CONNECT 127.0.0.1:" + std::to_string(https_.Port())), std::string::npos) << carried;
  EXPECT_NE(carried.find("GET " + nginx_.Url("/note.txt")), std::string::npos) << carried;
  EXPECT_EQ(Hits("GET /secure.html"), 1) << Log();
}

// A host nobody answers on: the program's "error.html" when it has one,
// else the "URL not found" box.
TEST_F(LarkspanPages, AnUnreachableHostShowsErrorHtmlOrTheBox) {
  program->WriteProgramFile("error.html", "<html><body>our own error page</body></html>");
  Start({"/home=" + Page()});
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(FreePort()) + "/x.html";
  Go(nowhere);
  EXPECT_TRUE(Showing("our own error page"));
  std::filesystem::remove(program->ProgramDir() + "error.html");
  ASSERT_TRUE(program->Command("answer box ok").ok);
  Go(nowhere + "?again");
  EXPECT_TRUE(WaitFor([&] { return program->Command("last-box").Text().find("URL not found") != std::string::npos; },
                      kIdleMs))
      << program->Command("last-box").Text();
}

// Stop ends a page that drips for a minute, and a redirect loop whose every
// pass takes a second, well before either would end by itself.
TEST_F(LarkspanPages, StopEndsASlowDripAndASlowRedirectLoop) {
  const int port = FreePort();
  const std::string log = PageServerLog();
  const auto pages = StartPageServer(port);
  ASSERT_TRUE(pages->Started()) << pages->Error();
  const auto logged = [&log](const std::string& text) {
    std::error_code missing;
    if (!std::filesystem::exists(log, missing)) return 0;
    std::istringstream lines(ReadFile(log));
    int n = 0;
    for (std::string line; std::getline(lines, line);) n += line.find(text) != std::string::npos;
    return n;
  };
  Start({"/home=" + Page()});
  for (const std::string path : {"/drip", "/slowloop"}) {
    ASSERT_TRUE(program->Command("click cbAddress").ok);
    ASSERT_TRUE(program->Command("key End").ok);
    ASSERT_TRUE(program->Command("key shift+Home").ok);
    ASSERT_TRUE(program->Command("type http://127.0.0.1:" + std::to_string(port) + path).ok);
    ASSERT_TRUE(program->Command("key Return").ok);
    ASSERT_TRUE(WaitFor([&] { return logged("GET " + path) > 0; }, kIdleMs)) << path;
    ASSERT_TRUE(program->Command("choose View/Navigation/Stop").ok);
    // The drip's server sees its reader go.
    if (path == "/drip") EXPECT_TRUE(WaitFor([&] { return logged("dropped /drip") == 1; }, 10000));
  }
  // The loop asks no more.
  const int passes = logged("GET /slowloop");
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(logged("GET /slowloop"), passes);
  EXPECT_LT(passes, 8);
  EXPECT_TRUE(program->Command("ping").ok);
}

// Under "/cdrom" or "/cache=off" no cookie goes out: neither the lines of
// "Cookies.txt" nor one a page just set. Without them, both do.
TEST_F(LarkspanPages, NoCookieGoesOutUnderCdromOrWithTheCacheOff) {
  nginx_.ServerConfig += "    location /set/ { add_header Set-Cookie \"s=1; path=/\"; }\n";
  nginx_.WriteFile("set/page.html", "<html><body>setting</body></html>");
  nginx_.WriteFile("after.html", "<html><body>after</body></html>");
  StartServers();
  const std::string line = "127.0.0.1 c=1; expires=Fri, 01-Jan-2100 00:00:00 GMT; path=/\n";
  for (const std::string& folder : {program->ProgramDir() + "Cache", program->PrivateTempDir() + "Larkspan"}) {
    std::filesystem::create_directories(folder);
    WriteFile(folder + "/Cookies.txt", line);
  }
  std::filesystem::permissions(program->PrivateTempDir(), std::filesystem::perms::owner_all);
  for (const char* mode : {"/cdrom", "/cache=off", ""}) {
    std::vector<std::string> arguments{"/home=" + Page()};
    if (*mode != '\0') arguments.emplace_back(mode);
    Start(arguments);
    Go(nginx_.Url("/set/page.html"));
    ASSERT_TRUE(Showing("setting")) << mode;
    Go(nginx_.Url("/after.html"));
    ASSERT_TRUE(Showing("after")) << mode;
    program->Stop();
  }
  std::istringstream log(Log());
  std::vector<std::string> after;
  for (std::string entry; std::getline(log, entry);)
    if (entry.rfind("GET /after.html", 0) == 0) after.push_back(entry.substr(entry.find('|')));
  ASSERT_EQ(after.size(), 3u) << Log();
  EXPECT_EQ(after[0], "||200|OK");
  EXPECT_EQ(after[1], "||200|OK");
  EXPECT_NE(after[2].find("c=1"), std::string::npos) << after[2];
  EXPECT_NE(after[2].find("s=1"), std::string::npos) << after[2];
}

// Twenty-five pictures over http all show. Leaving a page whose pictures
// still arrive drops their downloads; the next page's pictures over https
// show at once, and nothing of the old page's lands on them.
TEST_F(LarkspanPages, TwentyFivePicturesShowAndLeavingAPageDropsItsDownloads) {
  const std::string green = SolidPng(40, 40, "0,255,0");
  const auto gallery = [](const std::string& folder) {
    std::string html = "<html><body bgcolor=white>";
    for (int i = 0; i < 25; ++i)
      html += "<img src=\"" + folder + "p" + std::to_string(i) + ".png\" width=40 height=40>" + (i % 5 == 4 ? "<br>" : "");
    return html + "</body></html>";
  };
  for (int i = 0; i < 25; ++i) {
    const std::string name = "p" + std::to_string(i) + ".png";
    nginx_.WriteFile("fast/" + name, red_);
    nginx_.WriteFile("slow/" + name, red_);
    https_.WriteFile("slow/" + name, green);
  }
  nginx_.WriteFile("fast.html", gallery("fast/"));
  nginx_.WriteFile("slow.html", gallery("slow/"));
  https_.WriteFile("slow.html", gallery("slow/"));
  // Eleven seconds a picture, its head included.
  nginx_.ServerConfig += "    location /slow/ { limit_rate 30; }\n";
  StartServers();
  Start({"/home=" + Page()}, {"SSL_CERT_FILE=" + Certificates().caFile});
  const auto all = [this](const std::string& rgb) {
    for (int i = 0; i < 25; ++i)
      if (Pixel(30 + 40 * (i % 5), 25 + 40 * (i / 5)) != rgb) return false;
    return true;
  };
  Go(nginx_.Url("/fast.html"));
  EXPECT_TRUE(WaitFor([&] { return all("ff0000"); }, kIdleMs)) << Log();
  EXPECT_EQ(Hits("GET /fast/p"), 25);
  Go(nginx_.Url("/slow.html"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Go(https_.Url("/slow.html"));
  // Asked again rather than once: under load one answer of the test control
  // can miss its reply bound. Well inside the eleven seconds of a slow picture.
  EXPECT_TRUE(WaitFor([&] { return all("00ff00"); }, 8000));
  // nginx logs a request when it ends: the ten http pictures asked for end
  // long before their eleven seconds, cut short; the rest were never asked.
  const std::string host = "127.0.0.1:" + std::to_string(nginx_.Port()) + "|";
  const auto slowLines = [&] {
    std::vector<std::string> lines;
    std::istringstream log(Log());
    for (std::string line; std::getline(log, line);)
      if (line.rfind("GET /slow/p", 0) == 0 && line.find(host) != std::string::npos) lines.push_back(line);
    return lines;
  };
  EXPECT_TRUE(WaitFor([&] { return slowLines().size() == 10; }, 5000)) << Log();
  for (const std::string& line : slowLines()) EXPECT_FALSE(line.ends_with("|OK")) << line;
  // Still shown once the cut downloads have ended; no time limit of the
  // page's own here, so a generous bound for a loaded sanitizer run.
  EXPECT_TRUE(WaitFor([&] { return all("00ff00"); }, 20000));
  EXPECT_EQ(Hits("|200") - Hits(host), 26) << Log();  // the https page and its pictures
}

// The busy animation turns while anything of a page is on its way and stops
// with the last of it, whichever way each part ends: a missing style sheet,
// a picture that cannot be shown and a missing one; and pictures still on
// their way when Back shows a page from the cache, which drops them.
TEST_F(LarkspanPages, TheBusyAnimationEndsWithEveryLoad) {
  const int port = FreePort();
  const auto pages = StartPageServer(port);
  ASSERT_TRUE(pages->Started()) << pages->Error();
  const auto url = [port](const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; };
  Start({"/home=" + Page()});
  const std::string window = program->Xdotool("search --sync --limit 1 --onlyvisible --name .");
  ASSERT_FALSE(window.empty());
  program->Xdotool("windowfocus --sync " + window.substr(0, window.find('\n')));
  const auto go = [&](const std::string& path) {
    // The address box is found by its name, wherever the bars put it; the
    // keys that follow are real.
    ASSERT_TRUE(program->Command("click cbAddress").ok);
    ASSERT_TRUE(program->Command("idle").ok);
    program->Xdotool("key --delay 20 End shift+Home");
    program->Xdotool("type --delay 5 " + url(path));
    program->Xdotool("key Return");
  };
  int shots = 0;
  const auto frame = [&] {
    const std::string file = logs_.Path() + "/busy" + std::to_string(++shots) + ".png";
    EXPECT_TRUE(program->Command("screenshot Animate " + file).ok);
    return ReadFile(file);
  };
  const auto turning = [&] {
    const std::string before = frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return frame() != before;
  };
  const auto still = [&] {
    const std::string first = frame();
    for (int i = 0; i < 4; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (frame() != first) return false;
    }
    return true;
  };

  go("/ends");
  ASSERT_TRUE(Showing("the ends page"));
  EXPECT_TRUE(WaitFor(still, kIdleMs)) << "every part of the page has ended";

  go("/plain");
  ASSERT_TRUE(Showing("the plain page"));
  go("/slowgallery");
  ASSERT_TRUE(Showing("the slow gallery"));
  ASSERT_TRUE(WaitFor(turning, 4000)) << "its pictures take ten seconds each";
  program->Xdotool("key alt+Left");
  ASSERT_TRUE(WaitFor([&] { return Shown().find("the plain page") != std::string::npos; }, 3000));
  EXPECT_TRUE(WaitFor(still, 3000)) << "the dropped pictures leave nothing to wait for";
}

}  // namespace
}  // namespace lark::test
