// The strong search's keys and its transposition table.
//
// The table is an array of 64-byte buckets of five entries.  A key's bucket
// is chosen by its lower 32 bits, and an entry belongs to the key when its
// check word equals the key's upper 32 bits: a false hit needs 32 more equal
// bits after the bucket already matched, about one in 800 million probes of
// a full bucket, so even a gigabyte table probed millions of times a second
// sees one every few minutes, and the search checks every move it reads.
// Replacement keeps deep entries of the current search: a new result goes to
// the key's own entry or, failing that, over the entry whose depth, less
// eight plies for every search it has aged, is the lowest.
#include <cstdlib>
#include <cstring>

#include "core/settings.h"
#include "search/strong.h"

tstrong_table strong_table = {nullptr, 0, 0};

namespace {

// ---- 64-bit key terms ---------------------------------------------------------------

constexpr uint64_t splitmix(uint64_t &state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

struct tkey_terms {
    uint64_t piece[12][64];
    uint64_t castle[16];
    uint64_t ep[8];
    uint64_t side;
};

constexpr tkey_terms key_terms = [] {
    tkey_terms k{};
    uint64_t state = 0x76616e7472656c31ull;
    for (auto &row : k.piece)
        for (uint64_t &v : row)
            v = splitmix(state);
    // Rights lost in any combination: the terms of the four single rights
    // combined, so that a change of one right changes one term.
    uint64_t single[4];
    for (uint64_t &v : single)
        v = splitmix(state);
    for (int c = 0; c < 16; c++)
        for (int b = 0; b < 4; b++)
            if (c & (1 << b))
                k.castle[c] ^= single[b];
    for (uint64_t &v : k.ep)
        v = splitmix(state);
    k.side = splitmix(state);
    return k;
}();

inline uint64_t piece_term(int code, int sq) {
    return key_terms.piece[hpiece(code)][hsquare_table.v[sq]];
}

// The en-passant term a move gives the position after it: the file of a
// pawn's double step (whether or not a capture is possible there).  A
// position set up with an en-passant square has a made-up double step below
// it, whose special field holds that square.
inline uint64_t ep_term(const tmove &m) {
    if (m.special == 1 || m.special == 2 || (m.piece & 0x7c) != PAWN)
        return 0;
    const int d = m.to - m.from;
    if (d != 20 && d != -20)
        return 0;
    return key_terms.ep[m.to % 10 - 1];
}

// Rook squares of castling by colour and wing, as make_move moves them.
constexpr uint8_t king_from[3] = {0, E1, E8};
constexpr uint8_t king_to[3][2] = {{0, 0}, {G1, C1}, {G8, C8}};
constexpr uint8_t rook_from[3][2] = {{0, 0}, {H1, A1}, {H8, A8}};
constexpr uint8_t rook_to[3][2] = {{0, 0}, {F1, D1}, {F8, D8}};

// The block behind the buckets, with room to align them to a cache line.
void *table_block = nullptr;

}  // namespace

uint64_t strong_key_of_position(const tposition &pos) {
    uint64_t key = 0;
    for (int sq = 21; sq <= 98; sq++) {
        const int code = pos.board[sq];
        if (code != EMPTY && code != EDGE)
            key ^= piece_term(code, sq);
    }
    if (pos.side == BLACK)
        key ^= key_terms.side;
    key ^= key_terms.castle[pos.G[pos.gamecnt].castle & 15];
    if (pos.gamecnt > 0)
        key ^= ep_term(pos.G[pos.gamecnt - 1].m);
    return key;
}

uint64_t strong_child_key(const tposition &pos, uint64_t parent, const tmove &m, const tmove &before, int castle_before,
                          int castle_after) {
    uint64_t key = parent ^ key_terms.side ^ ep_term(before) ^ ep_term(m);
    key ^= key_terms.castle[castle_before & 15] ^ key_terms.castle[castle_after & 15];
    if (m.special == 0) {
        key ^= piece_term(m.piece, m.from) ^ piece_term(m.newpiece, m.to);
        if (m.captured)
            key ^= piece_term(m.captured, m.to);
    } else if (m.special <= 2) {
        // The mover is the side that was to move in the parent.
        const int c = pos.side ^ 3, w = m.special - 1;
        key ^= piece_term(KING | c, king_from[c]) ^ piece_term(KING | c, king_to[c][w]) ^
               piece_term(ROOK | c, rook_from[c][w]) ^ piece_term(ROOK | c, rook_to[c][w]);
    } else {
        key ^= piece_term(m.piece, m.from) ^ piece_term(m.newpiece, m.to) ^ piece_term(PAWN | pos.side, m.special);
    }
    return key;
}

uint64_t strong_null_key(uint64_t parent, const tmove &before) {
    return parent ^ key_terms.side ^ ep_term(before);
}

// ---- the table ------------------------------------------------------------------------

bool alloc_strong_table() {
    free(table_block);
    table_block = nullptr;
    strong_table.buckets = nullptr;
    strong_table.count = 0;
    if (settings.hash_entries == 0)
        return true;
    if (settings.hash_entries < 0)
        return false;
    // The memory the user gave: hash_entries classic slots of 16 bytes.
    const uint64_t count = static_cast<uint64_t>(settings.hash_entries) * 16 / sizeof(tstrong_bucket);
    if (count == 0)
        return true;
    table_block = calloc(count * sizeof(tstrong_bucket) + 64, 1);
    if (table_block == nullptr)
        return false;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(table_block) + 63) & ~uintptr_t{63};
    strong_table.buckets = reinterpret_cast<tstrong_bucket *>(start);
    strong_table.count = count;
    return true;
}

void free_strong_table() {
    free(table_block);
    table_block = nullptr;
    strong_table.buckets = nullptr;
    strong_table.count = 0;
}

void clear_strong_table() {
    if (strong_table.buckets != nullptr)
        memset(static_cast<void *>(strong_table.buckets), 0, strong_table.count * sizeof(tstrong_bucket));
    strong_table.age = 0;
}

namespace {

// An entry is read and written as its three 32-bit words, each with a
// relaxed atomic operation: the table is shared by every search thread
// without a lock.  The first word stores the check XOR the other two, so an
// entry torn by two threads' writes (words of both) fails its check and is
// not used: decoded, its check is the key's only when all three words are
// of one write (but for a chance of 1 in 2^32, that of a false hit).
using tentry_word [[gnu::may_alias]] = uint32_t;

inline tstrong_entry entry_read(const tstrong_entry &slot) {
    const tentry_word *w = reinterpret_cast<const tentry_word *>(&slot);
    uint32_t v[3] = {__atomic_load_n(&w[0], __ATOMIC_RELAXED), __atomic_load_n(&w[1], __ATOMIC_RELAXED),
                     __atomic_load_n(&w[2], __ATOMIC_RELAXED)};
    v[0] ^= v[1] ^ v[2];
    tstrong_entry e;
    memcpy(&e, v, sizeof e);
    return e;
}

inline void entry_write(tstrong_entry &slot, const tstrong_entry &e) {
    uint32_t v[3];
    memcpy(v, &e, sizeof v);
    v[0] ^= v[1] ^ v[2];
    tentry_word *w = reinterpret_cast<tentry_word *>(&slot);
    __atomic_store_n(&w[0], v[0], __ATOMIC_RELAXED);
    __atomic_store_n(&w[1], v[1], __ATOMIC_RELAXED);
    __atomic_store_n(&w[2], v[2], __ATOMIC_RELAXED);
}

inline tstrong_bucket &bucket_of(uint64_t key) {
    return strong_table.buckets[(static_cast<uint64_t>(static_cast<uint32_t>(key)) * strong_table.count) >> 32];
}

}  // namespace

tstrong_probe strong_probe(uint64_t key, int at_ply) {
    tstrong_probe p{false, 0, 0, strong_no_eval, 0, 0};
    if (strong_table.buckets == nullptr)
        return p;
    const uint32_t check = static_cast<uint32_t>(key >> 32);
    tstrong_bucket &b = bucket_of(key);
    for (tstrong_entry &slot : b.e) {
        tstrong_entry e = entry_read(slot);
        if (e.check != check || e.depth == 0)
            continue;
        p.hit = true;
        p.move = e.move;
        int s = e.score;
        if (s > mate_found)
            s -= at_ply;
        else if (s < -mate_found)
            s += at_ply;
        p.score = s;
        p.eval = e.eval;
        p.depth = e.depth - strong_depth_offset;
        p.bound = e.flags & 3;
        // Seen in this search: the entry is not aged out.
        e.flags = static_cast<uint8_t>((strong_table.age << 2) | (e.flags & 3));
        entry_write(slot, e);
        return p;
    }
    return p;
}

void strong_store(uint64_t key, int at_ply, int depth, int bound, int score, int eval, uint16_t move) {
    if (strong_table.buckets == nullptr)
        return;
    const uint32_t check = static_cast<uint32_t>(key >> 32);
    tstrong_bucket &b = bucket_of(key);
    tstrong_entry read[strong_bucket_entries];
    int chosen = 0;
    int worst = 1 << 30;
    for (int i = 0; i < strong_bucket_entries; i++) {
        const tstrong_entry &e = read[i] = entry_read(b.e[i]);
        if (e.check == check && e.depth != 0) {
            chosen = i;
            break;
        }
        const int aged = (strong_table.age - (e.flags >> 2)) & 63;
        const int value = e.depth - 8 * aged;
        if (value < worst) {
            worst = value;
            chosen = i;
        }
    }
    tstrong_entry &e = read[chosen];
    const bool same = e.check == check && e.depth != 0;
    // A shallower result of the same position keeps the deeper one, unless
    // it is exact or the old one is of an earlier search.
    if (same && bound != strong_bound_exact && depth + strong_depth_offset + 3 < e.depth &&
        (e.flags >> 2) == strong_table.age) {
        if (move != 0 && e.move == 0) {
            e.move = move;
            entry_write(b.e[chosen], e);
        }
        return;
    }
    if (move != 0 || !same)
        e.move = move;
    int stored = score;
    if (score > mate_found)
        stored += at_ply;
    else if (score < -mate_found)
        stored -= at_ply;
    e.check = check;
    e.score = static_cast<int16_t>(stored);
    e.eval = static_cast<int16_t>(eval);
    int d = depth + strong_depth_offset;
    e.depth = static_cast<uint8_t>(d < 1 ? 1 : d > 255 ? 255 : d);
    e.flags = static_cast<uint8_t>((strong_table.age << 2) | bound);
    entry_write(b.e[chosen], e);
}

int strong_table_permille() {
    if (strong_table.buckets == nullptr || strong_table.count < 200)
        return 0;
    int used = 0;
    for (int i = 0; i < 200; i++)
        for (const tstrong_entry &slot : strong_table.buckets[i].e) {
            const tstrong_entry e = entry_read(slot);
            used += e.depth != 0 && (e.flags >> 2) == strong_table.age;
        }
    return used;
}
