/*
 * Parses and matches the simple selectors of style rules, and builds and splits the keys under
 * which descendant rules are stored. Words splits text into views pointing into it, and the other
 * functions build on it. MakeDescendantKey writes a key that SplitDescendantKey reads back into
 * selectors, the element first.
 */
#include "html/selector.h"

#include <algorithm>

namespace lark {

namespace {

// Runs of separators are skipped, so " a  b " gives "a" and "b", and empty text gives no words;
// the views borrow text, which must outlive them.
std::vector<std::string_view> Words(std::string_view text, std::string_view separators = " ") {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  const auto separates = [&](char c) { return separators.find(c) != std::string_view::npos; };
  while (i < text.size()) {
    while (i < text.size() && separates(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !separates(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

constexpr std::string_view kClassSeparators = " \t\n\r\f";

}  // namespace

std::vector<std::string> ClassNames(std::string_view classAttribute) {
  std::vector<std::string> names;
  for (const std::string_view name : Words(classAttribute, kClassSeparators)) names.emplace_back(name);
  return names;
}

bool TSimpleSelector::Matches(const std::string& tag, const std::string& cls, const std::string& id,
                              const std::string& pseudo) const {
  const auto hasClass = [&] {
    const std::vector<std::string_view> names = Words(cls, kClassSeparators);
    // Class must equal one whole name of cls: "sub" matches "menu sub" but not "submenu".
    return std::find(names.begin(), names.end(), Class) != names.end();
  };
  return (Tag.empty() || Tag == tag) && (Class.empty() || hasClass()) && (ID.empty() || ID == id) &&
         (Pseudo.empty() || Pseudo == pseudo);
}

TSimpleSelector ParseSimpleSelector(std::string_view text) {
  TSimpleSelector selector;
  // Characters go to the part named by the last marker seen, so "a:hover" gives Tag "a" and Pseudo
  // "hover"; a repeated marker appends to the same part.
  std::string* part = &selector.Tag;
  for (char c : text) {
    if (c == '.') part = &selector.Class;
    else if (c == '#') part = &selector.ID;
    else if (c == ':') part = &selector.Pseudo;
    else part->push_back(c);
  }
  return selector;
}

std::vector<TSimpleSelector> SplitDescendantKey(std::string_view key) {
  std::vector<std::string_view> words = Words(key);
  if (words.size() > MaxDescendantSelectors) words.resize(MaxDescendantSelectors);
  std::vector<TSimpleSelector> selectors;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    // Word 1 carries the ancestor count and sequence digits before the nearest ancestor, as in "2"
    // + sequence + "p"; stripping leading digits leaves "p".
    if (i == 1)
      while (!word.empty() && word.front() >= '0' && word.front() <= '9') word.remove_prefix(1);
    selectors.push_back(ParseSimpleSelector(word));
  }
  return selectors;
}

std::string MakeDescendantKey(std::string_view selector, const std::string& sequence) {
  const std::vector<std::string_view> words = Words(selector);
  if (words.empty()) return {};
  std::string key(words.back());
  if (words.size() == 1) return key;
  // With more than nine ancestors the outermost are dropped, since the loop starts at the nearest.
  const std::size_t ancestors = std::min(words.size() - 1, MaxDescendantSelectors - 1);
  // For "div p em" and sequence s: "em", then " 2" + s, then "p " and "div ", giving "em 2" + s +
  // "p div ".
  key += ' ' + std::to_string(ancestors) + sequence;
  for (std::size_t i = 0; i < ancestors; ++i) {
    key += words[words.size() - 2 - i];
    key += ' ';
  }
  return key;
}

}  // namespace lark
