#include "app/saved_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/download_file_name.h"
#include "app/http_connection.h"
#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "platform/core/file_routines.h"
#include "platform/core/file_stream.h"
#include "platform/core/string_routines.h"
#include "platform/graphics/printer.h"

namespace lark {
namespace {

// A path as the file system will find it: absolute, dot segments and links
// resolved (the part that exists), so that another spelling of the program's
// folder is still recognised.
std::string ResolvedPath(const std::string& path) {
  std::error_code error;
  std::string resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error).string();
  while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
  return resolved;
}

// Letter case ignored: a folder spelled in other capitals on a file system
// that ignores case is the same folder.
bool IsSameOrInside(const std::string& path, const std::string& folder) {
  const std::string lowerPath = LowerCase(ResolvedPath(path));
  const std::string lowerFolder = LowerCase(ResolvedPath(folder));
  return lowerPath == lowerFolder || lowerPath.starts_with(lowerFolder == "/" ? "/" : lowerFolder + "/");
}

// The target's name shortened so that ".part" and a number still fit in a
// file name: a proposal may use the whole length.
std::string PartFileBase(const std::string& target) {
  const std::filesystem::path path(target);
  std::string name = path.filename().string();
  constexpr std::size_t kRoom = kMaxFileNameBytes - std::char_traits<char>::length(".part999");
  if (name.size() <= kRoom) return target;
  name.resize(FloorCharBoundary(name, kRoom, CP_UTF8));
  return (path.parent_path() / name).string();
}

}  // namespace

std::string RefusedSaveTarget(const std::string& path, const std::string& programDir, const std::string& cacheDir) {
  if (!cacheDir.empty() && IsSameOrInside(path, cacheDir))
    return "Files cannot be saved in the cache folder " + cacheDir + ".";
  if (!programDir.empty() && IsSameOrInside(path, programDir))
    return "Files cannot be saved in the program's folder " + programDir + ".";
  return "";
}

std::string RefusedPrintTarget(const std::string& programDir, const std::string& cacheDir) {
  const auto* system = dynamic_cast<const TSystemPrinter*>(&Printer());
  if (system == nullptr) return "";
  const std::vector<std::string> printers = system->Printers();
  const int index = system->PrinterIndex();
  // An invalid choice is the print pass's own error to report.
  const bool toFile = index >= 0 && index < static_cast<int>(printers.size()) && printers[index] == "PDF";
  return toFile ? RefusedSaveTarget(system->OutputFileName, programDir, cacheDir) : "";
}

TPartFile::TPartFile(const std::string& target) : target_(target) {
  const std::string base = PartFileBase(target);
  for (int n = 0; n < 1000 && name_.empty(); ++n) {
    std::string name = base + ".part" + (n ? std::to_string(n) : "");
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      name_ = std::move(name);
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (name_.empty()) throw EFCreateError("Cannot create a file beside " + target);
  try {
    stream_ = std::make_unique<TFileStream>(name_, fmOpenWrite);
  } catch (...) {
    DeleteFile(name_);
    throw;
  }
}

TPartFile::~TPartFile() {
  stream_.reset();
  if (!committed_) DeleteFile(name_);
}

void TPartFile::Commit() {
  stream_.reset();
  if (std::rename(name_.c_str(), target_.c_str()) != 0)
    throw EFCreateError("Cannot create file \"" + target_ + "\". " + std::strerror(errno));
  committed_ = true;
}

std::string IncompleteFetch(TURLConnection& connection, std::int64_t bytesWritten) {
  if (dynamic_cast<THTTPConnection*>(&connection) != nullptr && connection.GetStatusCode() / 100 != 2)
    return "The server answered " + std::to_string(connection.GetStatusCode()) + " " + connection.GetStatusText();
  const std::int64_t announced = connection.GetContentLength();
  if (announced > 0 && bytesWritten != announced)
    return "The transfer ended after " + std::to_string(bytesWritten) + " of " + std::to_string(announced) +
           " bytes";
  return "";
}

std::string SaveFailureText(const std::string& URL, const std::string& target, bool targetExisted,
                            const std::string& reason) {
  return "Saving " + URL + " failed: " + reason + "\r\n" + target +
         (targetExisted ? " was left as it was." : " was not written.");
}

}  // namespace lark
