#pragma once
// Random numbers in a range, the game's rounding rule and guarded maths.

void seedRandom(unsigned seed);
float randomFloat(float min, float max);
int randomInt(int min, int max);
int roundHalfDown(float x);
float safeDivide(float a, float b);
float safeSqrt(float x);
