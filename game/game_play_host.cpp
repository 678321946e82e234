#include "game/game_play_host.h"

#include "game/game.h"
#include "game/states/screen_state.h"

void GamePlayHost::addParticleSystem(ParticleSystem* system) {
    game_.addParticleSystem(system);
}

void GamePlayHost::addConstraint(Constraint* constraint) {
    game_.addConstraint(constraint);
}

void GamePlayHost::removeConstraint(Constraint* constraint) {
    game_.removeConstraint(constraint);
}

PtrVector* GamePlayHost::levelObstacles() {
    PlayLevel* level = game_.currentLevel();
    return level ? &level->obstacles : nullptr;
}

Vec2 GamePlayHost::levelBallStart() {
    PlayLevel* level = game_.currentLevel();
    return level ? level->ballStart : Vec2();
}

const char* GamePlayHost::levelMusic() {
    PlayLevel* level = game_.currentLevel();
    return level ? level->music.c_str() : "";
}

void GamePlayHost::setLevelActive(bool active) {
    if (PlayLevel* level = game_.currentLevel())
        level->active = active;
}

void GamePlayHost::restartLevel() {
    if (PlayLevel* level = game_.currentLevel())
        level->restart();
}

void GamePlayHost::notifyLevelEntities() {
    if (PlayLevel* level = game_.currentLevel())
        level->notifyEntities();
}

bool GamePlayHost::levelDemo(PlayDemo& demo) {
    PlayLevel* level = game_.currentLevel();
    if (!level || !level->hasDemo())
        return false;
    demo.ballVelocity = level->demo()->ballVelocity;
    demo.ballStart = level->demo()->ballStart;
    demo.hasBallStart = level->demo()->hasBallStart;
    return true;
}

void GamePlayHost::runLevelDemoCommands() {
    PlayLevel* level = game_.currentLevel();
    if (level && level->hasDemo())
        level->demo()->runCommands();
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

bool GamePlayHost::isPlayable() {
    return game_.isPlayable();
}

int GamePlayHost::currentStateId() {
    return game_.currentStateIndex;
}

Menu* GamePlayHost::menu(int index) {
    return game_.menu(index);
}
