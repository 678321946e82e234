#pragma once
// The play interface through which the game reaches the play field; the App
// owns one. It carries the play's own effect layer (spouts and captions).
// Its play operations come with the play field itself.

#include <memory>

class EffectLayer;

class PlayfieldBase {
public:
    PlayfieldBase();
    virtual ~PlayfieldBase();
    PlayfieldBase(const PlayfieldBase&) = delete;
    PlayfieldBase& operator=(const PlayfieldBase&) = delete;

    EffectLayer* effectLayer() const { return effects.get(); }

protected:
    std::unique_ptr<EffectLayer> effects;
};
