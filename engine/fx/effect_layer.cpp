#include "engine/fx/effect_layer.h"

#include "engine/fx/spout.h"

namespace {

// Updates each item and deletes the finished ones in the same pass; the last
// item moves into a freed place and is updated next.
template <typename T>
void updateAndPrune(PtrVector& items, float dt) {
    for (int i = 0; i < items.size();) {
        T* item = items.get<T>(i);
        item->update(dt);
        if (item->isFinished()) {
            delete item;
            items.removeSwap(i);
        } else {
            ++i;
        }
    }
}

template <typename T>
void deleteAll(PtrVector& items) {
    for (int i = 0; i < items.size(); ++i)
        delete items.get<T>(i);
    items.clear();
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
    emitters.push(emitter);
}

void EffectLayer::update(float dt) {
    updateAndPrune<PopupBase>(effects, dt);
    updateAndPrune<SpoutEmitter>(emitters, dt);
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
        SpoutEmitter* e = emitters.get<SpoutEmitter>(i);
        if (e->front == front)
            e->draw(canvas);
    }
    for (int i = 0; i < effects.size(); ++i) {
        PopupBase* p = effects.get<PopupBase>(i);
        if (p->isFront() == front)
            p->draw(canvas);
    }
}

void EffectLayer::clear() {
    deleteAll<PopupBase>(effects);
    deleteAll<SpoutEmitter>(emitters);
}

int EffectLayer::effectCount() const {
    return effects.size();
}

int EffectLayer::emitterCount() const {
    return emitters.size();
}

PopupBase* EffectLayer::effect(int index) const {
    return effects.get<PopupBase>(index);
}

SpoutEmitter* EffectLayer::emitter(int index) const {
    return emitters.get<SpoutEmitter>(index);
}
