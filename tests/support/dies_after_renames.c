/* Preloaded into a test's child process, it ends the child with SIGKILL right after its n-th rename
   of a file or folder (n from FRASEWELL_KILL_AFTER_RENAMES; none or 0: never), as a kill -9 or a
   power cut would end it at exactly that point of its work. Every rename counts, whichever call
   makes it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static atomic_long renames_made;

static void count_rename(int result) {
    if (result != 0)
        return;
    const char* limit = getenv("FRASEWELL_KILL_AFTER_RENAMES");
    const long n = limit ? atol(limit) : 0;
    if (n > 0 && atomic_fetch_add(&renames_made, 1) + 1 == n)
        kill(getpid(), SIGKILL);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real)
        real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    const int result = real(from, to);
    count_rename(result);
    return result;
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static int (*real)(int, const char*, int, const char*);
    if (!real)
        real = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    const int result = real(fromFolder, from, toFolder, to);
    count_rename(result);
    return result;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    static int (*real)(int, const char*, int, const char*, unsigned int);
    if (!real)
        real = (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
    const int result = real(fromFolder, from, toFolder, to, flags);
    count_rename(result);
    return result;
}
