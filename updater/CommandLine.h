#pragma once

#include <QStringList>

// The words the updater was started with, after the program's own name. The trainer starts it with
// an argument list (the command word, then the update host), so the words arrive already apart.
namespace CommandLine {

QStringList Words();
void SetWords(const QStringList& words);

} // namespace CommandLine
