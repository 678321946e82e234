#pragma once
// What play's lives come to: the one rule of the game and of any world that
// stands in for it, so that a measure of play counts lives as the game does.

// A game begins with this many lives.
constexpr int kStartingLives = 3;
// A lost main ball costs this many (extra balls and satellites cost none).
constexpr int kLivesPerLostBall = 1;

// The lives after a change by count (a lost ball's is -kLivesPerLostBall),
// never below 0; with none left the game is over.
struct LivesAfter {
    int lives;
    bool gameOver;
};
LivesAfter livesAfter(int lives, int count);
