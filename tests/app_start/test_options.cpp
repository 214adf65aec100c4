/*
 * Tests TOptions, which keeps bookmarks and directory buttons in an INI file; each test works in a
 * fresh temporary folder. They show that each bookmark addition reaches the file at once and that
 * the list is capped at 31 entries, newest first. UpdateFile writes the object's own sections into
 * the file as it is on disk, and an instance kept in memory never writes. A failed write raises
 * EFCreateError after the change is already in memory. Two instances on one path stand for two
 * program windows, each a separate process with its own copy of the file.
 */
#include <gtest/gtest.h>

#include "app/options.h"
#include "platform/core/exception.h"
#include "platform/core/ini_file.h"
#include "platform/core/string_routines.h"
#include "tests/support/test_files.h"

namespace lark {
namespace {

TEST(Options, ThirtyOneBookmarksAreKeptNewestFirst) {
  test::TempDir dir;
  const std::string file = dir.File("larkspan.ini");
  TOptions options(file);
  options.AddBookmark("first", "http://a/");
  EXPECT_EQ(test::ReadFile(file), "[Bookmarks]\nName0=first\nLink0=http://a/\n");
  // Thirty-one more additions (b2 to b32) on top of "first" make 32, so the cap of 31 drops the
  // oldest: index 0 is b32 and index 30 is b2.
  for (int i = 2; i <= 32; ++i) options.AddBookmark("b" + IntToStr(i), "http://b/" + IntToStr(i));
  EXPECT_EQ(options.BookmarkCount(), 31);
  EXPECT_EQ(options.GetBookmarkName(0), "b32");
  EXPECT_EQ(options.GetBookmarkLink(30), "http://b/2") << "the former entry 30 (\"first\") is gone";
  // Past the last kept index the getter gives an empty string rather than failing.
  EXPECT_EQ(options.GetBookmarkName(31), "");
  // A new TOptions on the same path rereads the file, so this checks the disk copy rather than
  // memory.
  EXPECT_EQ(TOptions(file).GetBookmarkName(0), "b32") << "each addition reaches the file";
}

TEST(Options, SaveBookmarksKeepsListOrderAndAGapIsNotClosed) {
  test::TempDir dir;
  // Only indexes 0, 1 and 3 carry a name, index 2 is missing and Link1 is absent, yet three
  // entries are counted.
  const std::string file = dir.Write("larkspan.ini", "[Bookmarks]\nName0=x\nLink0=x\nName1=y\nName3=z\n");
  TOptions options(file);
  EXPECT_EQ(options.BookmarkCount(), 3);
  options.AddBookmark("new", "http://n/");
  // Three counted entries shift by index: 0..2 move to 1..3, so the gap
  // moves up and overwrites "z"; the count is the number of keys.
  EXPECT_EQ(options.GetBookmarkName(2), "y");
  EXPECT_EQ(options.GetBookmarkName(3), "");
  EXPECT_EQ(options.BookmarkCount(), 4);

  std::vector<std::string> names, links;
  for (int i = 0; i < 40; ++i) {
    names.push_back("n" + IntToStr(i));
    links.push_back("l" + IntToStr(i));
  }
  // Forty pairs exceed the cap; SaveBookmarks replaces the section, and the reread shows only the
  // first 31 in list order, n0 to n30.
  options.SaveBookmarks(names, links);
  TOptions reread(file);
  EXPECT_EQ(reread.BookmarkCount(), 31);
  EXPECT_EQ(reread.GetBookmarkName(0), "n0");
  EXPECT_EQ(reread.GetBookmarkLink(30), "l30");
}

TEST(Options, WritesOnlyItsSectionsIntoTheFileAsOnDisk) {
  test::TempDir dir;
  const std::string file = dir.Write("larkspan.ini",
                                     "; kept\n[FormMain]\nLanguage=1\n[Directory]\n; button comment\nCaption0=Old\n");
  TOptions options(file);
  // Another window's exit writes its settings meanwhile.
  TIniFile(file).WriteString("FormMain", "Language", "2");
  // Slot 0 is written and then deleted, and the deletion stays in memory until UpdateFile.
  options.WriteDirectory(0, "Docs", "/srv/docs/index.html");
  options.DeleteDirectory(0);
  EXPECT_EQ(test::ReadFile(file).find("Caption0=Old") != std::string::npos, true) << "deletion waits for UpdateFile";
  options.WriteDirectory(1, "Home", "http://home/");
  options.UpdateFile();
  // Caption0 is gone, and the new keys of slot 1 come before the section's comment line.
  EXPECT_EQ(test::ReadFile(file),
            "; kept\n[FormMain]\nLanguage=2\n[Directory]\nCaption1=Home\nHTMLFile1=http://home/\n; button comment\n")
      << "another window's value survives, and so does the comment";
  std::string caption, page;
  options.ReadDirectory(1, caption, page);
  EXPECT_EQ(caption + " " + page, "Home http://home/");
}

TEST(Options, KeptInMemoryLeavesTheFolderUntouched) {
  test::TempDir dir;
  const std::string file = dir.Write("larkspan.ini", "[Bookmarks]\r\nName0=a\r\nLink0=b\r\n");
  // With keep_in_memory the list grows but the CRLF file stays byte for byte as written.
  TOptions options(file, /*keep_in_memory=*/true);
  options.AddBookmark("c", "d");
  EXPECT_EQ(options.BookmarkCount(), 2);
  EXPECT_EQ(test::ReadFile(file), "[Bookmarks]\r\nName0=a\r\nLink0=b\r\n");
}

TEST(Options, AnUnwritableFileRaisesAndKeepsTheChangeInMemory) {
  test::TempDir dir;
  // A regular file as the folder stops root too.
  const std::string blocker = dir.Write("not-a-folder", "");
  // The parent of the INI path is a regular file, so the file can never be created.
  TOptions options(blocker + "/larkspan.ini");
  EXPECT_THROW(options.AddBookmark("a", "b"), EFCreateError);
  // The bookmark is still readable from memory after the throw.
  EXPECT_EQ(options.GetBookmarkName(0), "a");
}

// Each window of the program is a process of its own with its own copy of
// the file.
TEST(Options, BookmarksAddedInTwoWindowsAreBothKeptAndTheListStartsFromTheFile) {
  test::TempDir dir;
  const std::string file = dir.Write("larkspan.ini", "[Bookmarks]\nName0=old\nLink0=http://old/\n");
  TOptions first(file);
  TOptions second(file);
  // Each instance adds to the file as it stands at that moment, so the second addition lands above
  // the first rather than replacing it.
  first.AddBookmark("from first", "http://first/");
  second.AddBookmark("from second", "http://second/");
  const TOptions reread(file);
  ASSERT_EQ(reread.BookmarkCount(), 3);
  EXPECT_EQ(reread.GetBookmarkName(0) + "|" + reread.GetBookmarkName(1) + "|" + reread.GetBookmarkName(2),
            "from second|from first|old");
  EXPECT_EQ(reread.GetBookmarkLink(1), "http://first/");

  // ReloadBookmarks refills first's in-memory list from the file, bringing in the other window's
  // entry.
  first.ReloadBookmarks();
  EXPECT_EQ(first.GetBookmarkName(0), "from second");
  // The list dialog's OK replaces the section by what it shows.
  first.SaveBookmarks({"from first"}, {"http://first/"});
  // Only the one bookmark passed survives; "old" and "from second" leave the file.
  EXPECT_EQ(TOptions(file).BookmarkCount(), 1);
}

}  // namespace
}  // namespace lark
