// The secondary book: 6-byte entries (key, move code) sorted by key, written
// by `vantrel bcreate`.  An interpolation search over the entry numbers finds
// the key; every entry of the key names one book move of weight 100.
//
// The search narrows [lo, hi] by at least one entry per probe, so it ends
// after at most n probes even when a damaged file is not sorted.
#include "board/movecode.h"
#include "book/book.h"
#include "core/bytes.h"
#include "core/settings.h"

namespace {

// Read entry i: 1 on success.
int read_entry(long i, uint32_t &key, uint16_t &code) {
    uint8_t b[6];
    if (i < 0 || i >= sbook_entries)
        return 0;
    if (fseek(sbook_file, i * 6, SEEK_SET) != 0 || fread(b, 1, 6, sbook_file) != 6)
        return 0;
    key = get_le32(b);
    code = get_le16(b + 4);
    return 1;
}

}  // namespace

int sbook_lookup(const tmove *moves, int count, int *indices, int *weights) {
    if (!sbook_file || sbook_entries <= 0)
        return -1;
    uint32_t key = G[gamecnt].hash;
    if (key < sbook_first_key || key > sbook_last_key)
        return -1;
    clearerr(sbook_file);

    // Interpolation search for an entry of the key.
    int64_t lo = 0, hi = sbook_entries - 1;
    int64_t klo = sbook_first_key, khi = sbook_last_key;
    int64_t at;
    uint32_t k;
    uint16_t code;
    if (key == sbook_first_key)
        at = 0;
    else if (key == sbook_last_key)
        at = hi;
    else
        for (;;) {
            if (hi - lo < 2 || khi <= klo)
                return -1;
            int64_t mid = lo + (static_cast<int64_t>(key) - klo) * (hi - lo) / (khi - klo);
            if (mid <= lo)
                mid = lo + 1;
            if (mid >= hi)
                mid = hi - 1;
            if (!read_entry(mid, k, code))
                return -1;
            if (k == key) {
                at = mid;
                break;
            }
            if (k < key) {
                lo = mid;
                klo = k;
            } else {
                hi = mid;
                khi = k;
            }
        }

    // Back to the first entry of the key.
    while (at > 0 && read_entry(at - 1, k, code) && k == key)
        at--;

    // Every entry of the key: the legal moves with its code.
    int n = 0;
    for (; read_entry(at, k, code) && k == key; at++)
        for (int i = 0; i < count && n < book_max_found; i++)
            if (move_code(moves[i]) == code) {
                indices[n] = i;
                weights[n] = 100;
                n++;
            }
    return n;
}
