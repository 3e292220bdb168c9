// make-eco: converts an opening list into the engine's ECO file.
//
//   make-eco OUT.vantrel LIST.tsv...
//
// Each list line is "code<TAB>name<TAB>moves" with the moves in standard
// algebraic notation and move numbers ("1. e4 e5 2. Nf3"); a first line
// starting with "eco" is a header.  Every line is replayed on the board;
// lines with a move the engine does not read are reported and dropped.
// The engine indexes at most 2048 records, so when the list is longer the
// shortest lines (the main branches) are kept, in list order.  A record is
//
//   [code name]
//   e4 e5 Nf3
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/position.h"
#include "book/book.h"

namespace {

struct trecord {
    std::string header;
    std::string moves;  // without move numbers
    int plies;
    int order;
};

// Replay "1. e4 e5 2. Nf3" and return the moves alone, or "" when a move
// is not legal.
std::string replay(const std::string &pgn, int &plies) {
    set_fen(start_fen);
    std::string out;
    plies = 0;
    char buf[2048];
    snprintf(buf, sizeof buf, "%s", pgn.c_str());
    for (char *t = strtok(buf, " \t\r\n"); t; t = strtok(nullptr, " \t\r\n")) {
        if ((*t >= '0' && *t <= '9') || *t == '.')
            continue;  // a move number
        if (strlen(t) > static_cast<size_t>(eco_token_max))
            return "";
        tmove list[max_moves];
        int count = legal_moves(list);
        const tmove *m = parse_move(t, count, list);
        if (!m || gamecnt >= game_stack_size - 2)
            return "";
        make_move(*m);
        if (!out.empty())
            out += ' ';
        out += t;
        plies++;
    }
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: make-eco OUT.vantrel LIST.tsv...\n");
        return 1;
    }
    std::vector<trecord> records;
    for (int a = 2; a < argc; a++) {
        FILE *f = fopen(argv[a], "r");
        if (!f) {
            fprintf(stderr, "make-eco: cannot read %s\n", argv[a]);
            return 1;
        }
        char line[4096];
        while (fgets(line, sizeof line, f)) {
            line[strcspn(line, "\r\n")] = 0;
            char *code = line, *name = strchr(line, '\t');
            if (!name || strncmp(line, "eco\t", 4) == 0)
                continue;
            *name++ = 0;
            char *moves = strchr(name, '\t');
            if (!moves)
                continue;
            *moves++ = 0;
            int plies;
            std::string m = replay(moves, plies);
            if (m.empty()) {
                fprintf(stderr, "make-eco: %s %s: unreadable moves, dropped\n", code, name);
                continue;
            }
            // The header must stay one bracketed line.
            std::string header = std::string(code) + " " + name;
            std::replace(header.begin(), header.end(), '[', '(');
            std::replace(header.begin(), header.end(), ']', ')');
            records.push_back({header, m, plies, static_cast<int>(records.size())});
        }
        fclose(f);
    }
    if (records.size() > static_cast<size_t>(eco_index_size)) {
        std::stable_sort(records.begin(), records.end(),
                         [](const trecord &x, const trecord &y) { return x.plies < y.plies; });
        records.resize(eco_index_size);
        std::sort(records.begin(), records.end(), [](const trecord &x, const trecord &y) { return x.order < y.order; });
    }
    FILE *out = fopen(argv[1], "wb");
    if (!out) {
        fprintf(stderr, "make-eco: cannot write %s\n", argv[1]);
        return 1;
    }
    for (auto &r : records)
        fprintf(out, "[%s]\n%s\n", r.header.c_str(), r.moves.c_str());
    if (fclose(out) != 0) {
        fprintf(stderr, "make-eco: cannot write %s\n", argv[1]);
        return 1;
    }
    printf("make-eco: %zu records written to %s\n", records.size(), argv[1]);
    return 0;
}
