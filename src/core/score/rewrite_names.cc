// Instrument and chord name rewriting.
#include "score/rewrite_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "score/block_scan.h"
#include "score/char_table.h"
#include "score/name_table.h"
#include "score/notation.h"
#include "score/origins.h"

namespace gakufu {
namespace {

using names::kRewriteTable;

constexpr std::size_t kEntryCount = std::size(kRewriteTable);
constexpr std::size_t kMaxKeyLength = 15;
constexpr char32_t kAsciiEnd = 0x80;

constexpr bool TableIsWellFormed() {
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    const NameRewrite& e = kRewriteTable[i];
    if (e.key.empty() || e.key.size() > kMaxKeyLength) return false;
    if (std::all_of(e.key.begin(), e.key.end(),
                    [](char32_t c) { return c < kAsciiEnd; }))
      return false;
    if (e.replacement.empty()) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (kRewriteTable[j].key == e.key) return false;
  }
  return true;
}
static_assert(TableIsWellFormed());

// Every key holds a character outside ASCII, and has at most this many
// ASCII characters before the first of them.
constexpr std::ptrdiff_t kMaxAsciiLead = [] {
  std::ptrdiff_t longest = 0;
  for (const NameRewrite& e : kRewriteTable) {
    std::ptrdiff_t lead = 0;
    while (e.key[lead] < kAsciiEnd) ++lead;
    longest = std::max(longest, lead);
  }
  return longest;
}();

// The characters of all keys together: the trie below has at most one node
// for each besides its root.
constexpr std::size_t kKeyCharCount = [] {
  std::size_t count = 0;
  for (const NameRewrite& e : kRewriteTable) count += e.key.size();
  return count;
}();

// Node 0 is the root, which no edge leads back to, so 0 also stands for
// "no node".
constexpr std::uint16_t kNoNode = 0;
constexpr std::uint8_t kNoEntry = 0xFF;
static_assert(kKeyCharCount < 0xFFFF && kEntryCount < kNoEntry);

struct TrieNode {
  // Bit c % 64 is set for the character c of each edge: most characters
  // that follow the start of a name in a text continue no key, and this
  // turns them away without a look at the edges.
  std::uint64_t edge_bits = 0;
  std::uint16_t first_edge = 0;
  std::uint16_t edge_count = 0;
  std::uint8_t entry = kNoEntry;  // the key that ends at this node
};

struct TrieEdge {
  char32_t c = 0;
  std::uint16_t node = kNoNode;
};

// The keys as a trie: walking it along the text from a position meets every
// key that starts there, shortest first, so the last one met is the longest.
// The root has an edge for each first character of a key, too many to try
// one by one at every position of a text; and most positions start no key,
// so the root's edges are found directly: ASCII characters index a table,
// the others an open-addressed hash table.
class NameTrie {
 public:
  constexpr NameTrie() {
    // Keys sorted by their characters: those below a node are then a run
    // of this order, and its children split the run by the next character.
    std::array<std::uint8_t, kEntryCount> sorted{};
    for (std::size_t i = 0; i < kEntryCount; ++i)
      sorted[i] = static_cast<std::uint8_t>(i);
    std::sort(sorted.begin(), sorted.end(), [](std::uint8_t a, std::uint8_t b) {
      return kRewriteTable[a].key < kRewriteTable[b].key;
    });
    struct Run {
      std::size_t first = 0;
      std::size_t last = 0;
      std::size_t depth = 0;  // characters the run's keys share
    };
    // Nodes are made in breadth-first order, each node's edges together.
    std::array<Run, kKeyCharCount + 1> runs{};
    runs[0] = {.first = 0, .last = kEntryCount, .depth = 0};
    std::size_t node_count = 1;
    std::size_t edge_count = 0;
    const auto key = [&](std::size_t i) {
      return kRewriteTable[sorted[i]].key;
    };
    for (std::size_t node = 0; node < node_count; ++node) {
      auto [first, last, depth] = runs[node];
      if (key(first).size() == depth) nodes_[node].entry = sorted[first++];
      nodes_[node].first_edge = static_cast<std::uint16_t>(edge_count);
      while (first < last) {
        const char32_t c = key(first)[depth];
        std::size_t end = first;
        while (end < last && key(end)[depth] == c) ++end;
        runs[node_count] = {.first = first, .last = end, .depth = depth + 1};
        nodes_[node].edge_bits |= std::uint64_t{1} << (c % 64);
        edges_[edge_count++] = {c, static_cast<std::uint16_t>(node_count++)};
        first = end;
      }
      nodes_[node].edge_count =
          static_cast<std::uint16_t>(edge_count - nodes_[node].first_edge);
    }
    for (std::size_t i = 0; i < nodes_[0].edge_count; ++i) {
      const TrieEdge& e = edges_[i];
      if (e.c < kAsciiEnd) {
        ascii_root_[e.c] = e.node;
        continue;
      }
      hashed_root_.Insert(e.c, e.node);
    }
  }

  // The node a key's first character c leads to, or kNoNode.
  std::uint16_t RootChild(char32_t c) const {
    if (c < kAsciiEnd) return ascii_root_[c];
    return hashed_root_.Find(c, kNoNode);
  }

  std::uint16_t Child(std::uint16_t node, char32_t c) const {
    const TrieNode& n = nodes_[node];
    if (((n.edge_bits >> (c % 64)) & 1) == 0) return kNoNode;
    for (std::size_t i = n.first_edge; i < n.first_edge + n.edge_count; ++i)
      if (edges_[i].c == c) return edges_[i].node;
    return kNoNode;
  }

  std::uint8_t Entry(std::uint16_t node) const { return nodes_[node].entry; }

 private:
  std::array<TrieNode, kKeyCharCount + 1> nodes_{};
  std::array<TrieEdge, kKeyCharCount> edges_{};
  std::array<std::uint16_t, kAsciiEnd> ascii_root_{};
  CharTable<std::uint16_t> hashed_root_;
};
constexpr NameTrie kNameTrie;

// The longest key spelled from *first on, given the node that *first leads
// to from the root.
const NameRewrite* LongestMatch(const char32_t* first, const char32_t* last,
                                std::uint16_t node) {
  std::uint8_t entry = kNoEntry;
  for (const char32_t* p = first + 1;; ++p) {
    if (kNameTrie.Entry(node) != kNoEntry) entry = kNameTrie.Entry(node);
    if (p == last) break;
    node = kNameTrie.Child(node, *p);
    if (node == kNoNode) break;
  }
  return entry == kNoEntry ? nullptr : &kRewriteTable[entry];
}

struct NameAt {
  std::size_t pos;
  const NameRewrite* name;  // nullptr: no name from the position on
};

constexpr std::ptrdiff_t kBlock = 16;

// The first name at or after `pos`, the longest one where several start.
// Positions are tried a block at a time; after each block, a run of ASCII,
// most of a folded score, is passed over up to the last kMaxAsciiLead
// characters before its end, as no key starts earlier in it.
NameAt NextName(std::u32string_view text, std::size_t pos) {
  const char32_t* const begin = text.data();
  const char32_t* const end = begin + text.size();
  const char32_t* p = begin + pos;
  while (p != end) {
    const char32_t* const stop = end - p > kBlock ? p + kBlock : end;
    for (; p != stop; ++p) {
      const std::uint16_t node = kNameTrie.RootChild(*p);
      if (node == kNoNode) continue;
      if (const NameRewrite* name = LongestMatch(p, end, node))
        return {static_cast<std::size_t>(p - begin), name};
    }
    const char32_t* const past =
        FindFirst<kBlock>(p, end, [](char32_t c) { return c / kAsciiEnd; });
    if (past - p > kMaxAsciiLead) p = past - kMaxAsciiLead;
  }
  return {text.size(), nullptr};
}

// Returns false when the limit stopped the rewriting, and sets the place of
// the name where it stopped in *cut. With origins kept, every name
// rewritten is added to `words`. The limit is checked against the length the
// whole text would have with the rest copied as it is, so a part that only
// shrinks or stays within it is never cut short. The text between names is
// copied in runs, and a text without names is left as it is, without a
// copy. A name's replacement comes from the name's first character.
template <typename Origins>
bool RewriteText(std::u32string& text, Origins& at, std::size_t max_length,
                 StageNote* cut, std::vector<StageLog::Span>& words) {
  const std::u32string_view source(text);
  // The names to rewrite are found first, and the new text is then made
  // once, in one piece of its final length.
  struct Found {
    std::size_t pos;
    const NameRewrite* name;
  };
  std::vector<Found> found_names;
  std::size_t projected = text.size();
  bool complete = true;
  for (std::size_t pos = 0;;) {
    const auto [found, e] = NextName(source, pos);
    if (e == nullptr) break;
    pos = found;
    if (e->replacement.size() > e->key.size()) {
      const std::size_t growth = e->replacement.size() - e->key.size();
      if (projected + growth > max_length) {
        complete = false;
        cut->source = at.Source(pos);
        cut->end = SpanEnd(at, pos, e->key.size());
        break;
      }
      projected += growth;
    } else {
      projected -= e->key.size() - e->replacement.size();
    }
    if constexpr (Origins::kKept)
      words.push_back({at.Source(pos), SpanEnd(at, pos, e->key.size())});
    found_names.push_back({pos, e});
    pos += e->key.size();
  }
  if (found_names.empty()) return complete;
  std::u32string out;
  Origins out_at;
  out.reserve(projected + kPartEndRoom);
  out_at.reserve(projected + kPartEndRoom);
  std::size_t copied = 0;  // source before this is in `out`
  for (const auto& [pos, e] : found_names) {
    out.append(source.substr(copied, pos - copied));
    out_at.AppendRange(at, copied, pos);
    out.append(e->replacement);
    out_at.Append(e->replacement.size(), at[pos]);
    copied = pos + e->key.size();
  }
  out.append(source.substr(copied));
  out_at.AppendRange(at, copied, text.size());
  text = std::move(out);
  at = std::move(out_at);
  return complete;
}

}  // namespace

std::span<const NameRewrite> NameRewriteTable() { return kRewriteTable; }

template <typename Origins>
void RewriteNames(PartTable& parts, OriginTable<Origins>& at,
                  ExpansionBudget& budget, StageLog& log) {
  for (int slot = 1; slot < kSlotCount; ++slot) {
    std::u32string& text = parts[slot];
    if (text.empty()) continue;
    const std::size_t before = text.size();
    StageNote cut{StageEvent::kRewriteCut, kNoSource, double(slot)};
    if (!RewriteText(text, at[slot], budget.LimitFor(before), &cut, log.words))
      log.notes.push_back(cut);
    budget.Charge(before, text.size());
  }
}
template void RewriteNames(PartTable&, OriginTable<NoOrigins>&,
                           ExpansionBudget&, StageLog&);
template void RewriteNames(PartTable&, OriginTable<CharOrigins>&,
                           ExpansionBudget&, StageLog&);

std::vector<int> RewriteNames(PartTable& parts, ExpansionBudget& budget) {
  OriginTable<NoOrigins> at;
  StageLog log;
  RewriteNames(parts, at, budget, log);
  return log.Slots(StageEvent::kRewriteCut);
}

std::vector<int> RewriteNames(PartTable& parts) {
  ExpansionBudget budget;
  return RewriteNames(parts, budget);
}

}  // namespace gakufu
