// The check the session targets make of every move the engine names: the
// text names a legal move of the current position.  parse_move reads every
// form the engine prints (the short algebraic form, the coordinate form,
// castling as the king's move).
#pragma once

#include <cstdio>
#include <cstdlib>

#include "board/position.h"
#include "shell/shell.h"

// The legal move `text` names; a finding (the run stops) when there is none.
inline tmove named_legal_move(const char *text, const char *what) {
    tmove list[max_moves];
    const int count = legal_moves(list);
    char buf[input_line_size];
    snprintf(buf, sizeof buf, "%s\n", text);
    const tmove *m = parse_move(buf, count, list);
    if (!m) {
        fprintf(stderr, "%s \"%s\" is not legal here\n", what, text);
        abort();
    }
    return *m;
}
