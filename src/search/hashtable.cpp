// Transposition table: one array of 16-byte slots, three slots per key.
//
// A key's slots are (key + j) mod hash_entries for j = 0, 1, 2 (the sum in
// unsigned 32-bit arithmetic), so the table size need not be a power of two.
// Mate scores are stored relative to the storing node and made relative to
// the probing node again when read, so a mate found in one part of the tree
// keeps its true distance when it is met elsewhere.
#include <cstdint>
#include <cstdlib>

#include "core/settings.h"
#include "search/search.h"
#include "search/strong.h"

thashentry *hash_table = nullptr;
uint32_t hash_size = 0;
uint32_t hash_age = 0;
uint64_t hash_magic = 0;

namespace {

// The block behind hash_table: zero-filled by calloc (which leaves the pages
// of a large table untouched until they are used), with room to move the
// table's start to a cache-line boundary.
void *hash_block = nullptr;

}  // namespace

bool alloc_hash_table() {
    free(hash_block);
    hash_block = nullptr;
    hash_table = nullptr;
    hash_size = 0;
    hash_magic = 0;
    // The strong search keeps its own table in the same memory.
    free_strong_table();
    if (search_kind == search_strong)
        return alloc_strong_table();
    if (settings.hash_entries == 0)
        return true;
    if (settings.hash_entries < 0)
        return false;
    // Aligned to a cache line, so that a key's three slots touch at most
    // two lines.  A size the machine cannot give is halved until it can: a
    // smaller table plays far better than none.
    const int32_t wanted = settings.hash_entries;
    for (;;) {
        const size_t bytes = static_cast<size_t>(settings.hash_entries) * sizeof(thashentry);
        hash_block = std::calloc(bytes + 64, 1);
        if (hash_block != nullptr)
            break;
        settings.hash_entries /= 2;
        if (settings.hash_entries == 0) {
            settings.hash_entries = wanted;
            return false;
        }
    }
    if (settings.hash_entries != wanted)
        tell_user(message_note, "cannot alloc hashtable of %lld kB, using %lld kB",
                  static_cast<long long>(wanted) * static_cast<long long>(sizeof(thashentry)) / 1024,
                  static_cast<long long>(settings.hash_entries) * static_cast<long long>(sizeof(thashentry)) / 1024);
    const uintptr_t start = (reinterpret_cast<uintptr_t>(hash_block) + 63) & ~uintptr_t{63};
    hash_table = reinterpret_cast<thashentry *>(start);
    hash_size = static_cast<uint32_t>(settings.hash_entries);
    hash_magic = UINT64_MAX / hash_size + 1;
    return true;
}

const thashentry *tt_find(tsearch_thread &t, thashentry &copy) {
    if (hash_table == nullptr)
        return nullptr;
    const uint32_t key = t.pos.G[t.pos.gamecnt].hash;
    const uint32_t size = hash_size;
    const uint32_t slot0 = tt_home(key);
    for (uint32_t j = 0; j < 3; j++) {
        copy = tt_read(hash_table[tt_slot(key, slot0, j, size)]);
        if (copy.key == key)
            return &copy;
    }
    return nullptr;
}

void tt_store(tsearch_thread &t, int score, int alpha, int beta) {
    if (hash_table == nullptr)
        return;
    const uint32_t key = t.pos.G[t.pos.gamecnt].hash;
    const uint16_t age = static_cast<uint16_t>(hash_age);
    const uint32_t size = hash_size;
    const uint32_t slot0 = tt_home(key);
    // The three slots as read now; the chosen one is written back whole.
    thashentry *at[3];
    thashentry slots[3];
    const thashentry *s[3];
    for (uint32_t j = 0; j < 3; j++) {
        at[j] = &hash_table[tt_slot(key, slot0, j, size)];
        slots[j] = tt_read(*at[j]);
        s[j] = &slots[j];
    }

    // 1. Choose the slot: this position or a free slot; else the oldest slot
    //    of an earlier search; else the shallowest, lower bounds first.
    const thashentry *e = nullptr;
    for (int j = 0; j < 3 && e == nullptr; j++)
        if (s[j]->key == key || s[j]->key == 0)
            e = s[j];
    if (e == nullptr) {
        for (int j = 0; j < 3; j++)
            if (s[j]->age < age && (e == nullptr || s[j]->age < e->age))
                e = s[j];
    }
    if (e == nullptr) {
        e = s[0];
        for (int j = 1; j < 3; j++) {
            int dj = tt_depth(*s[j]), de = tt_depth(*e);
            if (dj < de || (dj == de && tt_bound(*s[j]) == 3 && tt_bound(*e) != 3))
                e = s[j];
        }
    }

    thashentry v = *e;
    thashentry *const home = at[e - slots];

    // 2. A deeper exact or upper-bound result of this position stays.
    bool same = v.key == key;
    if (same && tt_depth(v) > t.pos.depth && tt_bound(v) != 3)
        return;

    // 3. Mate scores are stored as seen from the root of the subtree.
    int stored = score;
    if (score > mate_found)
        stored = score + t.pos.ply;
    else if (score < -mate_found)
        stored = score - t.pos.ply;

    // 4. Bound.
    uint32_t bound = score <= alpha ? 2u : score < beta ? 1u : 3u;

    // 5. Best move.
    if (bound != 2)
        v.move = move_code(t.pv[t.pos.ply][t.pos.ply]);
    else if (!same)
        v.move = 0;

    // 6. The rest.
    v.key = key;
    v.score = static_cast<int16_t>(stored);
    v.depth_word = static_cast<uint16_t>((v.depth_word & 0xc000u) | (static_cast<uint32_t>(t.pos.depth) & 0x3fffu));
    v.bound_word = bound;
    v.age = age;
    tt_write(*home, v);
}
