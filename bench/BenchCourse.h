#pragma once

#include <QString>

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

// Makes the course as an installed course under the data root (course database from the schema
// file, schedule file) and points the shared state at it. False when it could not be made.
bool Create(const QString& dataRoot, const QString& schemaFile);

} // namespace BenchCourse
