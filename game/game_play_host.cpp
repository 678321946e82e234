/*
 * Passes each call of the play interface straight on to the one Game it refers to, and keeps no
 * state of its own, so the level, clock and screen read through it are the Game's current ones.
 */
#include "game/game_play_host.h"

#include "game/game.h"

void GamePlayHost::addParticleSystem(ParticleSystem* system) {
    game_.addParticleSystem(system);
}

void GamePlayHost::addConstraint(Constraint* constraint) {
    game_.addConstraint(constraint);
}

void GamePlayHost::removeConstraint(Constraint* constraint) {
    game_.removeConstraint(constraint);
}

PlayLevel* GamePlayHost::currentLevel() {
    return game_.currentLevel();
}

int GamePlayHost::currentLevelIndex() {
    return game_.currentLevelIndex;
}

float GamePlayHost::levelClock() {
    return game_.levelClock;
}

void GamePlayHost::setLevelClock(float seconds) {
    game_.levelClock = seconds;
}

void GamePlayHost::setLevelClockRunning(bool running) {
    game_.levelClockRunning = running;
}

// False as long as a modal menu is open, even one still sliding.
bool GamePlayHost::isPlayable() {
    return game_.isPlayable();
}

bool GamePlayHost::tallyShown() {
    return game_.currentStateIndex == Game::kFanfareState;
}

Menu* GamePlayHost::helpMenu() {
    return game_.menu(Game::kHelpMenu);
}
