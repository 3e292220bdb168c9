// Transitional: the program's one position under the names the layers above
// the board still use, while they are being given records of their own.
// Included at the end of position.h everywhere but in the board subsystem
// itself (which works only on the record it is given).
#pragma once

#include "board/position.h"

extern tposition game;

inline constexpr auto &board = game.board;
inline constexpr auto &side = game.side;
inline constexpr auto &plist = game.plist;
inline constexpr auto &G = game.G;
inline constexpr auto &gamecnt = game.gamecnt;
inline constexpr auto &base_gamecnt = game.base_gamecnt;
inline constexpr auto &ply = game.ply;
inline constexpr auto &depth = game.depth;
inline constexpr auto &attack_map = game.attack_map;
inline constexpr auto &occupied_by = game.occupied_by;
inline constexpr auto &piece_bb = game.piece_bb;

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
inline void print_fen() {
    print_fen(game);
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
inline int see_move(int f, int t) {
    return see_move(game, f, t);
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
