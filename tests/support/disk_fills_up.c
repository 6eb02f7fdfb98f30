/* Preloaded into a test's child process, it stands for a disk that fills up: once the child has
   called frasewell_disk_fills_up(folder, room) (found with dlsym), writes to regular files under
   that folder get through until room bytes have been written there, and every write after that
   fails with ENOSPC, as write() on a full disk does. A folder of NULL makes room again. Other
   writes are left alone. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdatomic.h>
#include <stdbool.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char full_folder[PATH_MAX];
static atomic_bool armed;
static atomic_size_t room_left;

void frasewell_disk_fills_up(const char* folder, size_t room) {
    atomic_store(&armed, false);
    if (!folder)
        return;
    snprintf(full_folder, sizeof full_folder, "%s/", folder);
    atomic_store(&room_left, room);
    atomic_store(&armed, true);
}

static bool on_the_full_disk(int fd) {
    if (!atomic_load(&armed))
        return false;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < 0)
        return false;
    path[length] = '\0';
    return strncmp(path, full_folder, strlen(full_folder)) == 0;
}

ssize_t write(int fd, const void* data, size_t count) {
    static ssize_t (*real_write)(int, const void*, size_t);
    if (!real_write)
        real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (!on_the_full_disk(fd))
        return real_write(fd, data, count);
    const size_t left = atomic_load(&room_left);
    if (left == 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = real_write(fd, data, count < left ? count : left);
    if (written > 0)
        atomic_fetch_sub(&room_left, (size_t)written);
    return written;
}
