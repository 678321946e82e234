#pragma once
// The one filler of a small interface that a lower layer declares and a
// higher layer (or a test) fills: the interface derives from
// HostSlot<itself> and is then asked for with instance(). While nobody has
// filled it, instance() hands out the interface's own do-nothing filler
// (the engine on its own: no events handled, nothing recorded, nothing held),
// so a slot never gives a null pointer. Each interface provides that filler
// by defining HostSlot<Interface>::unsetFiller beside its other code, as
// lastingFiller<ItsDoNothingClass>().

#include <utility>

template <class Interface>
class HostSlot {
public:
    // The filler in place, else the do-nothing one.
    static Interface* instance() { return current_ ? current_ : unsetFiller(); }
    // The filler put in place, or null while the slot is unset.
    static Interface* filler() { return current_; }
    // Puts filler in place (not owned; null unsets the slot) and returns the
    // one it replaced, or null.
    static Interface* setInstance(Interface* filler) { return std::exchange(current_, filler); }

private:
    static Interface* unsetFiller();
    static inline Interface* current_ = nullptr;
};

// The filler of class Filler made on first use and never destroyed, so that
// it outlives every caller (also those running while statics are destroyed).
template <class Filler>
Filler* lastingFiller() {
    static Filler* const filler = new Filler;
    return filler;
}
