/* Preloaded into a test's child process, it stands for a system without a CP950 converter:
   iconv_open refuses CP950 either way and opens every other conversion as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <iconv.h>
#include <strings.h>

iconv_t iconv_open(const char* to, const char* from) {
    static iconv_t (*real_iconv_open)(const char*, const char*);
    if (strcasecmp(to, "CP950") == 0 || strcasecmp(from, "CP950") == 0) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    if (!real_iconv_open)
        real_iconv_open = (iconv_t(*)(const char*, const char*))dlsym(RTLD_NEXT, "iconv_open");
    return real_iconv_open(to, from);
}
