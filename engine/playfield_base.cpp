/*
 * Passes the playfield's update and drawing on to one effect layer, and matches power-up names
 * against a fixed table; the power-up and input hooks do nothing here.
 */
#include "engine/playfield_base.h"

#include "engine/fx/effect_layer.h"

PlayfieldBase::PlayfieldBase() : effects(new EffectLayer) {}

PlayfieldBase::~PlayfieldBase() = default;

void PlayfieldBase::update(float dt) {
    effects->update(dt);
}

void PlayfieldBase::drawBackground(Canvas& canvas) {
    effects->drawBackground(canvas);
}

void PlayfieldBase::drawForeground(Canvas& canvas) {
    effects->drawForeground(canvas);
}

// True lets a name match as a prefix. A row's position is the index powerUpIndex returns, so
// reordering rows renumbers them.
const PowerUpName kPowerUpNames[kPowerUpCount] = {
    {"fast", true},      {"slow", false},        {"add life", false},
    {"satellite", true}, {"fireball", false},    {"shield", false},
    {"bomb", true},      {"thunderball", false}, {"multiball", true},
};

// The first matching row wins: "bomb2" gives 6, but "shield2" gives -1 because "shield" must match
// whole.
int powerUpIndex(const String& text) {
    for (int i = 0; i < kPowerUpCount; ++i) {
        const PowerUpName& p = kPowerUpNames[i];
        if (p.prefix ? text.startsWith(p.name) : text.equals(p.name))
            return i;
    }
    return -1;
}

std::string powerUpWords() {
    std::string listed;
    for (int i = 0; i < kPowerUpCount; ++i) {
        // No separator before the first name; the list ends: "thunderball" or "multiball*".
        if (i > 0)
            listed += i == kPowerUpCount - 1 ? " or " : ", ";
        listed +=
            std::string("\"") + kPowerUpNames[i].name + (kPowerUpNames[i].prefix ? "*" : "") + "\"";
    }
    return listed + " (*: with any ending)";
}

void PlayfieldBase::applyPowerUp(const String& name, const Vec2& point) {
    (void)name;
    (void)point;
}

bool PlayfieldBase::handleInput(const InputEvent& event) {
    (void)event;
    return false;
}
