/*
 * Keeps one process-wide word list, empty until SetWords replaces it; Words hands out a copy.
 */
#include "CommandLine.h"

namespace CommandLine {

namespace {

QStringList& words() {
    static QStringList list;
    return list;
}

} // namespace

QStringList Words() {
    return words();
}

void SetWords(const QStringList& list) {
    words() = list;
}

} // namespace CommandLine
