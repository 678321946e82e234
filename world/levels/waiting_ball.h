#pragma once
// Where a level's ball waits for its launch: not on the exit, which would
// win the level before the player has played it, nor on a hazard, which
// would take a life before it.

class Obstacle;
class PlayLevel;

struct WaitingBallTrouble {
    const Obstacle* piece = nullptr;  // none: the ball waits clear of both
    bool exit = false;                // the piece is an exit, else a hazard
};

// The first exit or hazard that the ball at the level's start touches, each
// piece taken where the level's start puts it.
WaitingBallTrouble waitingBallTrouble(const PlayLevel& level);
