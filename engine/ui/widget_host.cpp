/*
 * Gives widgets and menus a host that handles nothing while no App fills the slot, so that
 * Widget::sendAction can call through instance() without a null test.
 */
#include "engine/ui/widget_host.h"

namespace {

// Menus and widgets without an App: nothing handles their events.
class UnsetWidgetHost final : public WidgetHost {
public:
    bool handleEvent(const String&) override { return false; }
    bool handleHoverEvent(const String&) override { return false; }
    bool handleLeaveEvent(const String&) override { return false; }
    bool isButtonHeld(int) const override { return false; }
    IntPoint pointer() const override { return IntPoint(0, 0); }
};

}  // namespace

template <>
WidgetHost* HostSlot<WidgetHost>::unsetFiller() {
    return lastingFiller<UnsetWidgetHost>();
}
