/* Preloaded into a test's child process, it stands for a full disk under one folder: write() to a
   file below the folder named by $FRASEWELL_TEST_FULL_DISK fails with ENOSPC, as a disk with no
   space left answers; every other write goes through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int on_full_disk(int fd) {
    const char* folder = getenv("FRASEWELL_TEST_FULL_DISK");
    if (!folder || !*folder)
        return 0;
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return 0;
    path[length] = '\0';
    const size_t prefix = strlen(folder);
    return strncmp(path, folder, prefix) == 0 && path[prefix] == '/';
}

ssize_t write(int fd, const void* bytes, size_t count) {
    static ssize_t (*real_write)(int, const void*, size_t);
    if (count > 0 && on_full_disk(fd)) {
        errno = ENOSPC;
        return -1;
    }
    if (!real_write)
        real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    return real_write(fd, bytes, count);
}
