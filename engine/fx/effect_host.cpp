#include "engine/fx/effect_host.h"

#include "engine/fx/spout.h"
#include "engine/gfx/view_transform.h"

namespace {

// Effects without an App: there is no layer to run loose emitters out in,
// and no view but one of the first size.
class UnsetEffectHost final : public EffectHost {
public:
    void addEmitter(SpoutEmitter* emitter) override { delete emitter; }
    IntPoint worldToScreen(const Vec2& world) const override { return view_.worldToScreen(world); }

private:
    ViewTransform view_;
};

}  // namespace

template <>
EffectHost* HostSlot<EffectHost>::unsetFiller() {
    return lastingFiller<UnsetEffectHost>();
}
