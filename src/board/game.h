// The position a thread works on, and (for the layers above the search)
// the game's position under short names.
//
// `game` is one position record per thread: the shell's thread holds the
// game being played, and each search thread a copy of the root it searches.
// The board subsystem itself works only on the record it is given, and so
// do the evaluation and the search: a search thread's record refers to its
// thread's `game` (search/threads.cpp).  The wrappers below pass the main
// thread's record for the shell, the books and the book generator.
//
// The short names (board, side, G, ...) are for the shell, the books and
// the book generator, which run on the main thread alone: they are bound
// once, at start-up, to the main thread's record, so a search thread must
// never use them, and the evaluation and the search are compiled without
// them (VT_NO_GAME_ALIASES).
#pragma once

#include "board/position.h"

extern constinit thread_local tposition game;

#ifndef VT_NO_GAME_ALIASES
inline auto &board = game.board;
inline auto &side = game.side;
inline auto &plist = game.plist;
inline auto &G = game.G;
inline auto &gamecnt = game.gamecnt;
inline auto &base_gamecnt = game.base_gamecnt;
inline auto &ply = game.ply;
inline auto &depth = game.depth;
inline auto &attack_map = game.attack_map;
inline auto &occupied_by = game.occupied_by;
inline auto &piece_bb = game.piece_bb;
#endif

inline uint32_t compute_hash() {
    return compute_hash(game);
}
inline void init_position() {
    init_position(game);
}
inline void sync_bitboards() {
    sync_bitboards(game);
}
inline int set_fen(const char *text) {
    return set_fen(game, text);
}
inline int fen_text(char *text) {
    return fen_text(game, text);
}
inline void show_board(char *buffer) {
    show_board(game, buffer);
}
inline void generate(tmove *list, int &count, int incheck) {
    generate(game, list, count, incheck);
}
inline void generate_captures(tmove *list, int &count, int threshold, int qdepth) {
    generate_captures(game, list, count, threshold, qdepth);
}
inline void generate_checks(tmove *list, int &count, int qdepth) {
    generate_checks(game, list, count, qdepth);
}
inline void add_move(tmove *list, int &count, int from, int to, int special, int newpiece) {
    add_move(game, list, count, from, to, special, newpiece);
}
inline int count_moves(int incheck) {
    return count_moves(game, incheck);
}
inline int check_after(const tmove &m) {
    return check_after(game, m);
}
inline void pins_before_children() {
    pins_before_children(game);
}
inline int count_child(const tmove &m, int incheck) {
    return count_child(game, m, incheck);
}
inline void make_move(const tmove &m) {
    make_move(game, m);
}
inline void unmake_move(const tmove &m) {
    unmake_move(game, m);
}
inline void perft_make(const tmove &m) {
    perft_make(game, m);
}
inline void perft_unmake(const tmove &m) {
    perft_unmake(game, m);
}
inline void child_hash(const tmove &m) {
    child_hash(game, m);
}
inline void make_null_move() {
    make_null_move(game);
}
inline void unmake_null_move() {
    unmake_null_move(game);
}
inline uint32_t special_child_key(const tmove &m) {
    return special_child_key(game, m);
}
inline int attacked(int sq, int c) {
    return attacked(game, sq, c);
}
inline const tmove *parse_move(const char *text, int count, const tmove *list) {
    return parse_move(game, text, count, list);
}
inline int text_names_move(const char *text, const tmove &m) {
    return text_names_move(game, text, m);
}
inline int see(int f, int t, uint8_t *b) {
    return see(game, f, t, b);
}
inline int game_status() {
    return game_status(game);
}
inline int repetition(int k) {
    return repetition(game, k);
}
inline int no_material() {
    return no_material(game);
}
inline bool board_ok() {
    return board_ok(game);
}
inline uint64_t perft(int d) {
    return perft(game, d);
}
inline int legal_moves(tmove *list) {
    return legal_moves(game, list);
}
inline uint32_t child_key(const tmove &m) {
    return child_key(game, m);
}
inline bool game_stack_full() {
    return game_stack_full(game);
}
