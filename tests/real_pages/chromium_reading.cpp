#include "tests/real_pages/chromium_reading.h"

#include <sstream>

#include "tests/support/headless_chromium.h"
#include "tests/support/test_files.h"

namespace lark::real_pages {
namespace {

// One record a line: "P url", "W words", "T cells", "L href resolved hasText",
// "I name top kind firstWords" for a place Chromium lays out, "H name" for
// one it does not. A place's first words are those of the first line of its
// element's text (kind T); an element without text (an A NAME, an empty
// SPAN or DIV) takes those of the text that follows it in one block (F),
// unless that text starts on a line below the one the element ends (E, as
// "text<a name=x>&nbsp;</a><h2>" does) or the element holds a picture or a
// control (N: no words to check). Strings are URI-encoded so that no record
// spans lines or needs the DOM's escapes.
constexpr const char* kReadingScript = R"(<script>
window.onload = () => {
  const enc = encodeURIComponent, out = [];
  for (const frame of document.querySelectorAll('iframe')) {
    const doc = frame.contentDocument, win = frame.contentWindow;
    out.push('P ' + frame.dataset.page);
    if (!doc || !doc.body) continue;
    out.push('W ' + enc(doc.body.innerText));
    for (const table of doc.querySelectorAll('table')) {
      if (!table.getClientRects().length) continue;
      let cells = 0;
      for (const row of table.rows) cells += row.cells.length;
      out.push('T ' + cells);
    }
    for (const a of doc.querySelectorAll('a[href]'))
      out.push('L ' + enc(a.getAttribute('href')) + ' ' + enc(a.href) + ' ' + (a.innerText.trim() ? 1 : 0));
    const firstWordCount = 3;
    const shown = (e) => e.getClientRects().length && win.getComputedStyle(e).visibility != 'hidden';
    const blockOf = (e) => {
      while (e.parentElement && win.getComputedStyle(e).display.startsWith('inline')) e = e.parentElement;
      return e;
    };
    const wordsOf = (text) => text.split(/\s+/).filter(Boolean);
    const textRects = (node) => {
      const range = doc.createRange();
      range.selectNodeContents(node);
      return [...range.getClientRects()].filter((r) => r.width > 0);
    };
    // The shown text nodes next to `e` in document order, `step` away; a
    // few hundred nodes at most.
    function* shownTexts(e, step) {
      const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT);
      walker.currentNode = e;
      for (let n = 0, node; n < 300 && (node = walker[step]()); ++n)
        if (node.data.trim() && node.parentElement && shown(node.parentElement) && textRects(node).length)
          yield node;
    }
    // The words after `e` in the block of the first, and that one's top.
    const following = (e) => {
      let text = '', block = null, top = null;
      for (const node of shownTexts(e, 'nextNode')) {
        const nodeBlock = blockOf(node.parentElement);
        if (block && nodeBlock != block) break;
        text += node.data;
        block = nodeBlock;
        if (top === null) top = textRects(node)[0].top;
        if (wordsOf(text).length > firstWordCount) break;
      }
      return {words: wordsOf(text), top};
    };
    // Whether the text before `e` ends on the line `e` stands on.
    const endsTextLine = (e, box) => {
      for (const node of shownTexts(e, 'previousNode')) {
        const rects = textRects(node), last = rects[rects.length - 1];
        return last.bottom > box.top && last.top < box.bottom;
      }
      return false;
    };
    const holdsNoText = (e) =>
      e.querySelector('img, svg, input, select, textarea, button, object, embed, iframe') ||
      /^(img|svg|input|select|textarea|button|object|embed|iframe|hr|br|canvas|video)$/.test(e.localName);
    const firstWords = (e, box) => {
      const own = wordsOf((e.innerText || '').trim().split('\n')[0]);
      if (own.length) return ['T', own];
      if (holdsNoText(e)) return ['N', own];
      const after = following(e);
      if (!after.words.length) return ['N', after.words];
      return [after.top >= box.bottom - 1 && endsTextLine(e, box) ? 'E' : 'F', after.words];
    };
    for (const e of doc.querySelectorAll('[id], a[name]')) {
      const names = [];
      if (e.id) names.push(e.id);
      if (e.localName == 'a' && e.name && e.name != e.id) names.push(e.name);
      if (!e.getClientRects().length) {
        for (const name of names) out.push('H ' + enc(name));
        continue;
      }
      const box = e.getBoundingClientRect(), top = Math.round(box.top + win.scrollY);
      const [kind, words] = firstWords(e, box);
      const first = enc(words.slice(0, firstWordCount).join(' '));
      for (const name of names) out.push('I ' + enc(name) + ' ' + top + ' ' + kind + ' ' + first);
    }
  }
  document.getElementById('out').textContent = 'READINGS\n' + out.join('\n') + '\nEND';
};
</script>)";

// A frame that names no charset takes its parent's: the index page names the
// one Chromium gives such a page of its own (windows-1252, for English).
std::string IndexPage(const std::vector<std::string>& pageURLs) {
  std::string page = "<!DOCTYPE html><html><head><meta charset=windows-1252></head><body style='margin:0'>";
  for (const std::string& url : pageURLs)
    page += "<iframe sandbox=allow-same-origin src='" + url + "' data-page='" + url +
            "' width=1024 height=768 style='border:0;display:block'></iframe>";
  return page + "<pre id=out></pre>" + kReadingScript + "</body></html>";
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string URIDecoded(const std::string& text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

void ReadRecord(const std::string& kind, std::istringstream& fields, PageReading& page) {
  std::string first, second;
  int number = 0;
  if (kind == "W" && fields >> first) {
    page.Words = WordsOf(URIDecoded(first));
  } else if (kind == "T" && fields >> number) {
    page.TableCells.push_back(number);
  } else if (kind == "L" && fields >> first >> second >> number) {
    // Picture-only links are compared where both browsers have them; the
    // document model keeps links of text only.
    if (number) page.Links[LinkKey(URIDecoded(first))] = URIDecoded(second);
  } else if (kind == "I" && fields >> first >> number >> second) {
    std::string words;
    fields >> words;  // none: a place without text
    page.Places.push_back(
        {.Name = URIDecoded(first), .Top = number, .Text = URIDecoded(words), .Source = PlaceText{second[0]}});
  } else if (kind == "H" && fields >> first) {
    page.HiddenPlaces.push_back(URIDecoded(first));
  }
}

std::map<std::string, PageReading> ParseReadings(const std::string& dom) {
  std::map<std::string, PageReading> readings;
  const std::size_t begin = dom.find("READINGS\n"), end = dom.find("\nEND");
  if (begin == std::string::npos || end == std::string::npos) return readings;
  std::istringstream lines(dom.substr(begin + 9, end - begin - 9));
  PageReading* page = nullptr;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "P") {
      std::string url;
      fields >> url;
      page = &readings[url];
    } else if (page) {
      ReadRecord(kind, fields, *page);
    }
  }
  return readings;
}

}  // namespace

std::map<std::string, PageReading> ReadWithChromium(const std::vector<std::string>& pageURLs) {
  const test::TempDir site, profile;
  const std::string index = site.Write("index.html", IndexPage(pageURLs));
  return ParseReadings(test::HeadlessChromiumDom(
      "file://" + index, profile.Path(),
      "--hide-scrollbars --allow-file-access-from-files --window-size=1024,768 --virtual-time-budget=20000", 150));
}

}  // namespace lark::real_pages
