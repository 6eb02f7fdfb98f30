#pragma once

#include <QString>
#include <QtGlobal>

namespace testsupport {

// A disk that fills up, played in a child process of the test program whose write() is replaced
// by a preloaded one (disk_fills_up.c): no special disk is needed.
namespace FullDisk {

// Runs the test (Suite.Name) of this test program in such a child and records a failure unless it
// ran and passed there.
void expectPassesInChild(const QString& test);
// Whether this process is that child; the test skips anywhere else.
bool inChild();
// From now on writes to regular files under folder get through until room bytes have been written
// there, then fail with ENOSPC; false when this process has no such write().
bool fillUpAfter(const QString& folder, qint64 room);
// Writes get through again.
void makeRoom();

} // namespace FullDisk

} // namespace testsupport
