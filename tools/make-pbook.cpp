// make-pbook: writes the primary book from a collection of games.
//
//   make-pbook OUT.vantrel GAMES.pgn...
//
// The first plies of every game that starts from the initial position are
// replayed.  A position becomes a book line when enough games reached it;
// its moves are those played in a fair share of those games that scored at
// least reasonably for the side that played them.  Popular moves get marks:
// "!!" (weight 300) from 40 % of the games on, "!" (weight 200) from 20 %.
// Lines are written sorted by position string after a header line, which
// the engine never matches.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "board/position.h"
#include "book/book.h"

namespace {

constexpr int max_plies = 20;       // plies of each game looked at
constexpr int min_games = 40;       // games that reached a position
constexpr double min_share = 0.08;  // of those games, for a move to be kept
constexpr int min_move_games = 6;
constexpr double min_score = 0.35;  // points per game for the mover
constexpr int line_max = 99;

struct tstat {
    int games = 0;
    double points = 0;
};

struct tposition {
    int games = 0;
    std::map<std::string, tstat> moves;
};

std::map<std::string, tposition> book;

std::string coord(const tmove &m) {
    if (m.special == 1)
        return "O-O";
    if (m.special == 2)
        return "O-O-O";
    std::string s;
    s += static_cast<char>('a' + m.from % 10 - 1);
    s += static_cast<char>('1' + m.from / 10 - 2);
    s += static_cast<char>('a' + m.to % 10 - 1);
    s += static_cast<char>('1' + m.to / 10 - 2);
    if (m.newpiece != m.piece)
        s += " pnbrqk"[(m.newpiece >> 4) & 7];
    return s;
}

// One game: its result for White (1, 0.5, 0) and its movetext.
void add_game(double white_points, const std::string &movetext) {
    set_fen(start_fen);
    char buf[1 << 16];
    snprintf(buf, sizeof buf, "%s", movetext.c_str());
    int plies = 0;
    for (char *t = strtok(buf, " \t\r\n"); t && plies < max_plies; t = strtok(nullptr, " \t\r\n")) {
        if ((*t >= '0' && *t <= '9') || *t == '.' || *t == '*' || *t == '$' || *t == '{')
            continue;
        tmove list[max_moves];
        int count = legal_moves(list);
        const tmove *m = parse_move(t, count, list);
        if (!m)
            return;
        char key[position_string_size];
        position_string(key);
        tposition &p = book[key];
        p.games++;
        tstat &s = p.moves[coord(*m)];
        s.games++;
        s.points += side == WHITE ? white_points : 1 - white_points;
        make_move(*m);
        plies++;
    }
}

int read_games(const char *path) {
    FILE *f = fopen(path, "r");
    if (!f) {
        fprintf(stderr, "make-pbook: cannot read %s\n", path);
        return 0;
    }
    char line[4096];
    std::string movetext;
    double result = -1;
    int setup = 0, in_moves = 0, games = 0;
    auto finish = [&]() {
        if (in_moves && result >= 0 && !setup) {
            add_game(result, movetext);
            games++;
        }
        movetext.clear();
        result = -1;
        setup = in_moves = 0;
    };
    while (fgets(line, sizeof line, f)) {
        if (line[0] == '[') {
            if (in_moves)
                finish();
            if (strncmp(line, "[Result \"1-0\"", 13) == 0)
                result = 1;
            else if (strncmp(line, "[Result \"0-1\"", 13) == 0)
                result = 0;
            else if (strncmp(line, "[Result \"1/2-1/2\"", 17) == 0)
                result = 0.5;
            else if (strncmp(line, "[SetUp \"1\"", 10) == 0 || strncmp(line, "[FEN ", 5) == 0)
                setup = 1;
        } else if (line[0] != '\n' && line[0] != '\r') {
            in_moves = 1;
            movetext += line;
        }
    }
    finish();
    fclose(f);
    return games;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: make-pbook OUT.vantrel GAMES.pgn...\n");
        return 1;
    }
    int games = 0;
    for (int a = 2; a < argc; a++)
        games += read_games(argv[a]);

    std::vector<std::string> lines;
    for (auto &[key, p] : book) {
        if (p.games < min_games)
            continue;
        std::vector<std::pair<int, std::string>> kept;
        for (auto &[move, s] : p.moves)
            if (s.games >= min_move_games && s.games >= min_share * p.games && s.points >= min_score * s.games)
                kept.push_back({-s.games, move});
        if (kept.empty())
            continue;
        std::sort(kept.begin(), kept.end());
        std::string line = key;  // ends in its space
        int written = 0;
        for (auto &[neg, move] : kept) {
            double share = -neg / static_cast<double>(p.games);
            std::string token = move + (share >= 0.4 ? "!!" : share >= 0.2 ? "!" : "");
            if (line.size() + token.size() + 1 > static_cast<size_t>(line_max))
                break;
            line += (written++ ? " " : "") + token;
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    FILE *out = fopen(argv[1], "wb");
    if (!out) {
        fprintf(stderr, "make-pbook: cannot write %s\n", argv[1]);
        return 1;
    }
    fprintf(out, "; vantrel primary book: %zu positions from %d games\n", lines.size(), games);
    for (auto &l : lines)
        fprintf(out, "%s\n", l.c_str());
    if (fclose(out) != 0) {
        fprintf(stderr, "make-pbook: cannot write %s\n", argv[1]);
        return 1;
    }
    printf("make-pbook: %zu positions from %d games written to %s\n", lines.size(), games, argv[1]);
    return 0;
}
