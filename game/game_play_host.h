#pragma once
// The Game's side of the play interface: the play field reaches the physics
// lists, the current level, its clock and the screen through it.

#include "world/play/play_host.h"

class Game;

class GamePlayHost : public PlayHost {
public:
    explicit GamePlayHost(Game& game) : game_(game) {}

    void addParticleSystem(ParticleSystem* system) override;
    void addConstraint(Constraint* constraint) override;
    void removeConstraint(Constraint* constraint) override;
    PlayLevel* currentLevel() override;
    int currentLevelIndex() override;
    float levelClock() override;
    void setLevelClock(float seconds) override;
    void setLevelClockRunning(bool running) override;
    bool isPlayable() override;
    bool tallyShown() override;
    Menu* helpMenu() override;

private:
    Game& game_;
};
