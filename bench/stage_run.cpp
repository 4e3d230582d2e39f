// stage_run: the time a reach spends in each stage of a run, over every
// reach of a reach file, each one different (the micro-benchmarks take the
// same few reaches in turn, whose branches the processor soon knows by
// heart, and so show less than a run spends).
//
//   stage_run REACH_FILE [LANES]
//
// The file is read into memory a batch of reaches at a time, outside the
// clock; each batch then goes through the stages one after the other, each
// timed on its own: its lines converted, its tables computed, their blocks
// and echo lines laid out in memory. Prints one line per stage, "name
// nanoseconds_per_reach", and the count of reaches on the last line. The
// tables are computed as a run computes them (compute_tables), or with LANES
// one way only: scalar (compute_table reach by reach), sse2 or avx2.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/formats.hpp"
#include "common/types.hpp"
#include "hydraulics/hydraulics.hpp"
#include "hydraulics/lanes.hpp"
#include "reach/reach_reader.hpp"
#include "runtime/format.hpp"
#include "runtime/record_writer.hpp"
#include "table/table_writer.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t BATCH = 128;  // the blocks of a batch take about a table file buffer
constexpr reachtab::rt::Format ECHO = reachtab::rt::compile_format(reachtab::formats::ECHO_LINE);

struct Stage {
    const char* name;
    double seconds = 0;
};

template <class F>
void timed(Stage& stage, F&& work) {
    const auto t0 = Clock::now();
    work();
    stage.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace reachtab;
    using Batch = void (*)(const ReachRecord*, int, ReachTable*);
    Batch batch = compute_tables;
    const char* lanes = argc == 3 ? argv[2] : "run";
    if (std::strcmp(lanes, "scalar") == 0)
        batch = [](const ReachRecord* r, int n, ReachTable* t) {
            for (int i = 0; i < n; ++i) t[i] = compute_table(r[i]);
        };
    else if (std::strcmp(lanes, "sse2") == 0)
        batch = hydraulics::compute_tables_sse2;
    else if (std::strcmp(lanes, "avx2") == 0 && hydraulics::avx2_available())
        batch = hydraulics::compute_tables_avx2;
    else if (std::strcmp(lanes, "run") != 0)
        argc = 0;
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: stage_run REACH_FILE [scalar|sse2|avx2]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "stage_run: cannot open %s\n", argv[1]);
        return 2;
    }
    Stage read{"reach_line"}, rows{"table_rows"}, layout{"block_and_echo"};
    std::vector<std::string> lines;
    std::vector<ReachRecord> reaches(BATCH);
    std::vector<ReachTable> tables(BATCH);
    std::vector<char> text(BATCH * (BLOCK_CHARS + ECHO.max_chars));
    std::size_t count = 0;
    unsigned checksum = 0;  // keeps the laid-out text from being thought dead
    for (bool more = true; more;) {
        lines.clear();
        for (std::string line; lines.size() < BATCH && (more = static_cast<bool>(std::getline(in, line)));)
            if (!is_blank_line(line)) lines.push_back(line);
        const std::size_t n = lines.size();
        timed(read, [&] {
            for (std::size_t i = 0; i < n; ++i)
                if (convert_reach_line(lines[i], reaches[i]) != 0) std::abort();
        });
        timed(rows, [&] { batch(reaches.data(), static_cast<int>(n), tables.data()); });
        timed(layout, [&] {
            char* at = text.data();
            for (std::size_t i = 0; i < n; ++i) {
                const ReachRecord& r = reaches[i];
                rt::lay_out<ECHO>(at, r.RCH, r.LENGTH, r.ELUP, r.ELDN, r.W1, r.W2, r.BKFH, r.SFP, r.NCH, r.NFP);
                at += ECHO.max_chars;
                at += render_block(tables[i], at);
            }
        });
        for (std::size_t i = 0; i < n; ++i) checksum += static_cast<unsigned char>(text[i * 997 % text.size()]);
        count += n;
    }
    if (count == 0) {
        std::fprintf(stderr, "stage_run: no reaches in %s\n", argv[1]);
        return 2;
    }
    for (const Stage* s : {&read, &rows, &layout}) std::printf("%s %.1f\n", s->name, s->seconds / count * 1e9);
    std::printf("reaches %zu %u\n", count, checksum % 2);
    return 0;
}
