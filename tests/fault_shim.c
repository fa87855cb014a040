// Loaded into the tool by LD_PRELOAD in the fault tests, to make a call fail the way a file
// system or a disk can and a test cannot arrange for real:
//   DOCS_FAULT_FLOCK=ERRNO       every flock fails with ERRNO (a file system without locks)
//   DOCS_FAULT_STAT=ERRNO:PATH   stat of PATH, as the tool names it, fails with ERRNO
// Nothing else changes; the real call is the next one in the lookup order.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>

static int faultErrno(const char* spec) { return spec != NULL ? atoi(spec) : 0; }

int flock(int fd, int op) {
  const int e = faultErrno(getenv("DOCS_FAULT_FLOCK"));
  if (e != 0) {
    errno = e;
    return -1;
  }
  int (*real)(int, int) = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
  return real(fd, op);
}

int stat(const char* restrict path, struct stat* restrict st) {
  const char* spec = getenv("DOCS_FAULT_STAT");
  const char* colon = spec != NULL ? strchr(spec, ':') : NULL;
  if (colon != NULL && strcmp(colon + 1, path) == 0) {
    errno = faultErrno(spec);
    return -1;
  }
  int (*real)(const char*, struct stat*) = (int (*)(const char*, struct stat*))dlsym(RTLD_NEXT, "stat");
  return real(path, st);
}
