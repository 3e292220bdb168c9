// Settings a front end changes while the engine runs: the xboard protocol's
// second feature line with ping, memory and option, and the setters that the
// xboard options and the UCI mode's setoption share.
#pragma once

#include <cstdint>

// The second feature line, sent right after the first one: what the engine
// adds (ping, memory, colors=0, its options), ending in done=1.
void show_more_features();
// `ping N`: answer `pong N`.  The interpreter calls it in turn, so everything
// received before the ping has been carried out.
void answer_ping(const char *text);
// `memory N`: N megabytes for the transposition table.
void set_memory(const char *text);
// `cores N`: the search runs on N threads.
void set_cores(const char *text);
// `option NAME=VALUE`: set one of the options of the feature line; a bad
// value or an unknown name gets an error line and changes nothing.
void set_option(const char *text);

// Shared setters.  set_hash_mb: a table of `mb` megabytes (1 .. max_hash_mb),
// reallocated only when its size changes; returns 0 when the value was
// accepted (an allocation failure prints the usual message and leaves no
// table).  set_easy_level: 0 .. 100, with what an easy level implies.
inline constexpr int32_t max_hash_mb = 32767;
int set_hash_mb(long long mb);
void set_easy_level(int level);
// Threads of the search, 1 .. the processors: 0 set, 1 refused.
int set_threads(long long n);
// The search to play with, by name ("classic" or "strong"): 0 set, 1 an
// unknown name.  A change clears the tables (set_search_kind); an allocation
// failure prints the usual message and leaves no table.
int set_search(const char *name);
// Hash size in megabytes for the option lists (at least 1).
int32_t hash_mb();
// A whole text as a decimal integer (blanks and a line end around it
// allowed); 0 when it is no number.
int parse_whole_int(const char *text, long long &value);

// Playing strength in Elo: 0 is no limit; otherwise min_strength_elo to
// max_strength_elo, each rating a search and a node budget a move.  The
// classic search plays up to classic_strength_top_elo, the strong one above
// it, whatever the Search option chose.  set_strength_elo: 0 set, 1 out of
// range (nothing changes); it records the rating, and a run-time setter
// then calls play_wanted_search.  strength_node_budget: the nodes a move
// may take at the rating set, 0 for no limit.
inline constexpr int32_t min_strength_elo = 1350;
inline constexpr int32_t classic_strength_top_elo = 1900;
inline constexpr int32_t max_strength_elo = 2170;
extern int32_t strength_elo;
int set_strength_elo(long long elo);
uint64_t strength_node_budget();
// The search a rating plays (search_classic or search_strong).
int32_t strength_search_kind(int32_t elo);
// The search the user chose (the Search option, -a), played whenever no
// strength is set.  A shell setting like `settings`: the user's choice
// survives a strength limit that plays the other search for a while.
extern int32_t chosen_search;
// The search the engine should play now: the strength's, else the chosen.
int32_t playing_search_kind();
// Switch to playing_search_kind() when the search in use differs (which
// clears the tables, see set_search_kind); an allocation failure prints the
// usual message and leaves no table.  At start-up the command line sets
// search_kind to playing_search_kind() instead, before the table exists.
void play_wanted_search();
// The xboard option MultiPV: the lines an analysis searches and shows.
extern int32_t analysis_lines;
