#pragma once
// What widgets and menus need of the App: the events their actions send
// (handled by the game), the pointer and its held buttons. The App fills it;
// unset, no event is handled, no button is held and the pointer is at (0, 0).

#include "engine/core/host_slot.h"
#include "engine/core/vec2.h"

class String;

class WidgetHost : public HostSlot<WidgetHost> {
public:
    virtual ~WidgetHost() = default;

    // Named events; true when handled.
    virtual bool handleEvent(const String& name) = 0;
    virtual bool handleHoverEvent(const String& action) = 0;
    virtual bool handleLeaveEvent(const String& action) = 0;
    // True when the held buttons share a bit with the mask.
    virtual bool isButtonHeld(int mask) const = 0;
    // The last pointer position, in window pixels.
    virtual IntPoint pointer() const = 0;
};

template <>
WidgetHost* HostSlot<WidgetHost>::unsetFiller();
