#pragma once

#include "engine/core/ptr_list.h"

class Canvas;
class SpoutEmitter;

// A short-lived effect (a popup caption, a score number) that an EffectLayer
// owns: updated every frame, drawn in one of the layer's two passes, and
// deleted as soon as it reports itself finished.
class PopupBase {
public:
    virtual ~PopupBase() {}
    virtual void draw(Canvas& canvas) = 0;
    virtual void update(float dt) = 0;
    virtual bool isFinished() = 0;
    virtual void setFront(bool front) = 0;
    virtual bool isFront() = 0;
};

// Home of fire-and-forget spout emitters and popups: updates them, draws them
// behind the scene (background pass) or in front of it (foreground pass), and
// deletes each one once it is finished.
class EffectLayer {
public:
    // Play starts effects at the pace of its events and each is left to end
    // by itself; one whose spout spawns for long, or for ever, would pile up
    // with the next ones. The layer runs at most this many emitters (of 32
    // particles at most each): a new one ends the one that has run longest.
    static constexpr int kMaxEmitters = 128;

    EffectLayer();
    virtual ~EffectLayer();

    EffectLayer(const EffectLayer&) = delete;
    EffectLayer& operator=(const EffectLayer&) = delete;

    // Both take ownership; see kMaxEmitters.
    void addEffect(PopupBase* effect);
    void addEmitter(SpoutEmitter* emitter);

    void update(float dt);
    void drawBackground(Canvas& canvas);
    void drawForeground(Canvas& canvas);
    void clear();

    int effectCount() const;
    int emitterCount() const;
    PopupBase* effect(int index) const;
    SpoutEmitter* emitter(int index) const;

private:
    void drawPass(Canvas& canvas, bool front);

    OwnedPtrList<PopupBase> effects;
    OwnedPtrList<SpoutEmitter> emitters;
};
