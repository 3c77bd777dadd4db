// The speed-up of `kiv export TREE -d OUT` from one worker process to one per processor, on a
// generated tree of 400 C files (about 16 MB): the whole program run as a user runs it. The tree
// and the pages are in memory (/dev/shm) where there is one, so that the figures are the work of
// the processors; on a disk the final sync of the pages adds its own time to every run. Wall
// time; bytes processed are the tree's.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace {

constexpr int kFiles = 400;
constexpr std::size_t kFileBytes = 40u << 10;

struct TTree {
  TTree() {
    const bool memory = ::access("/dev/shm", W_OK) == 0;
    std::string tmpl =
        ((memory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
         "kiv_batch_bench_XXXXXX")
            .string();
    root = ::mkdtemp(tmpl.data());
    static const char* const kLines[] = {
        "static int count_items(const struct item *list, unsigned int n) {",
        "  for (unsigned int i = 0; i < n; ++i) total += list[i].count; // count",
        "\tprintf(\"item %s has weight %f\\n\", list[i].name, list[i].weight);",
        "  /* a block comment about <the> items & their weights */",
        "}",
        "",
        "#define MAX_ITEMS 1024",
    };
    std::mt19937 rng(4711);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kLines) - 1);
    for (int f = 0; f < kFiles; ++f) {
      const std::string dir = root + "/src/part" + std::to_string(f % 20);
      std::filesystem::create_directories(dir);
      std::string text;
      while (text.size() < kFileBytes) {
        text += kLines[pick(rng)];
        text += '\n';
      }
      bytes += static_cast<std::int64_t>(text.size());
      std::ofstream(dir + "/file" + std::to_string(f) + ".c", std::ios::binary) << text;
    }
    // The tree on disk before the first run, so that no run's final sync waits for it.
    ::sync();
  }
  ~TTree() { std::filesystem::remove_all(root); }

  std::string root;
  std::int64_t bytes = 0;
};

TTree& Tree() {
  static TTree tree;
  return tree;
}

void BM_BatchExport(benchmark::State& state) {
  TTree& tree = Tree();
  const std::string command = "cd '" + tree.root + "' && '" KIV_CLI_PATH "' export src -d out -j " +
                              std::to_string(state.range(0)) + " 2>/dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("kiv export failed");
      break;
    }
    state.PauseTiming();
    std::filesystem::remove_all(tree.root + "/out");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * tree.bytes);
}

void Jobs(benchmark::internal::Benchmark* b) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int j = 1; j < cores; j *= 2) b->Arg(j);
  b->Arg(cores);
}

BENCHMARK(BM_BatchExport)->Apply(Jobs)->ArgName("jobs")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
