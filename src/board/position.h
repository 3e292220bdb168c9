// The position record (mailbox board, piece lists, side to move, game stack
// with keys and counters), the fixed tables, and the operations of the board
// subsystem on a position (FEN, generation, make/unmake, attacks, notation,
// exchange evaluation, game status).
//
// Square numbering (10 x 12 mailbox): square = 21 + file + 10 * rank with
// file 0..7 = a..h and rank 0..7 = 1..8; a1 = 21, h1 = 28, a8 = 91, h8 = 98.
// Columns 0 and 9 and rows 0, 1, 10, 11 are the frame (EDGE).
//
//   110 111 112 113 114 115 116 117 118 119   frame
//   100 101 102 103 104 105 106 107 108 109   frame
//    90 |91  92  93  94  95  96  97  98| 99   rank 8
//    80 |81  82  83  84  85  86  87  88| 89   rank 7
//    70 |71  72  73  74  75  76  77  78| 79   rank 6
//    60 |61  62  63  64  65  66  67  68| 69   rank 5
//    50 |51  52  53  54  55  56  57  58| 59   rank 4
//    40 |41  42  43  44  45  46  47  48| 49   rank 3
//    30 |31  32  33  34  35  36  37  38| 39   rank 2
//    20 |21  22  23  24  25  26  27  28| 29   rank 1
//    10  11  12  13  14  15  16  17  18  19   frame
//     0   1   2   3   4   5   6   7   8   9   frame
#pragma once

#include <cstdint>

// ---- square codes ----------------------------------------------------------
//
// A square code is one byte:  bit 7 | bits 6..4 type | bits 3..2 | bits 1..0
//                               0   | 1..6 = P..K    |    00     | colour
// colour WHITE = 1, BLACK = 2; EMPTY = 0; EDGE = 3 (frame).
// (code & 3) is the colour (3 for the frame), (code & 0x7c) the type.
inline constexpr uint8_t EMPTY = 0;
inline constexpr uint8_t WHITE = 1;
inline constexpr uint8_t BLACK = 2;
inline constexpr uint8_t EDGE = 3;
inline constexpr uint8_t PAWN = 16;
inline constexpr uint8_t KNIGHT = 32;
inline constexpr uint8_t BISHOP = 48;
inline constexpr uint8_t ROOK = 64;
inline constexpr uint8_t QUEEN = 80;
inline constexpr uint8_t KING = 96;

// Named squares used all over the program.
// clang-format off
enum : uint8_t {
    A1 = 21, B1, C1, D1, E1, F1, G1, H1,
    A2 = 31, B2, C2, D2, E2, F2, G2, H2,
    A3 = 41, B3, C3, D3, E3, F3, G3, H3,
    A4 = 51, B4, C4, D4, E4, F4, G4, H4,
    A5 = 61, B5, C5, D5, E5, F5, G5, H5,
    A6 = 71, B6, C6, D6, E6, F6, G6, H6,
    A7 = 81, B7, C7, D7, E7, F7, G7, H7,
    A8 = 91, B8, C8, D8, E8, F8, G8, H8,
};
// clang-format on

// ---- move record -------------------------------------------------------------
//
// special: 0 ordinary move (promotions included), 1 king-side castling,
//          2 queen-side castling, anything else: en passant, and the value is
//          the square of the pawn taken.
// Castling moves have from = to = 21 and cost 100; their piece, captured,
// newpiece and value fields are not set by the generator.
struct tmove {
    uint8_t from;      // origin square
    uint8_t to;        // destination square
    uint8_t special;   // see above
    uint8_t piece;     // square code of the mover before the move
    uint8_t captured;  // square code found on `to` (0 for quiet moves and en passant)
    uint8_t newpiece;  // square code placed on `to` (differs from piece on promotion)
    int16_t value;     // move-ordering score, 0 when generated
    int16_t cost;      // depth consumed in hundredths of a ply, 100 when generated
};

// A move list for one position needs room for 256 moves.
inline constexpr int max_moves = 256;

// ---- game stack ----------------------------------------------------------------
//
// G[gamecnt] is the current position; G[i], i < gamecnt, holds in m the move
// played from position i.
struct tgamenode {
    tmove m;          // move played from this position
    uint32_t hash;    // hashkey of this position
    uint16_t rule50;  // half-moves since the last capture or pawn move
    uint8_t castle;   // rights LOST: 1 white O-O, 2 white O-O-O, 4 black O-O, 8 black O-O-O
    uint8_t incheck;  // in-check value recorded by the search (0, 1, 2)
    int16_t mtrl;     // material of the side to move
    int16_t xmtrl;    // material of the side not to move
};

inline constexpr int game_stack_size = 1024;

struct tplistnode {
    uint8_t prev;
    uint8_t next;
};

struct tdist {
    int32_t sum;  // rank distance + file distance
    int32_t max;  // king distance
    int32_t mix;  // 2 * max - min
    int32_t min;  // the smaller of the two
};

// ---- move-generation scratch ---------------------------------------------------
//
// What a generation works out before it lists its moves (movegen.cpp says
// what each holds): the legality marks of the origin squares, the squares
// that answer a check, the king's attacked steps once found, and the pins of
// the perft's last-but-one ply.  Rebuilt by every generation; kept with the
// position because the generator of each search thread needs its own.
struct tgen_scratch {
    uint8_t pinned[120];           // legality mark of every origin square
    uint8_t block[120];            // in check by one piece: the checker and the squares between
    uint8_t child_pin_of_ray[8];   // the pinned square of each ray from the other king
    bool king_steps_known;         // king_steps_attacked holds this generation's answer
    unsigned king_steps_attacked;  // the king's steps to attacked squares, bits of line_steps
};

// ---- the position ------------------------------------------------------------
//
// One position and everything kept with it: the mailbox board, the side to
// move, the piece lists, the game stack with its keys and counters, the
// search's distance from its root and its remaining depth, the
// evaluation's attack map, the bitboards (bitboard.h) and the generator's
// scratch.  Every function of the board subsystem works on the record it is
// given; a search thread has its own, and the shell keeps the game's.
struct tposition {
    uint8_t board[120];       // square codes, EDGE on the frame
    uint8_t side;             // WHITE or BLACK to move
    tplistnode plist[120];    // piece lists; heads at 1 (white) and 2 (black), king first
    int32_t gamecnt;          // half-moves on the stack; G[gamecnt] is current
    int32_t base_gamecnt;     // gamecnt right after the position was last set: take-backs stop there
    int32_t ply;              // distance from the search root
    int32_t depth;            // remaining depth, hundredths of a ply
    uint64_t occupied_by[3];  // squares of each colour's pieces (bitboard.h)
    uint64_t piece_bb[50];    // squares of each piece code, by code >> 1 (bitboard.h)
    // The evaluation's per-square attack map (low byte White's attacks, high
    // byte Black's), rebuilt by every static evaluation.  The capture
    // generator reads it in deep quiescence instead of running the exchange
    // evaluation.
    uint16_t attack_map[120];
    tgen_scratch gen;
    tgamenode G[game_stack_size];  // game stack
};

// ---- fixed tables --------------------------------------------------------------
inline constexpr int32_t piece_value[8] = {0, 100, 350, 350, 550, 1050, 0, 0};
extern const uint32_t hrnd[768];
inline constexpr uint32_t side_key = 0xfdb97531u;
// Square distances, filled once at start-up (init_distances) before any
// search runs, and only read after that: shared by every thread.
extern tdist dist[120][120];

// Step tables shared by generation and attack detection.
inline constexpr int knight_steps[8] = {-21, -19, -12, -8, 21, 19, 12, 8};
inline constexpr int line_steps[8] = {1, -1, 10, -10, 11, -11, 9, -9};

// ---- position state (position.cpp) -------------------------------------------
uint32_t compute_hash(tposition &pos);
void init_position(tposition &pos);
// The bitboards (bitboard.h) built again from board[]: init_position does
// it; whoever else copies a whole board into board[] calls it too.
void sync_bitboards(tposition &pos);
void init_distances();

// ---- FEN and display (fen.cpp) -------------------------------------------------
// 0 set, 1 refused (the position is left as it was; the caller tells the
// user).  Starts a new game record: gamecnt 0.
int set_fen(tposition &pos, const char *text);
// The position as FEN, without a line feed, into `text` of fen_text_size
// bytes; returns its length.
inline constexpr int fen_text_size = 128;
int fen_text(tposition &pos, char *text);
// The diagram into `buffer` (at least board_text_size bytes).
inline constexpr int board_text_size = 640;
void show_board(tposition &pos, char *buffer);
inline constexpr const char *start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// ---- move generation (movegen.cpp) -----------------------------------------------
void generate(tposition &pos, tmove *list, int &count, int incheck);
// The quiescence generators; `qdepth` is the remaining depth of the node
// (down to -200 the exchange evaluation judges a capture by a dearer
// piece, deeper the evaluation's attack map).
void generate_captures(tposition &pos, tmove *list, int &count, int threshold, int qdepth);
void generate_checks(tposition &pos, tmove *list, int &count, int qdepth);
void add_move(tposition &pos, tmove *list, int &count, int from, int to, int special, int newpiece);
// The number of moves generate() would give, counted without the list.
int count_moves(tposition &pos, int incheck);
// attacked() of the own king right after a legal move m was made.
int check_after(tposition &pos, const tmove &m);
// The perft's last ply: pins_before_children() in a node before its moves,
// then count_child(m, incheck) right after each move m is made gives
// count_moves(incheck), with the pins of the parent's scan where m did not
// change them.
void pins_before_children(tposition &pos);
int count_child(tposition &pos, const tmove &m, int incheck);

// ---- make / unmake (makemove.cpp) ------------------------------------------------
void make_move(tposition &pos, const tmove &m);
void unmake_move(tposition &pos, const tmove &m);
// The same for the perft: board, piece lists, side and the stack's moves and
// castling rights only (makemove.cpp says what is left alone).
void perft_make(tposition &pos, const tmove &m);
void perft_unmake(tposition &pos, const tmove &m);
void child_hash(tposition &pos, const tmove &m);
// The null move: the side to move passes.  A new game-stack node gets the
// key with the side to move changed, the two material counters swapped, the
// fifty-move counter one higher and the castling rights kept; the record of
// the pass in the node below (from 0, special 20) allows no en-passant
// capture and makes the in-check tests look at the whole board.  ply rises
// by one; depth is left to the caller.  The board and its bitboards stay.
inline constexpr tmove null_move_record = tmove{0, 2, 20, 0, 0, 0, 0, 100};
void make_null_move(tposition &pos);
void unmake_null_move(tposition &pos);
uint32_t special_child_key(tposition &pos, const tmove &m);

// ---- attacks (attack.cpp) --------------------------------------------------------
int attacked(tposition &pos, int sq, int c);  // 2 piece attack, 1 only the king next to it, 0 none

// The legal moves of the side to move into `list` (room for max_moves);
// returns their number.
inline int legal_moves(tposition &pos, tmove *list) {
    int count = 0;
    generate(pos, list, count, attacked(pos, pos.plist[pos.side].next, pos.side ^ 3));
    return count;
}

// ---- notation (notation.cpp) -----------------------------------------------------
const tmove *parse_move(tposition &pos, const char *text, int count, const tmove *list);  // nullptr = none
// The same for the moves `list` of side `side` (WHITE or BLACK), read
// without a position: the text is matched against the list alone.
const tmove *parse_move_of(int side, const char *text, int count, const tmove *list);
int text_names_move(tposition &pos, const char *text, const tmove &m);

// ---- move text (movetext.cpp) ------------------------------------------------------
//
// Each writes its text into the caller's buffer of move_buffer_size bytes.
inline constexpr int move_buffer_size = 64;
// Long move text followed by two blanks: "Pe2-e4  ", "Ng1xf3  ", "O-O  ".
void move_text(const tmove &m, char *dest);
// Coordinate move for a front end: "e2e4 ", "e7e8q", "o-o".
void move_coord(const tmove &m, char *dest);

// ---- exchange evaluation (see.cpp) -------------------------------------------------
int see(tposition &pos, int f, int t, uint8_t *b);
// The same on the board for a move from f to t (movegen.cpp): at once when
// the opponent has nothing to take part in the exchange.
int see_move(tposition &pos, int f, int t);

// ---- game status (status.cpp) ------------------------------------------------------
int game_status(tposition &pos);  // 0 on, 1 drawn, 2 stalemate, 3 mate; changes nothing
int repetition(tposition &pos, int k);
int no_material(tposition &pos);

// ---- hash terms ------------------------------------------------------------------
//
// hsquare: playable square -> 0..63 = 8 * rank + file (a1 = 0, h1 = 7, h8 = 63).
// hpiece:  piece code -> 0..11 = 2 * (type number - 1) + 1 for white, that is
//          (code >> 3) - 2 + (code & 1) since bits 2 and 3 of a code are 0.
// The hrnd entry of a piece code x on square s is hrnd[hpiece(x) * 64 + hsquare(s)].
struct thsquare {
    uint8_t v[120];
};
inline constexpr thsquare hsquare_table = [] {
    thsquare t{};
    for (int r = 0; r < 8; r++)
        for (int f = 0; f < 8; f++)
            t.v[21 + f + 10 * r] = static_cast<uint8_t>(8 * r + f);
    return t;
}();
inline constexpr int hpiece(int code) {
    return (code >> 3) - 2 + (code & 1);
}
// hpiece(code) * 64, the start of a code's row of hrnd, read from a table
// of the 128 codes instead of worked out: hterm runs for two or three terms
// of every move made and of every child whose table slots are loaded.
struct thpiece_row {
    uint16_t v[128];
};
inline constexpr thpiece_row hpiece_row = [] {
    thpiece_row t{};
    for (int c = 0; c < 128; c++)
        t.v[c] = static_cast<uint16_t>(hpiece(c) < 0 ? 0 : hpiece(c) * 64);
    return t;
}();
inline uint32_t hterm(int code, int sq) {
    return hrnd[hpiece_row.v[code] + hsquare_table.v[sq]];
}

// The key of the position after move m, which make_move would store, without
// touching anything: the search loads the child's table slots with it
// before making the move.
inline uint32_t child_key(tposition &pos, const tmove &m) {
    if (m.special != 0)
        return special_child_key(pos, m);
    uint32_t key = pos.G[pos.gamecnt].hash ^ side_key ^ hterm(m.piece, m.from) ^ hterm(m.newpiece, m.to);
    if (m.captured)
        key ^= hterm(m.captured, m.to);
    return key;
}

// ---- game stack bound --------------------------------------------------------------
//
// A game (moves typed, played or read from a game file, or a FEN move number)
// may bring `gamecnt` up to game_stack_limit and no further.  The remaining
// 128 nodes are the room of a search started from the last game position:
// node search, quiescence and null moves push up to about 100 nodes above
// the root.  Callers test game_stack_full() before making a game move and
// refuse the move with a message when it is true; set_fen refuses a move
// number that would put `gamecnt` above the limit.
inline constexpr int game_stack_limit = game_stack_size - 128;
inline bool game_stack_full(tposition &pos) {
    return pos.gamecnt >= game_stack_limit;
}

// ---- consistency check (position.cpp) -------------------------------------------------
//
// board_ok() recomputes from scratch what making and unmaking keep up
// incrementally and compares: the key of G[gamecnt] against compute_hash(),
// mtrl/xmtrl against a material recount, the piece lists against the
// pieces on the board (each colour's list holds exactly its pieces, king
// first, prev links consistent), the frame intact.  Debug builds call it after
// every make_move and unmake_move; tests call it directly.
bool board_ok(tposition &pos);

// ---- perft (perft.cpp) --------------------------------------------------------------
//
// Leaf nodes of the legal move tree of the current position to depth d
// (d >= 1; the last ply is counted from the list length).  Leaves the
// position as it found it.
uint64_t perft(tposition &pos, int d);

#ifndef VT_BOARD_INTERNAL
#include "board/game.h"
#endif
