#pragma once
// The process-wide source of chance. Everything that shuffles or picks at
// random draws from here, so a test can fix the sequence with a seed.
#include <cstdint>

// A number in [0, Range); 0 when Range <= 0.
int Random(int Range);
// A number in [0, 1).
double RandomFloat();
// Seeds from the clock.
void Randomize();
// Fixes the sequence (tests).
void SetRandomSeed(uint64_t Seed);
