// The process's arguments and directories on POSIX systems.
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/process.h"

namespace gakufu {

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

void PrepareProcess() {
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
#ifdef __GLIBC__
  // A run makes a few large buffers one after another (the file's bytes,
  // its characters, the parts, the output) and ends. By default each lands
  // in pages of its own that are handed back when it is freed, and the
  // kernel must map and clear fresh ones for the next. Kept in the heap,
  // which grows in large steps and never shrinks, the memory of one buffer
  // is reused by the next: a large score converts about a tenth faster.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  mallopt(M_TOP_PAD, 64 << 20);
#endif
}

void PrepareHeap(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  // Below this, the faults of small pages cost a few milliseconds at most.
  constexpr std::size_t kWorthIt = std::size_t{4} << 20;
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  if (bytes < kWorthIt) return;
  // The heap is kept (PrepareProcess): a block taken and freed at once
  // leaves its memory at the top of the heap, where the run's buffers are
  // then made, and the advice stays with it. The system gives large pages
  // only where it is set to on advice, and ignores it elsewhere.
  void* const block = std::malloc(bytes);
  if (block == nullptr) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (start + bytes) & ~(kLargePage - 1);
  std::free(block);
  if (last > first)
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)bytes;
#endif
}

std::string TemporaryDirPrefix() {
  const char* dir = std::getenv("TMPDIR");
  std::string prefix = dir != nullptr && dir[0] == '/' ? dir : "/tmp";
  if (prefix.back() != '/') prefix += '/';
  return prefix;
}

// A Linux package puts the guide in its data folder, found from the
// program's own; there is no other installed place to look.
std::string InstalledProgramDirPrefix() { return ""; }

std::string CurrentDirPrefix() {
  std::vector<char> buffer(PATH_MAX);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "";
    buffer.resize(buffer.size() * 2);
  }
  std::string dir(buffer.data());
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string ProgramDirPrefix() {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return "";
  std::string path(buffer.data(), static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace gakufu
