// The real program started end to end. Built with the program: in a build
// without it these tests are skipped.
#include "tests/app_e2e/desktop_fixture.h"
#include "tests/support/loopback_port.h"
#include "tests/support/peer_process.h"
#include "tests/support/test_files.h"

namespace lark::test {
namespace {

using LarkspanStart = LarkspanTest;

TEST_F(LarkspanStart, HomeSwitchOpensALocalPage) {
  Start({"/home=" + Page()});
  EXPECT_NE(program->Command("shown FrameBrowser").Text().find("Hello from the page"), std::string::npos)
      << program->Output();
}

// Without any display the toolkit would abort with a misleading text.
TEST_F(LarkspanStart, WithoutADisplayItSaysSoInOneLineAndExits1) {
  ASSERT_TRUE(program->Start({}, "", {}, false)) << program->Error();
  int exitCode = -1;
  ASSERT_TRUE(program->WaitForExit(20000, exitCode));
  EXPECT_EQ(exitCode, 1);
  const std::string output = program->Output();
  EXPECT_FALSE(output.empty());
  EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
}

using LarkspanStartOnDesktop = LarkspanOnDesktop;

// A home page that never comes: the window is there at once, and its Stop
// button, clicked as a user does, lets go of the connection.
TEST_F(LarkspanStartOnDesktop, TheWindowComesBeforeAHomePageThatNeverAnswers) {
  const int port = FreePort();
  TempDir logs;
  const std::string log = logs.Path() + "/pages.log";
  PeerProcess server({"/usr/bin/python3", std::string(LARK_PAGE_FIXTURES) + "/page_fixture.py", std::to_string(port), log},
                     "python3", port);
  ASSERT_TRUE(server.Started()) << server.Error();
  WriteFile(log, "");
  const auto logHolds = [&](const std::string& text) { return ReadFile(log).find(text) != std::string::npos; };
  ASSERT_TRUE(program->Start({"/home=http://127.0.0.1:" + std::to_string(port) + "/never"}, display_.Name()))
      << program->Error();
  EXPECT_TRUE(WaitFor([&] { return !program->Xdotool("search --onlyvisible --name .").empty(); }, 3000))
      << program->Output();
  ASSERT_TRUE(WaitFor([&] { return logHolds("GET /never"); }, kIdleMs)) << program->Output();
  const ScreenRect stop = Bounds("tbStop");
  ClickAt(stop.left + stop.width / 2, stop.top + stop.height / 2);
  EXPECT_TRUE(WaitFor([&] { return logHolds("dropped /never"); }, 10000)) << ReadFile(log);
}

}  // namespace
}  // namespace lark::test
