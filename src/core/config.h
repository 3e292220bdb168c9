// Build configuration.
//
// The engine is built twice from the same sources: the fixed configuration
// (`vantrel`, what users run) and the tuning configuration (`vantrel-tune`),
// which reads `vantrel.ini`, can print an evaluation breakdown and uses a few
// different material thresholds.  The build defines VANTREL_TUNE to 1 for the
// tuning configuration; everything that differs is selected at compile time
// through the constant below.
#pragma once

#ifndef VANTREL_TUNE
#define VANTREL_TUNE 0
#endif

inline constexpr bool tuning_build = VANTREL_TUNE != 0;
