#pragma once

#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <string>

// The world of the benchmarks: a generated course of 10,000 units and exercises installed in a
// temporary data root, a raw SQLite scan of its rows as the floor to compare with, and the samples
// of each measure with their medians. Every exercise has a sentence of 18 words, 2 distractor words
// (20 word blocks) and 5 hint steps.
namespace BenchCourse {

constexpr int kRuns = 30;
constexpr int kUnits = 100;                                            // level 1
constexpr int kSubUnits = 10;                                          // level 2, per unit
constexpr int kExercises = 9;                                          // per sub-unit
constexpr int kRows = 1 + kUnits * (1 + kSubUnits * (1 + kExercises)); // 10,101
constexpr int kExerciseCount = kUnits * kSubUnits * kExercises;        // 9,000
constexpr int kBlocks = 20;
constexpr int kHintSteps = 5;
extern const QString kCourse;

// The unit id of exercise n, 0 to kExerciseCount - 1.
QString ExerciseId(int n);

double msSince(std::chrono::steady_clock::time_point start);

// Each run measures the scan right before the build, so that both meet the same machine load.
bool measureScan(benchmark::State& state);
// Records one run of a measure.
void record(benchmark::State& state, const char* name, double ms);
// The median: a build that the machine's other work happened to slow down counts as one run.
double medianMs(const std::string& name);

// Runs the benchmarks of the program in a fresh world (offscreen, its own data root, registry and
// settings), then prints the report.
int run(int argc, char* argv[], const std::function<void()>& report);

} // namespace BenchCourse
