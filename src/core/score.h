// Score units and the named scores.
//
// Scores are centipawns from the side to move's point of view.  A side that
// is mated at distance `ply` from the root scores ply - mate_score, so a
// nearer mate is a better (or, for the mated side, worse) score.
#pragma once

#include <cstdint>

// Bound beyond every real score: the full search window is
// (-score_infinite, score_infinite).
inline constexpr int32_t score_infinite = 30000;
// Score of being mated at the root; a mate at ply p is p - mate_score.
inline constexpr int32_t mate_score = 30000;
// Scores beyond this (in either sign) are mates found within 100 plies: the
// search reports them as mates and the table stores them distance-free.
inline constexpr int32_t mate_found = 29900;
// Scores beyond this (in either sign) count as mate scores of any distance
// when a stored or learned score is carried from one ply to another.
inline constexpr int32_t mate_zone = 29000;
// The learning file's answer for a position it holds nothing about (out of
// the 16-bit range of a stored score that can be a real one).
inline constexpr int32_t learn_none = 32123;
