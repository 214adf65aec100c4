// A kiosk with one door, end to end: every way the user, a page or the
// settings can ask for a refused address ends at the block page or at
// nothing, and the refused host never hears of it; no save dialog writes
// into the program's folder; files beside the program cannot turn it; the
// locked kiosk the README shows has no way out.
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "tests/app_e2e/larkspan_fixture.h"
#include "tests/net/net_test_support.h"
#include "tests/net/nginx_peer.h"
#include "tests/support/test_files.h"

namespace lark::test {
namespace {

namespace fs = std::filesystem;

constexpr char kBlocked[] = "This address is blocked";
constexpr char kSecret[] = "THE SECRET FILE";

// A page whose top left corner, where the tests click, is a link.
std::string LinkPage(const std::string& href, const std::string& target = "") {
  return "<html><body><a href=\"" + href + "\"" + (target.empty() ? "" : " target=\"" + target + "\"") +
         "><font size=7>THE LINK THE LINK</font></a></body></html>";
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// nginx answering two host names, reached through libnss-wrapper, each
// logging "$host $request_uri": docs.allowed.example, and denied.example,
// whose log also takes any other name (a numeric host among them).
class LarkspanKioskDoors : public LarkspanTest {
 protected:
  void SetUp() override {
    LarkspanTest::SetUp();
    if (IsSkipped()) return;
    if (!fs::exists(kNssWrapper)) GTEST_SKIP() << "libnss-wrapper is not installed";
    if (!kHostNamesOfOurOwn) GTEST_SKIP() << "libnss-wrapper cannot run under the address sanitizer";
    port_ = std::to_string(nginx_.Port());
    allowed_ = "http://docs.allowed.example:" + port_;
    denied_ = "http://denied.example:" + port_;
    const std::string hosts = logs_.Write("hosts", "127.0.0.1 docs.allowed.example\n127.0.0.1 denied.example\n");
    names_ = {std::string("LD_PRELOAD=") + kNssWrapper, "NSS_WRAPPER_HOSTS=" + hosts};
    nginx_.HttpConfig = "  log_format hosts '$host $request_uri';\n" + Server(" default_server", "denied") +
                        Server(";\n    server_name denied.example", "denied") +
                        Server(";\n    server_name docs.allowed.example", "allowed",
                               "    location = /redirect { return 302 " + denied_ + "/redirected.html; }\n"
                               "    location = /file.zip { return 302 " + denied_ + "/file.zip; }\n"
                               "    location = /to-file { return 302 file://" + secret_ + "; }\n"
                               "    location = /to-ftp { return 302 ftp://docs.allowed.example:" +
                                   std::to_string(ftp_.Port()) + "/secret.txt; }\n"
                               "    location = /to-script { return 302 javascript:alert(1); }\n");
    const std::string a = "allowed/";
    nginx_.WriteFile(a + "index.html", "<html><body>The allowed page</body></html>");
    nginx_.WriteFile(a + "private/cached.html", "<html><body>cached private page</body></html>");
    nginx_.WriteFile(a + "a/private/x.html", "<html><body>private x</body></html>");
    nginx_.WriteFile(a + "link.html", LinkPage(denied_ + "/link.html"));
    nginx_.WriteFile(a + "blank.html", LinkPage(denied_ + "/blank.html", "_blank"));
    nginx_.WriteFile(a + "download.html", LinkPage(allowed_ + "/file.zip"));
    nginx_.WriteFile(a + "saves.html", LinkPage(allowed_ + "/real.zip"));
    nginx_.WriteFile(a + "real.zip", "zip bytes");
    nginx_.WriteFile(a + "frames.html", "<html><frameset rows=\"33%,33%,*\"><frame src=\"index.html\"><frame src=\"" +
                                            denied_ + "/frame.html\"><frame src=\"private/cached.html\"></frameset>");
    nginx_.WriteFile(a + "image.html", "<html><body><img src=\"" + denied_ + "/image.png\">image page</body></html>");
    nginx_.WriteFile(a + "sheet.html", "<html><head><link rel=stylesheet href=\"" + denied_ +
                                           "/sheet.css\"></head><body>sheet page</body></html>");
    nginx_.WriteFile(a + "externaldoc.html", LinkPage(allowed_ + "/doc.pdf", "externaldoc"));
    nginx_.WriteFile(a + "mailto.html", LinkPage("mailto:someone@docs.allowed.example"));
    nginx_.WriteFile(a + "closewindow.html", LinkPage(allowed_ + "/index.html", "CloseWindow"));
    nginx_.WriteFile(a + "form.html", "<html><body><form method=post action=\"" + denied_ +
                                          "/form\"><input type=submit value=\"SEND SEND\"></form>the form page</body>");
    nginx_.Start();
    ASSERT_TRUE(nginx_.Started()) << nginx_.Error();
  }

  // A server on the peer's port; `naming` ends its listen line.
  std::string Server(const std::string& naming, const std::string& folder, const std::string& more = "") {
    return "  server {\n    listen 127.0.0.1:" + port_ + naming + ";\n    root " + nginx_.Root() + "/" + folder +
           ";\n    access_log " + logs_.File(folder + ".log") + " hosts;\n" + more + "  }\n";
  }
  void WriteKioskLists() {
    program->WriteProgramFile("Allow.lst", "http://Docs.Allowed.Example:" + port_ + "/\n*docs.allowed.example*\n");
    program->WriteProgramFile("Deny.lst", "*/private/*\n*denied.example*\n");
  }
  void StartNamed(const std::vector<std::string>& arguments) { Start(arguments, names_); }
  [[nodiscard]] std::string Shown() { return program->Command("shown FrameBrowser").Text(); }
  [[nodiscard]] bool Shows(const std::string& text) {
    return WaitFor([&] { return Shown().find(text) != std::string::npos; }, kIdleMs);
  }
  [[nodiscard]] std::string Log(const std::string& folder) const { return ReadFile(logs_.File(folder + ".log")); }
  void FocusWindow() {
    const std::string window = program->Xdotool("search --sync --limit 1 --onlyvisible --name .");
    ASSERT_FALSE(window.empty());
    program->Xdotool("windowfocus --sync " + window.substr(0, window.find('\n')));
  }
  // Types into the address box through the X server. The test control's
  // click only puts the caret there: the box's place on the screen depends
  // on the bars the settings show.
  void Type(const std::string& address, bool enter = true) {
    ASSERT_TRUE(program->Command("click cbAddress").ok);
    ASSERT_TRUE(program->Command("idle").ok);
    program->Xdotool("key --delay 20 End shift+Home BackSpace");
    program->Xdotool("type --delay 5 '" + address + "'");
    if (enter) program->Xdotool("key Return");
    ASSERT_TRUE(program->Command("idle " + std::to_string(kIdleMs), kIdleMs + 5000).ok);
  }
  // Opens one of the allowed site's pages and waits for it.
  void OpenAllowed(const std::string& path, const std::string& text) {
    Type(allowed_ + path);
    ASSERT_TRUE(Shows(text)) << path << ": " << Shown();
  }
  // Clicks the link of a link page.
  void ClickLink() { ASSERT_TRUE(program->Command("click FrameBrowser 60 20").ok); }

  TempDir logs_;
  TempDir saves_;
  const std::string secret_ = logs_.Write("secret.txt", kSecret);
  // Stands in for an FTP server, counting who comes.
  std::atomic<int> ftpVisits_{0};
  ScriptedPeer ftp_{[this](int fd) {
                      ++ftpVisits_;
                      ScriptedPeer::SendAll(fd, "220 ready\r\n");
                      (void)ScriptedPeer::ReadExactly(fd, 6);
                    },
                    4};
  NginxPeer nginx_;
  std::string port_, allowed_, denied_;
  std::vector<std::string> names_;
};

TEST_F(LarkspanKioskDoors, EveryPathToARefusedAddressEndsAtTheBlockPageOrAtNothing) {
  // A page cached before the lists were written.
  StartNamed({"/home=" + allowed_ + "/private/cached.html"});
  ASSERT_TRUE(Shows("cached private page"));
  CloseAndWait();
  WriteKioskLists();
  program->WriteProgramFile("larkspan.ini", "[Bookmarks]\nName0=Denied one\nLink0=" + denied_ + "/bookmark.html\n");
  StartNamed({"/home=" + denied_ + "/home.html"});
  EXPECT_TRUE(Shows(kBlocked)) << "the /home= switch";
  FocusWindow();
  const std::string saved = saves_.File("saved.html");
  // Addresses are typed through the X server; clicks on a page's link or
  // button and menu choices go through the test control, since their place
  // on the screen depends on the layout, and the door sees the same request
  // whichever way the click comes.
  const struct Row {
    const char* path;
    std::function<void()> act;
    const char* ends;  // what shows at the end: the block page, or the page that asked
  } rows[] = {
      {"typed", [&] { Type(denied_ + "/typed.html"); }, kBlocked},
      {"typed with %2F", [&] { Type(allowed_ + "/a%2Fprivate%2Fx.html"); }, kBlocked},
      {"numeric host, allowed name in the path", [&] { Type("http://2130706433:" + port_ + "/docs.allowed.example/"); },
       kBlocked},
      {"typed local path", [&] { Type("/etc/passwd"); }, kBlocked},
      {"link", [&] { OpenAllowed("/link.html", "THE LINK"); ClickLink(); }, kBlocked},
      {"frames, one of them cached before the lists", [&] { Type(allowed_ + "/frames.html"); }, kBlocked},
      {"image", [&] { OpenAllowed("/image.html", "image page"); }, "image page"},
      {"style sheet", [&] { OpenAllowed("/sheet.html", "sheet page"); }, "sheet page"},
      {"form",
       [&] {
         OpenAllowed("/form.html", "the form page");
         ASSERT_TRUE(program->Command("click FrameBrowser 30 16").ok);
       },
       kBlocked},
      {"redirect", [&] { Type(allowed_ + "/redirect"); }, kBlocked},
      {"bookmark", [&] { ASSERT_TRUE(program->Command("choose Bookmarks/Denied one").ok); }, kBlocked},
      {"directory button edited in the session",
       [&] {
         for (const char* command : {"click btConfigDB", "idle", "click edCaption", "type Denied", "click edHTMLFile"})
           ASSERT_TRUE(program->Command(command).ok) << command;
         ASSERT_TRUE(program->Command("type " + denied_ + "/button.html").ok);
         for (const char* command : {"click btApply", "click btClose", "idle", "click btPDB1"})
           ASSERT_TRUE(program->Command(command).ok) << command;
       },
       kBlocked},
      {"home page set in its dialog",
       [&] {
         for (const char* command : {"choose Options/Home page...", "idle", "click rbHomePage", "click edHomePage"})
           ASSERT_TRUE(program->Command(command).ok) << command;
         ASSERT_TRUE(program->Command("type " + denied_ + "/home-dialog.html").ok);
         for (const char* command : {"click btOk", "idle", "choose View/Navigation/Home"})
           ASSERT_TRUE(program->Command(command).ok) << command;
       },
       kBlocked},
      {"redirect at download",
       [&] {
         OpenAllowed("/download.html", "THE LINK");
         ASSERT_TRUE(program->Command("answer dialog ok " + saves_.File("file.zip")).ok);
         ASSERT_TRUE(program->Command("answer box ok").ok);  // the failed download's message
         ClickLink();
         ASSERT_TRUE(WaitFor([&] { return Log("allowed").find("/file.zip") != std::string::npos; }, kIdleMs));
       },
       "THE LINK"},
      // Last: a dialog answer nobody takes stays queued.
      {"save page of an address typed without Enter",
       [&] {
         OpenAllowed("/index.html", "The allowed page");
         Type(denied_ + "/save.html", false);
         ASSERT_TRUE(program->Command("answer dialog ok " + saved).ok);
         program->Xdotool("key ctrl+s");
       },
       kBlocked},
  };
  for (const Row& row : rows) {
    OpenAllowed("/index.html", "The allowed page");
    row.act();
    ASSERT_TRUE(program->Command("idle " + std::to_string(kIdleMs), kIdleMs + 5000).ok) << row.path;
    EXPECT_TRUE(Shows(row.ends)) << row.path << ": " << Shown();
    EXPECT_EQ(Shown().find("private"), std::string::npos) << row.path << ": " << Shown();
    EXPECT_EQ(Log("denied"), "") << row.path;
  }
  EXPECT_FALSE(fs::exists(saved));
  EXPECT_FALSE(fs::exists(saves_.File("file.zip")));
  // The allowed host heard of no private path but the one cached before.
  EXPECT_EQ(Count(Log("allowed"), "private"), 1) << Log("allowed");

  // A new window for a refused address starts on the block page.
  OpenAllowed("/blank.html", "THE LINK");
  ClickLink();
  ASSERT_TRUE(WaitFor([&] { return !program->OtherInstanceSockets().empty(); }, kIdleMs)) << program->Output();
  const std::string socket = program->OtherInstanceSockets()[0];
  const std::string arguments = ReadFile("/proc/" + socket.substr(socket.rfind('-') + 1) + "/cmdline");
  EXPECT_NE(arguments.find("block.html"), std::string::npos) << arguments;
  EXPECT_EQ(arguments.find("denied"), std::string::npos) << arguments;
  EXPECT_NE(Shown().find("THE LINK"), std::string::npos) << "the old window stays";
  EXPECT_EQ(Log("denied"), "");
  // A home page the lists refuse is not kept for the next session either.
  CloseAndWait();
  EXPECT_EQ(ReadFile(Settings()).find("home-dialog"), std::string::npos);
}

// Every save dialog refuses the program's folder at any depth, whatever the
// spelling, and the files there stay as they were.
TEST_F(LarkspanKioskDoors, NoSaveDialogWritesIntoTheProgramsFolder) {
  fs::create_directories(program->ProgramDir() + "pages");
  program->WriteProgramFile("pages/local.html", "<html><body>a local page</body></html>");
  const std::string dir = program->ProgramDir();
  const std::vector<std::string> kept{"block.html", "start.html", "pages/local.html"};
  std::vector<std::string> before;
  for (const std::string& name : kept) before.push_back(ReadFile(dir + name));
  StartNamed({"/home=" + allowed_ + "/saves.html"});
  ASSERT_TRUE(Shows("THE LINK"));
  const std::vector<std::string> targets{dir + "block.html", dir + "start.html", dir + "pages/local.html",
                                         dir + "pages/../block.html", dir + "pages/%2e%2e%2fblock.html"};
  const auto idle = [&] { ASSERT_TRUE(program->Command("idle " + std::to_string(kIdleMs), kIdleMs + 5000).ok); };
  // Each dialog in turn; `answer` is given before each one opens.
  const auto saveThroughEachDialog = [&](const std::function<void(const std::string&)>& answer,
                                         const std::string& download, const std::string& page,
                                         const std::string& source) {
    answer(download);
    ClickLink();
    idle();
    answer(page);
    ASSERT_TRUE(program->Command("choose File/Save...").ok);
    idle();
    ASSERT_TRUE(program->Command("choose View/Page source").ok);
    ASSERT_TRUE(program->Command("idle").ok);
    answer(source);
    ASSERT_TRUE(program->Command("choose File/Save as...").ok);
    ASSERT_TRUE(program->Command("idle").ok);
    ASSERT_TRUE(program->Command("close").ok);
    idle();
  };
  // Were a dialog to let one through, the replace question gets Yes.
  const auto answerRefused = [&](const std::string& target) {
    ASSERT_TRUE(program->Command("answer dialog ok " + target).ok);
    ASSERT_TRUE(program->Command("answer box yes").ok);
  };
  for (const std::string& target : targets) saveThroughEachDialog(answerRefused, target, target, target);
  // Outside the program's folder each dialog saves: the answers above were
  // all taken, by the dialogs they were meant for.
  saveThroughEachDialog(
      [&](const std::string& target) { ASSERT_TRUE(program->Command("answer dialog ok " + target).ok); },
      saves_.File("real.zip"), saves_.File("page.html"), saves_.File("source.html"));
  EXPECT_EQ(ReadFile(saves_.File("real.zip")), "zip bytes");
  EXPECT_TRUE(fs::exists(saves_.File("page.html")));
  EXPECT_TRUE(fs::exists(saves_.File("source.html")));
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(ReadFile(dir + kept[i]), before[i]) << kept[i];
  EXPECT_FALSE(fs::exists(dir + "pages/%2e%2e%2fblock.html"));
}

// With "block.html" gone, refused addresses stay refused; a form resource
// beside the program, where the forms folder used to be, changes nothing.
TEST_F(LarkspanKioskDoors, NeitherAMissingBlockPageNorFormsBesideTheProgramOpenTheKiosk) {
  fs::remove(program->ProgramDir() + "block.html");
  fs::create_directories(program->ProgramDir() + "forms");
  program->WriteProgramFile("forms/frmMain.lfm", "object frmMain: TNoSuchClass\nend\n");
  WriteKioskLists();
  StartNamed({"/home=" + denied_ + "/home.html"});
  EXPECT_TRUE(Shows(kBlocked)) << Shown();
  EXPECT_EQ(Log("denied"), "");
}

// Every file under `dir` with a hash of its bytes, and every folder: what a
// file dialog might have changed.
std::map<std::string, std::size_t> FilesUnder(const std::string& dir) {
  std::map<std::string, std::size_t> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string path = entry.path().string();
    files[path] = entry.is_regular_file() ? std::hash<std::string>()(ReadFile(path)) : 0;
  }
  return files;
}

// The locked kiosk the README shows, started with exactly its settings file
// (its home page pointed at the test's server): locked as the README says,
// and no way out through a file dialog, a hand-off to the desktop, a page
// or a refused redirect.
TEST_F(LarkspanKioskDoors, TheReadmesLockedKioskHasNoWayOut) {
  const std::string example = ReadFile(LARK_KIOSK_SETTINGS);
  const std::string readme = ReadFile(LARK_README);
  std::istringstream lines(example);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) EXPECT_NE(readme.find("    " + line + "\n"), std::string::npos) << "the README shows " << line;
  std::string settings = example;
  const std::string exampleHome = "http://docs.allowed.example/";
  for (std::size_t at = settings.find(exampleHome); at != std::string::npos; at = settings.find(exampleHome, at))
    settings.replace(at, exampleHome.size(), allowed_ + "/");
  program->WriteProgramFile("larkspan.ini", settings);
  WriteKioskLists();
  // A folder to drag a file into.
  fs::create_directories(program->ProgramDir() + "pages");
  // A desktop opener that only writes down what it was given.
  TempDir bin;
  const std::string opened = logs_.File("opened");
  const std::string opener = bin.Write("xdg-open", "#!/bin/sh\necho \"$@\" >> " + opened + "\n");
  fs::permissions(opener, fs::perms::owner_all);
  std::vector<std::string> environment = names_;
  environment.push_back("PATH=" + bin.Path() + ":" + std::getenv("PATH"));
  Start({}, environment);
  ASSERT_TRUE(Shows("The allowed page")) << "the home page";
  FocusWindow();
  const auto idle = [&] { ASSERT_TRUE(program->Command("idle " + std::to_string(kIdleMs), kIdleMs + 5000).ok); };

  // Locked as the README says: no menu bar, no file commands, no
  // administration, and the close box leaves the program up.
  EXPECT_EQ(program->Command("menu").Text(), "");
  for (const char* hidden : {"tbSearch", "tbAdd", "tbOpen", "tbSave", "tbPreview", "tbPrint", "btConfigDB"})
    EXPECT_EQ(program->Command(std::string("showing ") + hidden).Text(), "no") << hidden;
  ASSERT_TRUE(program->Command("close").ok);
  idle();
  EXPECT_TRUE(Shows("The allowed page")) << "the close box";

  // The Save As dialog of an ftp:// address is a read-only view of the
  // program's folder: Delete, F2, New Folder and a drag change nothing.
  const std::map<std::string, std::size_t> before = FilesUnder(program->ProgramDir());
  Type("ftp://docs.allowed.example:" + port_ + "/x.zip");
  const std::string found = program->Xdotool("search --sync --limit 1 --onlyvisible --name '^Save As'");
  ASSERT_FALSE(found.empty());
  const std::string dialog = found.substr(0, found.find('\n'));
  program->Xdotool("windowfocus --sync " + dialog);
  program->Xdotool("key ctrl+a");
  program->Xdotool("type --delay 5 '" + program->ProgramDir() + "'");
  // The folder shows; the list takes the keyboard and its third row,
  // Allow.lst after the folders Cache and pages, is chosen by typing.
  program->Xdotool("key --delay 100 Return shift+Tab");
  program->Xdotool("type --delay 20 Allow");
  program->Xdotool("mousemove --window " + dialog + " 150 106 mousedown 1 sleep 0.2 mousemove --window " + dialog +
                   " 150 97 sleep 0.2 mousemove --window " + dialog + " 150 88 sleep 0.2 mouseup 1");
  program->Xdotool("key --delay 200 Menu n Escape");
  program->Xdotool("type --delay 20 Allow");
  program->Xdotool("key --delay 200 Delete y F2");
  program->Xdotool("type --delay 20 renamed");
  // Return renames, or saves into the program's folder, which the writing
  // door refuses in a box that the next Return closes.
  program->Xdotool("key --delay 300 Return Return Escape");
  idle();
  EXPECT_EQ(FilesUnder(program->ProgramDir()), before);

  // Nothing goes to the desktop while the lists are in force.
  for (const char* page : {"/mailto.html", "/externaldoc.html"}) {
    OpenAllowed(page, "THE LINK");
    ClickLink();
    idle();
  }
  EXPECT_NE(program->Command("text lbURL").Text().find("not allowed"), std::string::npos)
      << program->Command("text lbURL").Text();
  EXPECT_FALSE(WaitFor([&] { return fs::exists(opened); }, 2000)) << ReadFile(opened);

  // A refused redirect leaves the page's own address: the title, the
  // address box and Reload keep it.
  for (const char* path : {"/to-file", "/to-ftp", "/to-script"}) {
    Type(allowed_ + path);
    ASSERT_TRUE(program->Command("click tbReload").ok);
    idle();
    EXPECT_EQ(program->Command("caption").Text(), allowed_ + path);
    EXPECT_EQ(program->Command("text cbAddress").Text(), allowed_ + path);
    EXPECT_EQ(Shown().find(kSecret), std::string::npos) << path;
  }
  EXPECT_EQ(ftpVisits_, 0);
  EXPECT_EQ(Log("allowed").find("javascript"), std::string::npos) << Log("allowed");
  EXPECT_EQ(Log("denied"), "");

  // "Close=0": no page closes the program either.
  OpenAllowed("/closewindow.html", "THE LINK");
  ClickLink();
  idle();
  EXPECT_TRUE(Shows("THE LINK")) << "a CloseWindow link";
}

}  // namespace
}  // namespace lark::test
