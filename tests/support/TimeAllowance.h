#pragma once

namespace testsupport {

// The tests' limits of wall time are written for a plain build on an idle machine. The same work
// takes longer in a sanitised build (about three times as long) and on a machine busy with other
// work (about as many times as its load exceeds its cores; FRASEWELL_TEST_TIME_SCALE, a number of at
// least 1, says it instead). This is the product of the two, read once per test program.
double timeScale();

// A limit of ms on a plain build on an idle machine, as this build on this machine needs it. A
// time of the program's own (a time-out it keeps, a wait it makes) is not stretched: only the work
// around it is, as in programMs + allowMs(workMs).
int allowMs(int ms);

} // namespace testsupport
