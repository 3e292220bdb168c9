// The option parser shared by the engine's command line and bcreate.
#pragma once

// POSIX getopt with two additions: '/' is an option prefix beside '-', and
// "//" ends the options like "--".  The state carries a vt_ prefix so that it
// does not clash with the C library's getopt variables.
extern int vt_optind;    // index of the next argument, starts at 1
extern int vt_optpos;    // position inside the current cluster of letters, starts at 1
extern char *vt_optarg;  // argument of the option just returned, or nullptr
extern int vt_optopt;    // option character just examined
extern int vt_opterr;    // print diagnostics to stderr when non-zero
int vt_getopt(int argc, char **argv, const char *optstring);
