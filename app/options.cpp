/*
 * Holds one in-memory copy of the settings file and keeps bookmarks there as NameN/LinkN pairs,
 * entry 0 newest, and directory buttons as CaptionN/HTMLFileN pairs. Reads and edits work on that
 * copy. UpdateFile writes only the "Bookmarks" and "Directory" sections. AddBookmark reloads the
 * disk's bookmark section under the file lock, inserts, and writes it back in one step. In
 * keep-in-memory mode nothing reaches the disk.
 */
#include "app/options.h"

#include <algorithm>

#include "platform/core/ini_file.h"
#include "platform/core/string_routines.h"

namespace lark {

namespace {
constexpr std::string_view kBookmarks = "Bookmarks";
constexpr std::string_view kDirectory = "Directory";

// Numbered("Name", 3) gives "Name3".
std::string Numbered(std::string_view word, int n) { return std::string(word) + IntToStr(n); }
}  // namespace

TOptions::TOptions(std::string file_name, bool keep_in_memory)
    : file_name_(std::move(file_name)),
      keep_in_memory_(keep_in_memory),
      file_(std::make_unique<TMemIniFile>(file_name_)) {}

TOptions::~TOptions() = default;

void TOptions::UpdateFile() {
  if (keep_in_memory_) return;
  file_->UpdateSections({std::string(kBookmarks), std::string(kDirectory)});
}

void TOptions::InsertBookmark(const std::string& name, const std::string& link) {
  int count = 0;
  // Counts only Name0..Name29; with all 30 present, the loop below copies 29 over 30, so the old
  // entry 30 is lost.
  for (int n = 0; n < kBookmarksCounted; ++n) count += file_->ValueExists(kBookmarks, Numbered("Name", n)) ? 1 : 0;
  // With count 3: 2 moves to 3, 1 to 2, 0 to 1, which frees entry 0 for the new bookmark.
  for (int i = count; i >= 1; --i) {
    file_->WriteString(kBookmarks, Numbered("Name", i), file_->ReadString(kBookmarks, Numbered("Name", i - 1), ""));
    file_->WriteString(kBookmarks, Numbered("Link", i), file_->ReadString(kBookmarks, Numbered("Link", i - 1), ""));
  }
  file_->WriteString(kBookmarks, "Name0", name);
  file_->WriteString(kBookmarks, "Link0", link);
}

void TOptions::ReloadBookmarks() {
  if (!keep_in_memory_) file_->TakeSections(TMemIniFile(file_name_), {std::string(kBookmarks)});
}

void TOptions::AddBookmark(const std::string& name, const std::string& link) {
  if (keep_in_memory_) {
    InsertBookmark(name, link);
    return;
  }
  // The lock lasts as long as disk, so the read, insert and write below are one step against other
  // processes.
  TMemIniFile disk(file_name_, IniLock::WhileOpen);
  const std::vector<std::string> bookmarks{std::string(kBookmarks)};
  // Taking the disk's section first keeps bookmarks that another window added since this copy was
  // read.
  file_->TakeSections(disk, bookmarks);
  InsertBookmark(name, link);
  disk.TakeSections(*file_, bookmarks);
  disk.UpdateFile();
}

std::string TOptions::GetBookmarkName(int index) const {
  return file_->ReadString(kBookmarks, Numbered("Name", index), "");
}

std::string TOptions::GetBookmarkLink(int index) const {
  return file_->ReadString(kBookmarks, Numbered("Link", index), "");
}

int TOptions::BookmarkCount() const {
  int count = 0;
  // Checks 31 indices (0..30), one more than InsertBookmark counts.
  for (int n = 0; n <= kMaxBookmarkIndex; ++n) count += file_->ValueExists(kBookmarks, Numbered("Name", n)) ? 1 : 0;
  return count;
}

void TOptions::SaveBookmarks(const std::vector<std::string>& names, const std::vector<std::string>& links) {
  // Erasing first makes each InsertBookmark start from an empty section.
  file_->EraseSection(kBookmarks);
  // Inserting from the last item keeps the list order; one write at the end
  // leaves the same file as a write per insertion would.
  const int last = static_cast<int>(std::min(names.size(), links.size())) - 1;
  // Empty lists give last = -1: nothing is inserted, and an empty section is written.
  for (int i = last; i >= 0; --i) InsertBookmark(names[i], links[i]);
  UpdateFile();
}

void TOptions::ReadDirectory(int index, std::string& caption, std::string& html_file) const {
  caption = file_->ReadString(kDirectory, Numbered("Caption", index), "");
  html_file = file_->ReadString(kDirectory, Numbered("HTMLFile", index), "");
}

void TOptions::WriteDirectory(int index, const std::string& caption, const std::string& html_file) {
  file_->WriteString(kDirectory, Numbered("Caption", index), caption);
  file_->WriteString(kDirectory, Numbered("HTMLFile", index), html_file);
}

void TOptions::DeleteDirectory(int index) {
  file_->DeleteKey(kDirectory, Numbered("Caption", index));
  file_->DeleteKey(kDirectory, Numbered("HTMLFile", index));
}

}  // namespace lark
