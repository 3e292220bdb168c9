// Reading the games and keeping their quiet positions.
#include <cctype>
#include <cstring>
#include <utility>

#include "board/position.h"
#include "core/score.h"
#include "core/settings.h"
#include "fit/fit.h"

namespace {

constexpr int token_max = 255;

// Read a token of non-blank characters whose first character is c (cut at
// token_max characters); leaves the character after it unread.
void read_token(FILE *in, int c, char *out) {
    int n = 0;
    while (c != EOF && !isspace(c) && c != '{' && c != '(' && c != ')' && c != ';' && c != '[') {
        if (n < token_max)
            out[n++] = static_cast<char>(c);
        c = fgetc(in);
    }
    out[n] = 0;
    if (c != EOF)
        ungetc(c, in);
}

// A tag line whose '[' was read: its name and value.
void read_tag(FILE *in, std::string &name, std::string &value) {
    name.clear();
    value.clear();
    int c = fgetc(in);
    while (c != EOF && c != '\n' && !isspace(c) && c != '"' && c != ']') {
        name += static_cast<char>(c);
        c = fgetc(in);
    }
    while (c != EOF && c != '\n' && c != '"')
        c = fgetc(in);
    if (c == '"') {
        c = fgetc(in);
        while (c != EOF && c != '\n' && c != '"') {
            if (c == '\\') {
                c = fgetc(in);
                if (c == EOF || c == '\n')
                    break;
            }
            if (value.size() < token_max)
                value += static_cast<char>(c);
            c = fgetc(in);
        }
    }
    while (c != EOF && c != '\n')
        c = fgetc(in);
}

int result_of(const char *text) {
    if (strcmp(text, "1-0") == 0)
        return 2;
    if (strcmp(text, "0-1") == 0)
        return 0;
    if (strcmp(text, "1/2-1/2") == 0)
        return 1;
    return -1;
}

// A Termination tag saying the game was stopped before it was played out:
// adjudicated (by a rule of the event, a tablebase, a person) or lost on
// time.
bool stopped_early(std::string t) {
    for (char &c : t)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    for (const char *word : {"adjudicat", "time", "forfeit", "draw rule", "tb ", "tablebase"})
        if (t.find(word) != std::string::npos)
            return true;
    return false;
}

bool is_result_token(const char *t) {
    return strcmp(t, "1-0") == 0 || strcmp(t, "0-1") == 0 || strcmp(t, "1/2-1/2") == 0 || strcmp(t, "*") == 0;
}

// The legal moves of the side to move (the generator's moves whose mover
// does not stand in check afterwards).
int strictly_legal(tmove *out) {
    tmove list[max_moves];
    const int count = legal_moves(list);
    int n = 0;
    for (int i = 0; i < count; i++) {
        make_move(list[i]);
        if (!attacked(plist[side ^ 3].next, side))
            out[n++] = list[i];
        unmake_move(list[i]);
    }
    return n;
}

int piece_worth(int code) {
    return piece_value[(code & 0x7c) >> 4];
}

// Quiescence search over captures and promotions, with the evaluation of
// the default record standing pat.  max_ply bounds the line.
int quiesce(int alpha, int beta, int left) {
    thread_eval_state().search.total_material = G[gamecnt].mtrl + G[gamecnt].xmtrl;
    const int stand = evaluate(thread_eval_state(), game);
    if (stand >= beta)
        return stand;
    if (stand > alpha)
        alpha = stand;
    if (left == 0 || game_stack_full())
        return alpha;
    tmove list[max_moves];
    const int count = legal_moves(list);
    // Captures and promotions, the most valuable victim first, then the
    // cheapest attacker.
    int order[max_moves], key[max_moves], n = 0;
    for (int i = 0; i < count; i++) {
        const tmove &m = list[i];
        const bool promotion = m.special == 0 && m.newpiece != m.piece;
        const bool capture = m.captured != 0 || (m.special > 2);
        if (!capture && !promotion)
            continue;
        const int victim = m.special > 2 ? 100 : piece_worth(m.captured);
        key[n] = 16 * (victim + (promotion ? piece_worth(m.newpiece) : 0)) - piece_worth(m.piece) / 64;
        order[n++] = i;
    }
    for (int a = 1; a < n; a++)
        for (int b = a; b > 0 && key[b] > key[b - 1]; b--) {
            std::swap(key[b], key[b - 1]);
            std::swap(order[b], order[b - 1]);
        }
    for (int k = 0; k < n; k++) {
        const tmove &m = list[order[k]];
        make_move(m);
        if (attacked(plist[side ^ 3].next, side)) {
            unmake_move(m);
            continue;
        }
        const int v = -quiesce(-beta, -alpha, left - 1);
        unmake_move(m);
        if (v > alpha) {
            alpha = v;
            if (alpha >= beta)
                break;
        }
    }
    return alpha;
}

// Quiet: not in check, and no capture or promotion raises the quiescence
// search above the evaluation (its line is empty).
bool quiet_position() {
    if (attacked(plist[side].next, side ^ 3))
        return false;
    const int saved_ply = ply, saved_depth = depth;
    thread_eval_state().search.total_material = G[gamecnt].mtrl + G[gamecnt].xmtrl;
    const int stand = evaluate(thread_eval_state(), game);
    const int best = quiesce(stand, score_infinite, 8);
    ply = saved_ply;
    depth = saved_depth;
    return best <= stand;
}

// The trace is large: one, kept off the stack.
teval_trace trace;

}  // namespace

bool fit_read_game(FILE *in, tfit_game &g) {
    g.fen.clear();
    g.moves.clear();
    g.result = -1;
    g.cut_short = false;
    bool tags = false, moves = false;
    std::string name, value;
    char token[token_max + 1];
    int depth_paren = 0;
    for (;;) {
        int c = fgetc(in);
        if (c == EOF)
            return tags || moves;
        if (isspace(c))
            continue;
        if (c == '[' && depth_paren == 0) {
            if (moves) {
                // A tag after the moves without a result: the next game starts.
                ungetc(c, in);
                return true;
            }
            read_tag(in, name, value);
            tags = true;
            if (name == "Result")
                g.result = result_of(value.c_str());
            else if (name == "FEN")
                g.fen = value;
            else if (name == "Termination")
                g.cut_short = stopped_early(value);
            continue;
        }
        if (c == '{') {
            while (c != EOF && c != '}')
                c = fgetc(in);
            continue;
        }
        if (c == ';' || (c == '%' && !moves)) {
            while (c != EOF && c != '\n')
                c = fgetc(in);
            continue;
        }
        if (c == '(') {
            depth_paren++;
            continue;
        }
        if (c == '}')
            continue;  // a brace without its opening one
        if (c == ')') {
            if (depth_paren > 0)
                depth_paren--;
            continue;
        }
        read_token(in, c, token);
        if (!token[0]) {
            // A lone bracket or brace character read_token stopped at: drop it.
            fgetc(in);
            continue;
        }
        if (depth_paren > 0)
            continue;
        if (is_result_token(token)) {
            if (g.result < 0)
                g.result = result_of(token);
            return true;
        }
        moves = true;
        if (token[0] == '$')
            continue;
        // Move numbers ("12." or "12...") and numbers glued to a move ("12.e4").
        const char *t = token;
        while (*t >= '0' && *t <= '9')
            t++;
        if (t != token) {
            while (*t == '.')
                t++;
            if (!*t)
                continue;
        }
        g.moves.emplace_back(t);
    }
}

bool fit_start(const tfit_game &g) {
    if (set_fen(g.fen.empty() ? start_fen : g.fen.c_str()) != 0)
        return false;
    draw_score = 0;
    ply = 0;
    return true;
}

bool fit_play(const tfit_game &g, int i) {
    if (i < 0 || i >= static_cast<int>(g.moves.size()) || game_stack_full())
        return false;
    tmove list[max_moves];
    const int count = strictly_legal(list);
    const tmove *m = parse_move(g.moves[i].c_str(), count, list);
    if (!m)
        return false;
    const tmove played = *m;
    make_move(played);
    return true;
}

bool fit_add_game(const tfit_game &g, long number, const tfit_select &sel, tfit_data &data) {
    data.games++;
    if (g.result < 0)
        return true;
    if (!fit_start(g)) {
        data.games_broken++;
        return false;
    }
    data.games_used++;
    const bool validation = number % 10 == 9;
    const int total = static_cast<int>(g.moves.size());
    const int last = g.cut_short ? total - sel.skip_end : total;
    bool ok = true;
    for (int i = 0; i <= total; i++) {
        // The position after i moves.
        if (i >= 2 * sel.skip_moves && i <= last) {
            data.seen++;
            ply = 0;
            if (G[gamecnt].rule50 > 76) {
                // Fading towards a fifty-move draw: not the trace's score.
            } else if (!quiet_position()) {
                data.not_quiet++;
            } else {
                ply = 0;
                thread_eval_state().search.total_material = G[gamecnt].mtrl + G[gamecnt].xmtrl;
                eval_trace(thread_eval_state(), game, default_eval_weights, trace);
                if (trace.handed_over || trace.overflow) {
                    data.decided++;
                } else {
                    tfit_position p;
                    p.constant = static_cast<float>(trace.constant);
                    p.first = static_cast<uint32_t>(data.ids.size());
                    p.n = 0;
                    for (int k = 0; k < trace.n; k++) {
                        const int id = trace.terms[k].id;
                        if (!eval_weight_real(id)) {
                            // Not a weight (a table's unused entry, always 0).
                            p.constant += trace.terms[k].coef * default_eval_weights.v[id];
                            continue;
                        }
                        data.ids.push_back(static_cast<uint16_t>(id));
                        data.coefs.push_back(trace.terms[k].coef);
                        p.n++;
                    }
                    p.result = static_cast<uint8_t>(g.result);
                    p.validation = validation;
                    data.positions.push_back(p);
                    if (validation)
                        data.validation_at.push_back(
                            {static_cast<uint32_t>(data.validation_games.size()), static_cast<uint16_t>(i)});
                }
            }
        }
        if (i == total)
            break;
        if (game_stack_full())
            break;
        if (!fit_play(g, i)) {
            data.games_broken++;
            ok = false;
            break;
        }
    }
    ply = 0;
    if (validation)
        data.validation_games.push_back(g);
    return ok;
}
