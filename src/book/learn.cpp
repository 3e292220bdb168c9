// The learning file: a hash table of 8-byte records (key, depth, score) on
// disk, read and written in place through one stream.  A position lives in
// its home slot (key mod n) or one of the seven slots after it.  Every
// access seeks first, so a store is seen by the next lookup through the
// same stream even before the stream is flushed.
#include "book/book.h"
#include "core/bytes.h"
#include "core/score.h"
#include "core/settings.h"

namespace {

struct tlearn {
    uint32_t key;
    int16_t depth;
    int16_t score;
};

long learn_slots() {
    if (!settings.learn || !learn_file)
        return 0;
    return learn_size / 8;
}

int read_slot(long i, tlearn &r) {
    uint8_t b[8];
    if (fseek(learn_file, i * 8, SEEK_SET) != 0 || fread(b, 1, 8, learn_file) != 8)
        return 0;
    r.key = get_le32(b);
    r.depth = static_cast<int16_t>(get_le16(b + 4));
    r.score = static_cast<int16_t>(get_le16(b + 6));
    return 1;
}

int write_slot(long i, const tlearn &r) {
    uint8_t b[8];
    put_le32(b, r.key);
    put_le16(b + 4, static_cast<uint16_t>(r.depth));
    put_le16(b + 6, static_cast<uint16_t>(r.score));
    if (fseek(learn_file, i * 8, SEEK_SET) != 0)
        return 0;
    return fwrite(b, 1, 8, learn_file) == 8;
}

}  // namespace

int learn_lookup() {
    long n = learn_slots();
    if (n == 0)
        return learn_none;
    clearerr(learn_file);
    uint32_t key = G[gamecnt].hash;
    long home = static_cast<long>(key % static_cast<uint32_t>(n));
    for (int k = 0; k < 8; k++) {
        tlearn r;
        if (!read_slot((home + k) % n, r) || r.key == 0)
            return learn_none;
        if (r.key == key)
            return r.depth >= depth ? r.score : learn_none;
    }
    return learn_none;
}

void learn_store(int d, int score) {
    long n = learn_slots();
    if (n == 0 || d <= 400)
        return;
    clearerr(learn_file);
    uint32_t key = G[gamecnt].hash;
    long home = static_cast<long>(key % static_cast<uint32_t>(n));
    long best = home, target = -1;
    int max = -1000;
    for (int k = 0; k < 8; k++) {
        tlearn r;
        if (!read_slot((home + k) % n, r))
            return;
        if (r.key == 0) {
            target = home + k;
            break;
        }
        if (r.key == key) {
            if (r.depth > d)
                return;
            target = home + k;
            break;
        }
        if (r.depth > max) {
            max = r.depth;
            best = home + k;
        }
    }
    if (target < 0)
        target = best;
    if (d > 32767)
        d = 32767;
    tlearn rec = {key, static_cast<int16_t>(d), static_cast<int16_t>(score)};
    write_slot(target % n, rec);
}
