/*
 * Tries the level's exits and hazards in list order against a ball resting at the start and
 * reports the first one touched.
 */
#include "world/levels/waiting_ball.h"

#include "world/levels/level.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/play/ball_set.h"

WaitingBallTrouble waitingBallTrouble(const PlayLevel& level) {
    WaitingBallTrouble trouble;
    for (int i = 0; i < level.obstacleCount() && !trouble.piece; ++i) {
        Obstacle* piece = level.obstacle(i);
        // A monster's parts go where their monster puts them.
        if (piece->owner)
            continue;
        const ObstacleState* first = piece->def->state(0);
        // Only the first state decides: tangible with a node multiplier of zero.
        const bool hazard = first && first->tangible && first->nodeMultiplier == 0;
        if (!piece->def->hasExitState && !hazard)
            continue;
        // The test needs the piece at its start; its present position is put back afterwards,
        // touched or not.
        const Vec2 kept = piece->position;
        piece->position = piece->startPosition();
        if (piece->touchesCircle(level.ballStart, BallSet::kBallRadius)) {
            trouble.piece = piece;
            trouble.exit = piece->def->hasExitState;
        }
        piece->position = kept;
    }
    return trouble;
}
