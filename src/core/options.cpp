// The option parser of the engine's command line and of bcreate.
#include "core/options.h"

#include <cstdio>
#include <cstring>

// The parser's state, as POSIX getopt keeps it: reset vt_optind and
// vt_optpos to 1 before parsing another argument vector.
int vt_optind = 1;          // next argument to look at
int vt_optpos = 1;          // letter inside that argument
char *vt_optarg = nullptr;  // argument of the last option
int vt_optopt = 0;          // last option letter examined
int vt_opterr = 1;          // print diagnostics to stderr

namespace {

// Step past the option letter at vt_optpos: to the next letter of the
// cluster, or to the next argument when it was the last one.
void step_past(char **argv) {
    if (argv[vt_optind][vt_optpos + 1] == 0) {
        vt_optind++;
        vt_optpos = 1;
    } else {
        vt_optpos++;
    }
}

}  // namespace

int vt_getopt(int argc, char **argv, const char *optstring) {
    if (vt_optpos == 1) {
        if (vt_optind >= argc)
            return -1;
        const char *a = argv[vt_optind];
        if ((a[0] != '-' && a[0] != '/') || a[1] == 0)
            return -1;
        if (strcmp(a, "--") == 0 || strcmp(a, "//") == 0) {
            vt_optind++;
            return -1;
        }
    }
    char *a = argv[vt_optind];
    int c = static_cast<unsigned char>(a[vt_optpos]);
    vt_optopt = c;
    const char *letter_at = (c == ':' || c == 0) ? nullptr : strchr(optstring, c);
    if (letter_at == nullptr) {
        if (vt_opterr)
            fprintf(stderr, "%s: illegal option -- %c\n", argv[0], c);
        step_past(argv);
        return '?';
    }
    if (letter_at[1] != ':') {
        step_past(argv);
        vt_optarg = nullptr;
        return c;
    }
    if (a[vt_optpos + 1] != 0) {
        vt_optarg = a + vt_optpos + 1;
        vt_optind++;
    } else if (vt_optind + 1 >= argc) {
        if (vt_opterr)
            fprintf(stderr, "%s: option requires an argument -- %c\n", argv[0], c);
        vt_optpos = 1;
        vt_optind = argc;
        return '?';
    } else {
        vt_optarg = argv[vt_optind + 1];
        vt_optind += 2;
    }
    vt_optpos = 1;
    return c;
}
