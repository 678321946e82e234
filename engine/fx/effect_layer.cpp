#include "engine/fx/effect_layer.h"

#include "engine/fx/spout.h"

namespace {

// Updates each item and deletes the finished ones in the same pass; the last
// item moves into a freed place and is updated next.
template <typename T>
void updateAndPrune(PtrList<T>& items, float dt) {
    for (int i = 0; i < items.size();) {
        T* item = items.at(i);
        item->update(dt);
        if (item->isFinished()) {
            delete item;
            items.removeSwap(i);
        } else {
            ++i;
        }
    }
}

}  // namespace

EffectLayer::EffectLayer() {}

EffectLayer::~EffectLayer() {
    clear();
}

void EffectLayer::addEffect(PopupBase* effect) {
    effects.push(effect);
}

void EffectLayer::addEmitter(SpoutEmitter* emitter) {
    if (emitters.size() >= kMaxEmitters) {
        // The others keep their order, which is their drawing order.
        const int oldest =
            longestRunning(emitters.size(), [this](int i) { return emitters.at(i); });
        delete emitters.removeAt(oldest);
    }
    emitters.push(emitter);
}

void EffectLayer::update(float dt) {
    updateAndPrune(effects, dt);
    updateAndPrune(emitters, dt);
}

void EffectLayer::drawBackground(Canvas& canvas) {
    drawPass(canvas, false);
}

void EffectLayer::drawForeground(Canvas& canvas) {
    drawPass(canvas, true);
}

// Emitters first, then effects, each in list order.
void EffectLayer::drawPass(Canvas& canvas, bool front) {
    for (int i = 0; i < emitters.size(); ++i) {
        SpoutEmitter* e = emitters.at(i);
        if (e->front == front)
            e->draw(canvas);
    }
    for (int i = 0; i < effects.size(); ++i) {
        PopupBase* p = effects.at(i);
        if (p->isFront() == front)
            p->draw(canvas);
    }
}

void EffectLayer::clear() {
    effects.deleteAll();
    emitters.deleteAll();
}

int EffectLayer::effectCount() const {
    return effects.size();
}

int EffectLayer::emitterCount() const {
    return emitters.size();
}

PopupBase* EffectLayer::effect(int index) const {
    return effects.at(index);
}

SpoutEmitter* EffectLayer::emitter(int index) const {
    return emitters.at(index);
}
