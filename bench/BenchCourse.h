#pragma once

#include <QString>
#include <vector>

// The large generated course of the benchmarks: 100 units of 10 sub-units of 9 exercises, 10,101
// tree rows. Every exercise has a sentence of 18 words, 2 distractor words (20 word blocks) and 5
// hint steps.
namespace BenchCourse {

constexpr int kUnits = 100;                                            // level 1
constexpr int kSubUnits = 10;                                          // level 2, per unit
constexpr int kExercises = 9;                                          // per sub-unit
constexpr int kRows = 1 + kUnits * (1 + kSubUnits * (1 + kExercises)); // 10,101
constexpr int kExerciseCount = kUnits * kSubUnits * kExercises;        // 9,000
constexpr int kBlocks = 20;
constexpr int kHintSteps = 5;
inline const QString kCode = QStringLiteral("BENCH");

// The unit id of exercise n, 0 to kExerciseCount - 1.
QString ExerciseId(int n);

// Runs the program's benchmarks on the course: the offscreen platform, a data root, registry and
// settings of their own in a temporary folder, the application object, the course made from the
// schema file as an installed course (the shared state pointed at it), then the benchmarks; the
// windows they opened are closed before the application ends. False when the course could not be
// made.
bool RunBenchmarks(int& argc, char** argv, const QString& schemaFile);

// The median of a measure's samples (0 for none): a run that the machine's other work happened to
// slow down counts as one run.
double Median(std::vector<double> samples);

} // namespace BenchCourse
