// The ECO index: the names of the openings.
//
// The ECO file is a text file of records "[code name]" followed by the moves
// of the opening from the initial position, in any notation the move parser
// reads.  Building the index replays every record once from the initial
// position and keeps, in file order, the key of the position each record
// leads to and the record's offset.  The current position is then named by
// the first record that leads to it, trying earlier positions of the game
// when the current one has no name.
//
// The index is built when the shell first asks, wherever the game stands:
// the replay runs on the one board of the program, so the game (board, piece lists,
// game record, side to move, castling rights, fifty-move count, the
// engine's side and the draw score that setting a position resets) is kept
// aside and put back afterwards.  The walk back to earlier positions stops
// where undo stops: at the position that was set last, and never through a
// record node that holds no move (a position set with a move number has
// empty nodes below it).
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "core/settings.h"

int eco_state = 1;

namespace {

struct teco {
    uint32_t key;
    int32_t offset;
};

// Kept by the main thread for the run once built (the bk command's, like
// the game it names).
teco eco_index[eco_index_size];
int eco_count = 0;

int is_space(int c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Replay the ECO file into the index.
void build_index() {
    FILE *f = eco_file;
    eco_count = 0;
    clearerr(f);
    if (fseek(f, 0, SEEK_SET) != 0)
        return;
    int c = getc(f);
    for (;;) {
        // 1. Up to the next "[".
        while (c != EOF && c != '[')
            c = getc(f);
        if (c == EOF)
            return;
        long offset = ftell(f) - 1;
        // 2. The header.
        while (c != EOF && c != ']')
            c = getc(f);
        if (c == EOF)
            return;
        c = getc(f);
        // 3. The moves, as far as they are legal.
        set_fen(start_fen);
        for (;;) {
            while (c != EOF && is_space(c))
                c = getc(f);
            char token[eco_token_max + 1];
            int len = 0;
            while (c != EOF && c != '[' && !is_space(c) && len < eco_token_max) {
                token[len++] = static_cast<char>(c);
                c = getc(f);
            }
            token[len] = 0;
            if (len == 0)
                break;
            tmove list[max_moves];
            int count = legal_moves(list);
            const tmove *m = parse_move(token, count, list);
            if (!m || gamecnt >= game_stack_size - 2)
                break;
            make_move(*m);
            if (c == '[')
                break;
        }
        // 4. The entry.
        if (eco_count < eco_index_size && offset >= 0 && offset <= INT32_MAX) {
            eco_index[eco_count].key = G[gamecnt].hash;
            eco_index[eco_count].offset = static_cast<int32_t>(offset);
            eco_count++;
        }
        // 5. On to the next record.
    }
}

int find_key(uint32_t key) {
    for (int i = 0; i < eco_count; i++)
        if (eco_index[i].key == key)
            return i;
    return -1;
}

// The game kept aside while the index is built.
struct tsaved_game {
    uint8_t board[120];
    tplistnode plist[120];
    tgamenode G[game_stack_size];
    uint8_t side;
    int32_t gamecnt, ply, depth, machine, draw_score;
};
tsaved_game saved;

void save_game() {
    memcpy(saved.board, board, sizeof board);
    memcpy(saved.plist, plist, sizeof plist);
    memcpy(saved.G, G, sizeof G);
    saved.side = side;
    saved.gamecnt = gamecnt;
    saved.ply = ply;
    saved.depth = depth;
    saved.machine = settings.machine;
    saved.draw_score = draw_score;
}

void restore_game() {
    memcpy(board, saved.board, sizeof board);
    sync_bitboards();
    memcpy(plist, saved.plist, sizeof plist);
    memcpy(G, saved.G, sizeof G);
    side = saved.side;
    gamecnt = saved.gamecnt;
    ply = saved.ply;
    depth = saved.depth;
    settings.machine = saved.machine;
    draw_score = saved.draw_score;
}

// The lowest position of the game that the walk back may reach: the one
// after the first move, and not below the position that was set last.
int lowest_named() {
    return base_gamecnt > 1 ? base_gamecnt : 1;
}

// The header of record i without its brackets, into name; 0 when the
// record cannot be read.
int read_record(int i, char *name) {
    char line[eco_opening_size];
    clearerr(eco_file);
    if (fseek(eco_file, eco_index[i].offset, SEEK_SET) != 0 || !fgets(line, sizeof line, eco_file))
        return 0;
    char *open = strchr(line, '[');
    if (open)
        *open = ' ';
    char *close = strrchr(line, ']');
    if (close)
        *close = 0;
    else
        line[strcspn(line, "\r\n")] = 0;
    strcpy(name, line);
    return 1;
}

}  // namespace

bool eco_index_pending() {
    return eco_file != nullptr && eco_state == 1;
}

int eco_build_index() {
    save_game();
    build_index();
    restore_game();
    eco_state = 2;
    return eco_count;
}

int eco_opening_name(char *name) {
    name[0] = 0;
    if (!eco_file || eco_state != 2 || gamecnt == 0)
        return -1;
    static tmove taken[game_stack_size];
    int back = 0;
    const int lowest = lowest_named();
    int found = find_key(G[gamecnt].hash);
    while (found < 0 && gamecnt > lowest && G[gamecnt - 1].m.from != 0) {
        taken[back++] = G[gamecnt - 1].m;
        unmake_move(G[gamecnt - 1].m);
        found = find_key(G[gamecnt].hash);
    }
    while (back > 0)
        make_move(taken[--back]);
    return found >= 0 && read_record(found, name);
}
