#pragma once
// Puts a filler (a test's stand-in) in one of the program's slots for the
// life of the guard, and puts back whatever was there before when the scope
// ends, however it ends (a failed assertion returns early).
//
//   ScopedSlot<WidgetHost> widgets(&recorder);     // a HostSlot interface
//   ScopedSlot<WidgetHost> unset(nullptr);         // runs it unset
//   ScopedSlot shell(setShellLink, &fakeShell);    // a slot with its own setter
//   ScopedSlot clock(platform::setClock, &fake);
//
// A setter puts a filler in place and returns the one it replaced.

template <class Interface>
class ScopedSlot {
public:
    using Setter = Interface* (*)(Interface*);

    // The engine's host slots: Interface::setInstance.
    explicit ScopedSlot(Interface* filler) : ScopedSlot(&Interface::setInstance, filler) {}
    ScopedSlot(Setter set, Interface* filler) : set_(set), previous_(set(filler)) {}
    ~ScopedSlot() { set_(previous_); }

    ScopedSlot(const ScopedSlot&) = delete;
    ScopedSlot& operator=(const ScopedSlot&) = delete;

private:
    Setter set_;
    Interface* previous_;
};

// The interface is the setter's; the filler may be of a class derived from it.
template <class Interface, class Filler>
ScopedSlot(Interface* (*)(Interface*), Filler*) -> ScopedSlot<Interface>;
