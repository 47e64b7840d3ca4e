// One benchmark per stage of the conversion, on every kind of generated
// score. Throughput is counted in bytes of the score file, so the stages
// compare with each other and with the whole program. The heap counters
// give the memory a stage adds on top of its input.
//
// The size of the scores in megabytes comes from GAKUFU_BENCH_MB (1).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <iconv.h>
#include <malloc.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>

#include "check/check.h"
#include "convert/conversion.h"
#include "bench/score_gen.h"
#include "midi/smf_writer.h"
#include "midi/track_compiler.h"
#include "platform/file_service.h"
#include "platform/process.h"
#include "platform/text_decoding.h"
#include "prep/phrases.h"
#include "prep/rhythm_part.h"
#include "prep/start_marker.h"
#include "score/rewrite_names.h"
#include "score/score_reader.h"

// Heap accounting: every allocation of the process goes through these.
namespace {
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  const std::size_t live = g_live += malloc_usable_size(p);
  std::size_t peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return p;
}
void Release(void* p) {
  if (p == nullptr) return;
  g_live -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace gakufu::bench {
namespace {

std::size_t ScoreBytes() {
  const char* mb = std::getenv("GAKUFU_BENCH_MB");
  const double megabytes = mb == nullptr ? 1.0 : std::atof(mb);
  return static_cast<std::size_t>(megabytes * 1e6);
}

std::string ToCp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* o = out.data();
  std::size_t out_left = out.size();
  iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Each stage's input, made once per kind by running the stages before it.
struct Inputs {
  std::string utf8;
  std::string cp932;
  std::u32string decoded;
  PartTable read;       // after ReadScore
  PartTable rewritten;  // after RewriteNames
  PartTable rhythm;     // after PrepareRhythmParts
  PartTable phrased;    // after ScanPhrases
  int start_slot = 0;
  PartTable compiled;   // the compiler's input
  std::size_t midi_bytes = 0;
};

const Inputs& InputsFor(ScoreKind kind) {
  static std::map<ScoreKind, Inputs> cache;
  auto found = cache.find(kind);
  if (found != cache.end()) return found->second;
  Inputs& in = cache[kind];
  in.utf8 = MakeScore(kind, ScoreBytes()).text;
  // The dense score as an old Windows editor saves it: Shift-JIS, CR LF.
  if (kind == ScoreKind::kPlain) in.cp932 = ToCp932(in.utf8);
  if (kind == ScoreKind::kDense) in.cp932 = ToCp932(WithCrLf(in.utf8));
  in.decoded = DecodeScoreBytes(in.utf8);
  ReadScore(in.decoded, in.read);
  in.rewritten = in.read;
  RewriteNames(in.rewritten);
  in.rhythm = in.rewritten;
  PrepareRhythmParts(in.rhythm);
  in.phrased = in.rhythm;
  in.start_slot = ScanPhrases(in.phrased).start_slot;
  in.compiled = in.phrased;
  if (in.start_slot != 0) StartFromMarker(in.compiled, in.start_slot);
  in.midi_bytes = ConvertParts(in.read).midi.size();
  return in;
}

// Runs `stage` on a fresh copy of `input` each iteration, timing only the
// stage, and reports bytes of the score per second and the heap it added.
template <typename Input, typename Stage>
void RunStage(benchmark::State& state, const Inputs& in, const Input& input,
              Stage stage) {
  std::size_t extra = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Input copy = input;
    const std::size_t base = g_live.load();
    g_peak = base;
    state.ResumeTiming();
    stage(copy);
    benchmark::ClobberMemory();
    state.PauseTiming();
    extra = std::max(extra, g_peak.load() - base);
    { Input drop = std::move(copy); }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() *
                                                    in.utf8.size()));
  state.counters["score_MB"] = static_cast<double>(in.utf8.size()) / 1e6;
  state.counters["heap_added_MB"] = static_cast<double>(extra) / 1e6;
  state.counters["heap_added_x"] =
      static_cast<double>(extra) / static_cast<double>(in.utf8.size());
}

void RegisterStages(ScoreKind kind, std::string_view kind_name) {
  std::string suffix = "/";
  suffix += kind_name;
  auto add = [&](const char* stage,
                 std::function<void(benchmark::State&, const Inputs&)> body) {
    benchmark::RegisterBenchmark(
        std::string(stage).append(suffix).c_str(),
        [kind, body](benchmark::State& state) { body(state, InputsFor(kind)); })
        ->Unit(benchmark::kMillisecond);
  };

  add("Decode", [](benchmark::State& s, const Inputs& in) {
    RunStage(s, in, in.utf8, [](std::string& bytes) {
      benchmark::DoNotOptimize(DecodeScoreBytes(bytes));
    });
  });
  if (kind == ScoreKind::kPlain || kind == ScoreKind::kDense) {
    add("DecodeCp932", [](benchmark::State& s, const Inputs& in) {
      RunStage(s, in, in.cp932, [](std::string& bytes) {
        benchmark::DoNotOptimize(DecodeScoreBytes(bytes));
      });
    });
  }
  add("ReadScore", [](benchmark::State& s, const Inputs& in) {
    RunStage(s, in, in.decoded, [](std::u32string& text) {
      PartTable parts;
      ReadScore(text, parts);
      benchmark::DoNotOptimize(parts);
    });
  });
  add("RewriteNames", [](benchmark::State& s, const Inputs& in) {
    RunStage(s, in, in.read, [](PartTable& parts) { RewriteNames(parts); });
  });
  add("PrepareRhythmParts", [](benchmark::State& s, const Inputs& in) {
    RunStage(s, in, in.rewritten,
             [](PartTable& parts) { PrepareRhythmParts(parts); });
  });
  add("ScanPhrases", [](benchmark::State& s, const Inputs& in) {
    RunStage(s, in, in.rhythm, [](PartTable& parts) { ScanPhrases(parts); });
  });
  if (kind == ScoreKind::kStart) {
    add("StartFromMarker", [](benchmark::State& s, const Inputs& in) {
      RunStage(s, in, in.phrased, [&in](PartTable& parts) {
        StartFromMarker(parts, in.start_slot);
      });
    });
  }
  add("CompileParts", [](benchmark::State& s, const Inputs& in) {
    RunStage(s, in, in.compiled, [](PartTable& parts) {
      std::string midi;
      SmfWriter writer(&midi);
      writer.WriteHeaderChunk(CountTracks(parts));
      CompileParts(parts, writer);
      benchmark::DoNotOptimize(midi);
    });
  });
  add("ConvertParts", [](benchmark::State& s, const Inputs& in) {
    RunStage(s, in, in.read, [](PartTable& parts) {
      benchmark::DoNotOptimize(ConvertParts(std::move(parts)));
    });
  });
  // The conversion from the decoded text, without and with positions.
  add("ConvertText", [](benchmark::State& s, const Inputs& in) {
    RunStage(s, in, in.decoded, [](std::u32string& text) {
      PartTable parts;
      ReadScore(text, parts);
      benchmark::DoNotOptimize(ConvertParts(std::move(parts)));
    });
  });
  add("CheckScore", [](benchmark::State& s, const Inputs& in) {
    RunStage(s, in, in.decoded, [](std::u32string& text) {
      benchmark::DoNotOptimize(CheckScore(text));
    });
  });
  add("WholeInMemory", [](benchmark::State& s, const Inputs& in) {
    RunStage(s, in, in.utf8, [](std::string& bytes) {
      PartTable parts;
      ReadScore(DecodeScoreBytes(bytes), parts);
      benchmark::DoNotOptimize(ConvertParts(std::move(parts)));
    });
  });
}

// Writing the output as the program does (temporary file, fsync, rename),
// and the same without fsync, to show what the safety costs.
void RegisterFileWrites() {
  auto add = [](const char* name, bool sync) {
    benchmark::RegisterBenchmark(name, [sync](benchmark::State& state) {
      const Inputs& in = InputsFor(ScoreKind::kPlain);
      const std::string midi(in.midi_bytes, '\x40');
      char folder[] = "/tmp/gakufu-bench-XXXXXX";
      if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
      }
      const std::string path = std::string(folder) + "/演奏.mid";
      const std::string temp = path + ".tmp";
      auto files = NewFileService();
      for (auto _ : state) {
        if (sync) {
          files->ReplaceFile(path, midi);
        } else {
          const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          if (write(fd, midi.data(), midi.size()) < 0) state.SkipWithError("write");
          close(fd);
          rename(temp.c_str(), path.c_str());
        }
      }
      unlink(path.c_str());
      rmdir(folder);
      state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() *
                                                        midi.size()));
      state.counters["midi_MB"] = static_cast<double>(midi.size()) / 1e6;
    })->Unit(benchmark::kMillisecond);
  };
  add("WriteOutput/fsync", true);
  add("WriteOutput/no_fsync", false);
}

}  // namespace
}  // namespace gakufu::bench

int main(int argc, char** argv) {
  // The heap as the program sets it up: kept, not handed back, so that a
  // stage's memory is that of the program's run. Left as it is, whether
  // a repetition gets fresh pages would hang on its peak against the
  // allocator's changing thresholds, and a fresh page on a virtual machine
  // costs more than the work done in it: the check's figures swung threefold
  // from one run to the next.
  gakufu::PrepareProcess();
  for (const gakufu::bench::KindInfo& info : gakufu::bench::kKinds)
    gakufu::bench::RegisterStages(info.kind, info.name);
  gakufu::bench::RegisterFileWrites();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
