// Conventional memory and its chain of memory control blocks, as DOS keeps
// them: each block is preceded by a paragraph holding 'M' (or 'Z' for the
// last), the owner's PSP (0 when free), the size in paragraphs and, from
// DOS 4 on, the owner's name. Programs walk this chain themselves, so it
// lives in the emulated memory, not in a table of ours.
#include "dosrun/internal.h"

namespace dosrun::detail {

std::string Memory::asciiz(std::uint32_t a, std::size_t max) const {
  std::string s;
  for (std::size_t i = 0; i < max; ++i) {
    std::uint8_t c = b(a + static_cast<std::uint32_t>(i));
    if (c == 0) break;
    s += static_cast<char>(c);
  }
  return s;
}

void Memory::put(std::uint32_t a, const void* p, std::size_t n) {
  const auto* s = static_cast<const std::uint8_t*>(p);
  for (std::size_t i = 0; i < n; ++i) setb(a + static_cast<std::uint32_t>(i), s[i]);
}

void Memory::put_asciiz(std::uint32_t a, std::string_view s) {
  put(a, s.data(), s.size());
  setb(a + static_cast<std::uint32_t>(s.size()), 0);
}

void Memory::get(std::uint32_t a, void* p, std::size_t n) const {
  auto* d = static_cast<std::uint8_t*>(p);
  for (std::size_t i = 0; i < n; ++i) d[i] = b(a + static_cast<std::uint32_t>(i));
}

namespace {

struct Mcb {
  Memory* mp;
  Mcb(Memory& mem, std::uint16_t s) : mp(&mem), seg(s) {}
  std::uint16_t seg;  // the control block's own paragraph
  std::uint32_t at() const { return Memory::lin(seg, 0); }
  char kind() const { return static_cast<char>(mp->b(at())); }
  std::uint16_t owner() const { return mp->w(at() + 1); }
  std::uint16_t size() const { return mp->w(at() + 3); }
  void set(char k, std::uint16_t owner, std::uint16_t size) {
    mp->setb(at(), static_cast<std::uint8_t>(k));
    mp->setw(at() + 1, owner);
    mp->setw(at() + 3, size);
  }
  std::uint16_t next() const { return static_cast<std::uint16_t>(seg + 1 + size()); }
  bool valid() const { return kind() == 'M' || kind() == 'Z'; }
};

// Joins free blocks that follow one another.
void merge_free(Memory& m) {
  Mcb c{m, kFirstMcb};
  while (c.valid() && c.kind() == 'M') {
    Mcb n{m, c.next()};
    if (!n.valid()) return;
    if (c.owner() == 0 && n.owner() == 0) {
      c.set(n.kind(), 0, static_cast<std::uint16_t>(c.size() + 1 + n.size()));
      continue;
    }
    c = n;
  }
}

// Splits block C so that it holds PARAS paragraphs; the rest becomes free.
void split(Memory& m, Mcb& c, std::uint16_t paras) {
  if (c.size() <= paras) return;
  std::uint16_t rest = static_cast<std::uint16_t>(c.size() - paras - 1);
  Mcb r{m, static_cast<std::uint16_t>(c.seg + 1 + paras)};
  r.set(c.kind(), 0, rest);
  for (int i = 0; i < 8; ++i) m.setb(r.at() + 8 + i, 0);
  c.set('M', c.owner(), paras);
}

}  // namespace

void mcb_init(Memory& m, std::uint16_t first, std::uint16_t end_seg) {
  Mcb c{m, first};
  c.set('Z', 0, static_cast<std::uint16_t>(end_seg - first - 1));
}

std::vector<Block> mcb_walk(const Memory& m) {
  std::vector<Block> out;
  Memory& mm = const_cast<Memory&>(m);
  Mcb c{mm, kFirstMcb};
  for (int guard = 0; guard < 0x10000; ++guard) {
    if (!c.valid()) return {};
    out.push_back({static_cast<std::uint16_t>(c.seg + 1), c.size(), c.owner()});
    if (c.kind() == 'Z') return out;
    if (c.next() >= kTopSeg) return {};
    c = Mcb{mm, c.next()};
  }
  return {};
}

int mcb_alloc(Memory& m, std::uint16_t paras, std::uint16_t owner, std::uint16_t& seg, std::uint16_t& largest) {
  merge_free(m);
  largest = 0;
  Mcb c{m, kFirstMcb};
  for (;;) {
    if (!c.valid()) return kErrArenaTrashed;
    if (c.owner() == 0) {
      if (c.size() >= paras) {
        split(m, c, paras);
        c.set(c.kind(), owner, c.size());
        seg = static_cast<std::uint16_t>(c.seg + 1);
        return 0;
      }
      if (c.size() > largest) largest = c.size();
    }
    if (c.kind() == 'Z') return kErrNoMemory;
    c = Mcb{m, c.next()};
  }
}

int mcb_free(Memory& m, std::uint16_t seg) {
  Mcb c{m, static_cast<std::uint16_t>(seg - 1)};
  if (!c.valid()) return kErrBadBlock;
  c.set(c.kind(), 0, c.size());
  merge_free(m);
  return 0;
}

int mcb_resize(Memory& m, std::uint16_t seg, std::uint16_t paras, std::uint16_t& largest) {
  merge_free(m);
  Mcb c{m, static_cast<std::uint16_t>(seg - 1)};
  if (!c.valid()) return kErrBadBlock;
  if (paras <= c.size()) {
    split(m, c, paras);
    merge_free(m);
    return 0;
  }
  // Growing takes from the free block that follows, when there is one.
  std::uint32_t avail = c.size();
  if (c.kind() == 'M') {
    Mcb n{m, c.next()};
    if (!n.valid()) return kErrArenaTrashed;
    if (n.owner() == 0) avail += 1u + n.size();
    if (avail >= paras) {
      c.set(n.kind(), c.owner(), static_cast<std::uint16_t>(avail));
      split(m, c, paras);
      return 0;
    }
  }
  largest = static_cast<std::uint16_t>(avail);
  return kErrNoMemory;
}

void mcb_free_owner(Memory& m, std::uint16_t owner) {
  Mcb c{m, kFirstMcb};
  while (c.valid()) {
    if (c.owner() == owner) c.set(c.kind(), 0, c.size());
    if (c.kind() == 'Z') break;
    c = Mcb{m, c.next()};
  }
  merge_free(m);
}

void mcb_set_name(Memory& m, std::uint16_t seg, std::string_view name) {
  std::uint32_t at = Memory::lin(static_cast<std::uint16_t>(seg - 1), 8);
  for (std::size_t i = 0; i < 8; ++i) m.setb(at + static_cast<std::uint32_t>(i), i < name.size() ? name[i] : 0);
}

}  // namespace dosrun::detail
