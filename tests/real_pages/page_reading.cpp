#include "tests/real_pages/page_reading.h"

namespace lark::real_pages {
namespace {

// ASCII white space, the document model's no-break-space and line-break
// codes, and U+00A0 (two bytes in UTF-8): the length of the separator at `at`.
std::size_t SeparatorAt(const std::string& text, std::size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 5 || c == 8) return 1;
  if (c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0xA0) return 2;
  return 0;
}

}  // namespace

std::vector<std::string> WordsOf(const std::string& utf8) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t at = 0; at < utf8.size();) {
    if (const std::size_t separator = SeparatorAt(utf8, at)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
      at += separator;
    } else {
      word += utf8[at++];
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::string LinkKey(const std::string& href) {
  std::string key;
  for (const char c : href)
    if (c != '\n' && c != '\r' && c != '\t') key += c;
  const std::size_t first = key.find_first_not_of(' '), last = key.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : key.substr(first, last - first + 1);
}

}  // namespace lark::real_pages
