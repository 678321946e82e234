#pragma once
// The one filler of a small interface that a lower layer declares and a
// higher layer (or a test) fills: the interface derives from
// HostSlot<itself> and is then asked for with instance(), null while nobody
// has filled it.

template <class Interface>
class HostSlot {
public:
    static Interface* instance() { return current_; }
    static void setInstance(Interface* filler) { current_ = filler; }

private:
    static inline Interface* current_ = nullptr;
};
