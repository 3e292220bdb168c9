// Homes of the settings record, the draw score and the tunables.
#include "core/settings.h"

// The settings record: written by the command line, the interpreter and the
// tests, read by every subsystem.  settings_defaults() gives its start values.
constinit thread_local tsettings settings{};

// Score of a draw from the engine's side; set up with every new position.
int32_t draw_score = 0;

#if VANTREL_TUNE
// The tunables, read from vantrel.ini by the tuning configuration; these are
// the values of the fixed configuration.
int32_t eval_extension_base = 60;
int32_t eval_null_move_pruning = 300;
int32_t forward_pruning_on = 1;
int32_t recapture_extensions_on = 1;
int32_t pee_extensions_on = 1;
int32_t check_extensions_on = 1;
int32_t pawnpush_extensions_on = 1;
int32_t pawnstrike_extensions_on = 0;
int32_t pawn_piece_value = 100;
int32_t knight_piece_value = 300;
int32_t bishop_piece_value = 300;
int32_t rook_piece_value = 500;
int32_t queen_piece_value = 900;
int32_t raise_on = 1;
int32_t show_scoring = 0;
int32_t quiesce_captures_only = 0;
int32_t ettc_on = 0;
int32_t static_eval_cache_on = 1;
int32_t time_reduce = 0;
int32_t time_increase = 0;
#endif

void settings_defaults() {
    settings.xboard = 1;
    settings.post = 0;
    settings.book = 1;
    settings.learn = 1;
    settings.cpu_time = 0;
    settings.polling = 1;
    settings.ponder = 0;
    settings.analyze = 0;
    settings.machine = 2;  // the engine plays Black
    settings.resign = 0;
    settings.easy = 0;
    settings.time_mode = 1;
    settings.time_budget = 1000;
    settings.moves_per_control = 0;
    settings.increment = 0;
    settings.depth_limit = 0;
    settings.hash_entries = 70000;
    settings.bench = 0;
    settings.log = nullptr;
}
