// The tuning file vantrel.ini (tuning configuration only).
//
// Every '*' in the file starts an entry of two words, a key and its value;
// all other text is a comment.  A file that exists sets every key: from the
// file, or to 0 when the file does not name it.  Only a missing file leaves
// the built-in values.  An entry that names an evaluation weight (as
// vantrel-fit writes them) sets that weight of the tuned record; weights the
// file does not name keep their values.
#include "core/config.h"

#if VANTREL_TUNE
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/settings.h"
#include "eval/eval.h"
#include "shell/shell.h"

namespace {

constexpr const char *tuning_file = "vantrel.ini";
constexpr int key_slots = 20;

}  // namespace

// How a key's value is echoed.
enum techo { echo_number, echo_switch, echo_nonzero };

struct ttunable {
    int32_t *value;
    const char *echo;  // label (and for numbers the whole format)
    techo kind;
};

namespace {

// The keys of the tuning file, slot by slot the same order as `tunables`.
const char *const key_names[key_slots] = {
    "eval_extension_base",
    "eval_null_move_pruning",
    "forward_pruning_on",
    "recapture_extensions_on",
    "pee_extensions_on",
    "check_extensions_on",
    "pawnpush_extensions_on",
    "pawnstrike_extensions_on",
    "pawn_piece_value",
    "knight_piece_value",
    "bishop_piece_value",
    "rook_piece_value",
    "queen_piece_value",
    "raise_on",
    "show_scoring",
    "quiesce_captures_only",
    "ettc_on",
    "static_eval_cache_on",
    "time_reduce",
    "time_increase",
};
int key_seen[key_slots];

const ttunable tunables[key_slots] = {
    {&eval_extension_base, "\nextension base                = %d\n", echo_number},
    {&eval_null_move_pruning, "null move pruning             = %d\n", echo_number},
    {&forward_pruning_on, "forward pruning               = ", echo_switch},
    {&recapture_extensions_on, "recapture extensions          = ", echo_switch},
    {&pee_extensions_on, "pee extensions                = ", echo_switch},
    {&check_extensions_on, "check extensions              = ", echo_switch},
    {&pawnpush_extensions_on, "pawnpush extensions           = ", echo_switch},
    {&pawnstrike_extensions_on, "pawnstrike extensions         = ", echo_switch},
    {&pawn_piece_value, "pawn piece value              = %d\n", echo_number},
    {&knight_piece_value, "knight piece value            = %d\n", echo_number},
    {&bishop_piece_value, "bishop piece value            = %d\n", echo_number},
    {&rook_piece_value, "rook piece value              = %d\n", echo_number},
    {&queen_piece_value, "queen_piece_value             = %d\n", echo_number},
    {&raise_on, "raise                         = ", echo_switch},
    {&show_scoring, "show scoring                  = ", echo_switch},
    {&quiesce_captures_only, "quiesce captures only         = ", echo_switch},
    {&ettc_on, "ettc                          = ", echo_switch},
    {&static_eval_cache_on, "static_eval_cache_on          = ", echo_switch},
    {&time_reduce, "time_reduce                   = %d\n", echo_nonzero},
    {&time_increase, "time_increase                 = %d\n", echo_nonzero},
};

}  // namespace

int tune_lookup(const char *name) {
    if (name[0] == 0)
        return -1;
    for (int i = 0; i < key_slots; i++)
        if (key_names[i][0] != 0 && strcmp(key_names[i], name) == 0)
            return i;
    return -1;
}

void tune_set(const char *name, const char *text) {
    int slot = tune_lookup(name);
    if (slot < 0 || slot >= key_slots)
        return;
    const ttunable &t = tunables[slot];
    int32_t v = atoi(text);
    *t.value = v;
    switch (t.kind) {
    case echo_number: printf(t.echo, v); break;
    case echo_switch: printf("%s%s", t.echo, v ? "on\n" : "off\n"); break;
    case echo_nonzero:
        if (v != 0)
            printf(t.echo, v);
        break;
    }
}

void read_tuning_file() {
    memset(key_seen, 0, sizeof key_seen);
    FILE *f = fopen(tuning_file, "r");
    if (f == nullptr) {
        printf("\nNo %s file found - setting internal default values.\n\n", tuning_file);
        return;
    }
    printf("\n%s found. Loading values....   \n\n", tuning_file);
    int c, weights = 0;
    while ((c = fgetc(f)) != EOF) {
        if (c != '*')
            continue;
        // An entry: the key (at most 119 characters) and its value.  A '*'
        // not followed by two words sets nothing.
        char name[120];
        char value[4000];
        if (fscanf(f, "%119s %3999s", name, value) != 2)
            continue;
        int slot = tune_lookup(name);
        if (slot < 0) {
            // An evaluation weight (the tuner writes them): it sets the
            // tuned record, and a weight the file leaves out keeps its value.
            weights += eval_weight_set(tuned_eval_weights, name, value);
            continue;
        }
        tune_set(name, value);
        key_seen[slot] = 1;
    }
    if (weights) {
        printf("evaluation weights            = %d\n", weights);
        eval_weights_changed();
    }
    printf("\ndone. \n\n");
    for (int i = 0; i < key_slots; i++)
        if (!key_seen[i] && key_names[i][0] != 0)
            tune_set(key_names[i], "");
    fclose(f);
}
#endif
