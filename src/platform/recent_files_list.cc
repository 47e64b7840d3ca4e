// A reader of the one XML format of the recent-files list: elements with
// attributes, comments, processing instructions, a doctype and character
// data, checked for nesting.
#include "platform/recent_files_list.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/file_uri.h"
#include "platform/iso_time.h"
#include "platform/text_fields.h"

namespace gakufu {
namespace {

// Writes one code point as 1 to 4 UTF-8 bytes; DecodeAttribute passes only 1 to 0x10FFFF outside
// the surrogates. For example, 0xE9 gives 0xC3 0xA9.
void AppendUtf8(char32_t code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (code >> 18));
    *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

struct NamedEntity {
  std::string_view name;
  char value;
};
// The five entities XML predefines; any other name rejects the whole value.
constexpr NamedEntity kNamedEntities[] = {
    {.name = "amp", .value = '&'},  {.name = "lt", .value = '<'},
    {.name = "gt", .value = '>'},   {.name = "quot", .value = '"'},
    {.name = "apos", .value = '\''},
};

// An attribute value with its entity and character references replaced;
// nothing for a reference that XML does not define.
std::optional<std::string> DecodeAttribute(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    // A reference runs to the next ";": "&amp" without one rejects the value.
    const std::size_t end = raw.find(';', i);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view name = raw.substr(i + 1, end - i - 1);
    // i rests on the ";", so the loop's ++i resumes just after the reference.
    i = end;
    if (name.starts_with('#')) {
      // Only a lowercase "#x" selects base 16: "&#65;" and "&#x41;" both give 'A'.
      const bool hex = name.starts_with("#x");
      const std::string_view number = name.substr(hex ? 2 : 1);
      // Eight digits at most keep the value within 32 bits (0xFFFFFFFF, or 99999999 in decimal),
      // so the range check below sees it without overflow.
      if (number.empty() || number.size() > 8) return std::nullopt;
      char32_t code = 0;
      for (char c : number) {
        const int v = HexValue(c);
        if (v < 0 || (!hex && v > 9)) return std::nullopt;
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(v);
      }
      // Zero, values past 0x10FFFF and surrogate halves are not characters XML allows.
      if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
      AppendUtf8(code, &out);
      continue;
    }
    const auto named =
        std::find_if(std::begin(kNamedEntities), std::end(kNamedEntities),
                     [&](const NamedEntity& e) { return e.name == name; });
    if (named == std::end(kNamedEntities)) return std::nullopt;
    out += named->value;
  }
  return out;
}

using Attributes = std::vector<std::pair<std::string_view, std::string>>;

// Only a bookmark whose href LocalPathFromUri accepts is kept. For a repeated href the last one
// wins. created is the latest time that parses among added, modified and visited, and 0 when none
// does.
void AddBookmark(const Attributes& attributes,
                 std::vector<RecentShortcut>* shortcuts) {
  std::optional<std::string> target;
  std::optional<FileTime> latest;
  for (const auto& [name, value] : attributes) {
    if (name == "href") {
      target = LocalPathFromUri(value);
    } else if (name == "added" || name == "modified" || name == "visited") {
      // The shortcut's "creation" is the last time the desktop touched
      // the entry, as a Windows shortcut is refreshed on every opening.
      const std::optional<FileTime> time = ParseIsoTime(value);
      if (time && (!latest || *time > *latest)) latest = time;
    }
  }
  if (!target) return;
  shortcuts->push_back(RecentShortcut{.name = ShortcutNameFor(*target),
                                      .created = latest.value_or(0),
                                      .target = *target});
}

// A single pass: at_ moves from one '<' to the next, so the character data between tags is skipped
// unread.
class XbelReader {
 public:
  explicit XbelReader(std::string_view text) : text_(text) {}

  bool Read(std::vector<RecentShortcut>* shortcuts) {
    // The names of the open elements: a fixed array, so that a file of
    // nothing but open tags costs no more memory than a real list.
    std::array<std::string_view, kMaxRecentListDepth> open;
    // depth is the number of open elements; root is the name of the first top-level element, and
    // stays empty until there is one.
    std::size_t depth = 0;
    std::string_view root;
    while (true) {
      const std::size_t lt = text_.find('<', at_);
      if (lt == std::string_view::npos) break;
      at_ = lt + 1;
      // "![CDATA[" and "!--" must be tried before the bare "!", or they would be read as a
      // doctype.
      if (Skip("?")) {
        if (!SkipPast("?>")) return false;
      } else if (Skip("!--")) {
        if (!SkipPast("-->")) return false;
      } else if (Skip("![CDATA[")) {
        // Character data sections are accepted only inside an element.
        if (depth == 0 || !SkipPast("]]>")) return false;
      } else if (Skip("!")) {
        // A doctype is accepted only before the root element.
        if (!root.empty() || !SkipPast(">")) return false;
      } else if (Skip("/")) {
        const std::string_view name = ReadName();
        SkipBlanks();
        // A closing tag must name the innermost open element exactly; blanks before its ">" are
        // allowed.
        if (name.empty() || !Skip(">") || depth == 0 ||
            open[depth - 1] != name)
          return false;
        --depth;
      } else {
        const std::string_view name = ReadName();
        // A second top-level element fails the whole list.
        if (name.empty() || (depth == 0 && !root.empty())) return false;
        if (depth == 0) root = name;
        Attributes attributes;
        bool self_closing = false;
        if (!ReadAttributes(&attributes, &self_closing)) return false;
        // A bookmark at any depth is added as soon as it is read, before the rest is checked;
        // ReadRecentFilesList drops these again if the read fails.
        if (name == "bookmark") AddBookmark(attributes, shortcuts);
        if (!self_closing) {
          // With 64 elements open, a 65th open tag fails rather than overrunning the array.
          if (depth == open.size()) return false;
          open[depth++] = name;
        }
      }
    }
    // Text without any element fails too, because root stays empty.
    return root == "xbel" && depth == 0;
  }

 private:
  // The cursor moves only on a match.
  bool Skip(std::string_view head) {
    if (!text_.substr(at_).starts_with(head)) return false;
    at_ += head.size();
    return true;
  }
  bool SkipPast(std::string_view end) {
    const std::size_t found = text_.find(end, at_);
    if (found == std::string_view::npos) return false;
    at_ = found + end.size();
    return true;
  }
  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  }
  // A name stops at a blank, '/', '>', '=', '<' or a quote, and may be empty; callers reject an
  // empty one.
  std::string_view ReadName() {
    const std::size_t start = at_;
    while (at_ < text_.size() && !IsBlank(text_[at_]) &&
           std::string_view("/>=<\"'").find(text_[at_]) ==
               std::string_view::npos)
      ++at_;
    return text_.substr(start, at_ - start);
  }
  // No blank is needed between attributes, so "a='1'b='2'" is accepted.
  bool ReadAttributes(Attributes* attributes, bool* self_closing) {
    while (true) {
      SkipBlanks();
      if (Skip(">")) return true;
      if (Skip("/>")) {
        *self_closing = true;
        return true;
      }
      const std::string_view name = ReadName();
      SkipBlanks();
      if (name.empty() || !Skip("=")) return false;
      SkipBlanks();
      if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\''))
        return false;
      const char quote = text_[at_++];
      // A value ends at the next quote of its own kind, so the other kind may appear inside it.
      const std::size_t end = text_.find(quote, at_);
      if (end == std::string_view::npos) return false;
      const std::string_view raw = text_.substr(at_, end - at_);
      at_ = end + 1;
      // A literal '<' inside a value fails the list.
      if (raw.find('<') != std::string_view::npos) return false;
      std::optional<std::string> value = DecodeAttribute(raw);
      if (!value) return false;
      attributes->emplace_back(name, std::move(*value));
    }
  }

  // Names in Attributes and in the open array point into this text, so it must outlive the read.
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

bool ReadRecentFilesList(std::string_view text,
                         std::vector<RecentShortcut>* shortcuts) {
  // Entries present before the call survive a failed read: with 3 already there and 2 added before
  // a fault, resize brings the list back to 3.
  const std::size_t kept = shortcuts->size();
  if (XbelReader(text).Read(shortcuts)) return true;
  shortcuts->resize(kept);
  return false;
}

// With no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole target is kept. "/x/a.mid"
// gives "a.mid.lnk"; a target ending in '/' gives just ".lnk".
std::string ShortcutNameFor(std::string_view target) {
  std::string name(target.substr(target.rfind('/') + 1));
  name += ".lnk";
  return name;
}

}  // namespace gakufu
