// Board lines across every board model: the timing loop builds a running-time
// line for each board on every 100 ms tick, and results, statuses and blank
// frames in between. One iteration builds 100,000 lines.

#include "boards/board_lines.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/boards/board_models.h"

namespace {

using vexal::BoardCfg;
using vexal::test::listedBoard;

// Fourteen boards in a fixed order: the ten models named here with the width listedBoard gives by
// default, then HL980 at four widths.
std::vector<BoardCfg> everyModel() {
    std::vector<BoardCfg> boards;
    for (const char* model :
         {"ALGE ", "ALGEA", "DLINE", "RTNM ", "OMEGA", "HL970", "HL990", "TTECH", "SMART", "OTHER"}) {
        boards.push_back(listedBoard(model));
    }
    for (int width : {48, 24, 12, 0}) boards.push_back(listedBoard("HL980", width));
    // Index 1 is ALGEA, so a model put ahead of it in the list would shift these addresses to
    // another board. The derived fields are refreshed after both addresses are set.
    boards[1].BoardAddr[1] = "C";
    boards[1].BoardAddr[2] = "D";
    vexal::refreshDerivedFields(boards[1]);
    return boards;
}

void BM_BuildBoardLines(benchmark::State& state) {
    const std::vector<BoardCfg> boards = everyModel();
    std::vector<std::string> times;
    // 97 numeric times, from 0.10 to 672.16; starting the fraction at 10 keeps it at two digits.
    // With the three texts below that makes 100 entries.
    for (int i = 0; i < 97; ++i) times.push_back(std::to_string(i * 7) + "." + std::to_string(10 + i % 90));
    times.push_back("DNS");
    times.push_back("DNF");
    times.push_back("VEXAL");
    const std::string name = "Muster Anna                   ";
    constexpr int kLines = 100'000;
    size_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            // The counter drives every argument by remainder: with 14 boards and 100 times, the
            // same pairing of board and time comes back after 700 lines.
            const BoardCfg& board = boards[static_cast<size_t>(i) % boards.size()];
            const std::string line = vexal::BuildBoardLine(board, 1 + i % 2, std::to_string(1 + i % 999),
                                                           times[static_cast<size_t>(i) % times.size()],
                                                           std::to_string(1 + i % 40), name, "SUI");
            bytes += line.size();
        }
        // The summed lengths are handed over as a used result, so the compiler cannot drop the
        // building of the lines.
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_BuildBoardLines)->Unit(benchmark::kMillisecond);

}  // namespace
