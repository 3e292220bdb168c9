// The position and its derived state: the homes of the board, the piece
// lists, the game stack and the distance table, the key computed from
// scratch, the set-up of everything that derives from a filled board, and the
// debug consistency check.
#include <cstdlib>

#include "board/position.h"

#include "board/bitboard.h"

tdist dist[120][120];  // square distances, filled once at start-up

// One position per thread (board/game.h): the main thread's is the game.
constinit thread_local tposition game{};

void sync_bitboards(tposition &pos) {
    for (uint64_t &b : pos.occupied_by)
        b = 0;
    for (uint64_t &b : pos.piece_bb)
        b = 0;
    for (int sq = 21; sq <= 98; sq++) {
        const int code = pos.board[sq];
        if (code != EMPTY && code != EDGE)
            bb_toggle(pos, code, sq);
    }
}

bool bitboards_match(tposition &pos) {
    uint64_t colour_sets[3] = {}, code_sets[50] = {};
    for (int sq = 21; sq <= 98; sq++) {
        const int code = pos.board[sq];
        if (code == EMPTY || code == EDGE)
            continue;
        colour_sets[code & 3] |= square_bit.v[sq];
        code_sets[code >> 1] |= square_bit.v[sq];
    }
    for (int c = WHITE; c <= BLACK; c++)
        if (colour_sets[c] != pos.occupied_by[c])
            return false;
    for (int i = 0; i < 50; i++)
        if (code_sets[i] != pos.piece_bb[i])
            return false;
    return true;
}

// The key of board and side from scratch: every piece's hrnd entry, and the
// side constant when black is to move.
uint32_t compute_hash(tposition &pos) {
    uint32_t key = 0;
    for (int sq = 21; sq <= 98; sq++) {
        int code = pos.board[sq];
        if (code != EMPTY && code != EDGE)
            key ^= hterm(code, sq);
    }
    if (pos.side == BLACK)
        key ^= side_key;
    return key;
}

// Builds node 0 (key, clock, material) and the piece lists from board, side
// and the two king squares already stored in the list heads.  The lists
// come out as: king, then the other pieces in ascending square order.
void init_position(tposition &pos) {
    pos.gamecnt = 0;
    pos.G[0].hash = compute_hash(pos);
    pos.G[0].rule50 = 0;
    sync_bitboards(pos);

    int32_t own = 0, other = 0;
    for (int sq = 21; sq <= 98; sq++) {
        int code = pos.board[sq];
        if ((code & 3) == pos.side)
            own += piece_value[code >> 4];
        else
            other += piece_value[code >> 4];  // empty and frame add 0
    }
    pos.G[0].mtrl = static_cast<int16_t>(own);
    pos.G[0].xmtrl = static_cast<int16_t>(other);

    int last[3];
    for (int c = WHITE; c <= BLACK; c++) {
        int k = pos.plist[c].next;
        pos.plist[k].prev = static_cast<uint8_t>(c);
        pos.plist[k].next = 0;
        last[c] = k;
    }
    for (int sq = 21; sq <= 98; sq++) {
        int code = pos.board[sq];
        if (code == EMPTY || code == EDGE || sq == pos.plist[WHITE].next || sq == pos.plist[BLACK].next)
            continue;
        int c = code & 3;
        pos.plist[last[c]].next = static_cast<uint8_t>(sq);
        pos.plist[sq].prev = static_cast<uint8_t>(last[c]);
        pos.plist[sq].next = 0;
        last[c] = sq;
    }
}

// Rank and file distances of every pair of squares in 21..98; the frame
// squares of that range follow the same formulas, everything else stays 0.
void init_distances() {
    for (int a = 21; a <= 98; a++) {
        for (int b = 21; b <= 98; b++) {
            int rd = std::abs(a / 10 - b / 10);
            int fd = std::abs(a % 10 - b % 10);
            int mx = rd > fd ? rd : fd;
            int mn = rd < fd ? rd : fd;
            dist[a][b].sum = rd + fd;
            dist[a][b].max = mx;
            dist[a][b].mix = 2 * mx - mn;
            dist[a][b].min = mn;
        }
    }
}

bool board_ok(tposition &pos) {
    // Frame intact, playable squares hold valid codes.
    for (int sq = 0; sq < 120; sq++) {
        int f = sq % 10, code = pos.board[sq];
        bool frame = sq < 21 || sq > 98 || f == 0 || f == 9;
        if (frame != (code == EDGE))
            return false;
        if (!frame && code != EMPTY) {
            int type = code >> 4;
            if ((code & 0x8c) != 0 || type < 1 || type > 6 || (code & 3) == 0 || (code & 3) == 3)
                return false;
        }
    }
    if (pos.side != WHITE && pos.side != BLACK)
        return false;
    if (pos.gamecnt < 0 || pos.gamecnt >= game_stack_size)
        return false;
    const tgamenode &n = pos.G[pos.gamecnt];
    if (n.hash != compute_hash(pos))
        return false;

    // Material recount.
    int32_t own = 0, other = 0;
    for (int sq = 21; sq <= 98; sq++) {
        int code = pos.board[sq];
        if ((code & 3) == pos.side)
            own += piece_value[code >> 4];
        else
            other += piece_value[code >> 4];
    }
    if (n.mtrl != own || n.xmtrl != other)
        return false;

    if (!bitboards_match(pos))
        return false;

    // Piece lists: king first, each piece once, exactly the pieces of the colour.
    for (int c = WHITE; c <= BLACK; c++) {
        int onboard = 0;
        for (int sq = 21; sq <= 98; sq++)
            if (pos.board[sq] != EDGE && (pos.board[sq] & 3) == c)
                onboard++;
        int k = pos.plist[c].next;
        if (k < 21 || k > 98 || pos.board[k] != (KING | c) || pos.plist[k].prev != c)
            return false;
        int seen = 0, prev = c;
        for (int sq = k; sq != 0; sq = pos.plist[sq].next) {
            if (sq < 21 || sq > 98 || pos.board[sq] == EDGE || (pos.board[sq] & 3) != c)
                return false;
            if (pos.plist[sq].prev != prev)
                return false;
            if (sq != k && (pos.board[sq] & 0x7c) == KING)
                return false;
            if (++seen > onboard)
                return false;
            prev = sq;
        }
        if (seen != onboard)
            return false;
    }
    return true;
}
