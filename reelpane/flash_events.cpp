/*
 * Connects the control's events and clock to the movie window. The sink's Invoke picks FSCommand
 * out of the events and passes its two texts to the owner. For the clock, the control asks the
 * timer service for a timer and calls Advise, which starts a window timer; flashTimerProc then
 * finds the newest timer through the process-wide service and calls its sink. A timer that has
 * been replaced or unadvised therefore gets no more ticks.
 */
#include "reelpane/flash_events.h"

#include "reelpane/flash_window.h"

using namespace platform::com;

namespace {

// The container that created the service holds the reference behind this pointer; setTimerService
// neither adds nor releases one.
FlashTimerService* processTimerService = nullptr;

}  // namespace

HResult FlashEventSink::QueryInterface(const Guid& iid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    // The event interface is a dispatch interface, so its id is answered with the same IDispatch
    // pointer, and the events arrive at Invoke.
    if (iid == IID_IDispatch || iid == IID_IUnknown || iid == DIID__IShockwaveFlashEvents) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

uint32_t FlashEventSink::AddRef() {
    return static_cast<uint32_t>(++refCount);
}

uint32_t FlashEventSink::Release() {
    // The count is copied because the member no longer exists after the deletion.
    int32_t count = --refCount;
    if (count == 0)
        delete this;
    return static_cast<uint32_t>(count);
}

HResult FlashEventSink::GetTypeInfoCount(uint32_t*) {
    return E_NOTIMPL;
}

HResult FlashEventSink::GetTypeInfo(uint32_t, uint32_t, void**) {
    return E_NOTIMPL;
}

HResult FlashEventSink::GetIDsOfNames(const Guid&, char16_t**, uint32_t, uint32_t, DispId* ids) {
    if (ids != nullptr)
        ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

void FlashEventSink::commandText(const Variant& argument, char (&out)[256]) {
    if (argument.vt != VT_BSTR) {
        out[0] = '\0';
        return;
    }
    // The size passed covers the whole array, including room for the closing zero.
    utf16ToAnsi(argument.bstrVal, sysStringLen(argument.bstrVal), out, sizeof out);
}

HResult FlashEventSink::Invoke(DispId id, const Guid&, uint32_t, uint16_t, DispParams* params,
                               Variant*, ExcepInfo*, uint32_t*) {
    // Events of no interest still report success, so the control does not take them for failures.
    if (owner == nullptr || id != DISPID_FSCOMMAND)
        return S_OK;
    // The command and its arguments text, both strings: the command is the
    // last element of the array. Anything less is not an FSCommand we read.
    if (params == nullptr || params->args == nullptr || params->argCount < 2 ||
        params->args[params->argCount - 1].vt != VT_BSTR || params->args[0].vt != VT_BSTR)
        return S_OK;
    char command[256] = {};
    char arguments[256] = {};
    // COM passes arguments last to first: with two of them, args[1] is the command and args[0] its
    // arguments text.
    commandText(params->args[params->argCount - 1], command);
    commandText(params->args[0], arguments);
    owner->onFSCommand(command, arguments);
    return S_OK;
}

FlashTimerService* timerService() {
    return processTimerService;
}

void setTimerService(FlashTimerService* service) {
    processTimerService = service;
}

HResult FlashTimerService::QueryInterface(const Guid& iid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    if (iid == IID_ITimerService || iid == IID_IUnknown) {
        *out = static_cast<ITimerService*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

uint32_t FlashTimerService::AddRef() {
    return static_cast<uint32_t>(++refCount);
}

uint32_t FlashTimerService::Release() {
    int32_t count = --refCount;
    if (count == 0) {
        // The control may still hold the timer: it is released, not deleted.
        if (timer != nullptr)
            timer->Release();
        // Keeps timerService() from returning a deleted object when the last reference goes while
        // the service is still registered.
        if (processTimerService == this)
            processTimerService = nullptr;
        delete this;
    }
    return static_cast<uint32_t>(count);
}

// The new timer's first reference belongs to the service, and the QueryInterface call adds the
// control's. The reference timer passed in is not used.
HResult FlashTimerService::CreateTimer(ITimer*, ITimer** out) {
    if (out == nullptr)
        return E_POINTER;
    auto* created = new (std::nothrow) FlashTimer(window);
    if (created == nullptr) {
        *out = nullptr;
        // The earlier timer stays in place when memory runs out, so a running clock goes on.
        return E_OUTOFMEMORY;
    }
    // The earlier timer is no longer the service's: its reference goes.
    if (timer != nullptr)
        timer->Release();
    // From here on ticks go to this timer. The replaced one lives on while the control holds it,
    // but flashTimerProc no longer finds it.
    timer = created;
    timer->QueryInterface(IID_ITimer, reinterpret_cast<void**>(out));
    return S_OK;
}

HResult FlashTimerService::GetNamedTimer(const Guid&, ITimer**) {
    return S_OK;
}

HResult FlashTimerService::SetNamedTimerReference(const Guid&, ITimer*) {
    return S_OK;
}

HResult FlashTimer::QueryInterface(const Guid& iid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    if (iid == IID_ITimer || iid == IID_IUnknown) {
        *out = static_cast<ITimer*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

uint32_t FlashTimer::AddRef() {
    return static_cast<uint32_t>(++refCount);
}

uint32_t FlashTimer::Release() {
    int32_t count = --refCount;
    if (count == 0)
        delete this;
    return static_cast<uint32_t>(count);
}

// Keeps a single sink and starts the window timer for it; a second call replaces the sink. The
// minimum and maximum times and the flags are not used.
HResult FlashTimer::Advise(Variant, Variant, Variant intervalValue, uint32_t, ITimerSink* timerSink,
                           uint32_t*) {
    // Since no reference is taken, the sink must stay alive until Unadvise clears it.
    sink = timerSink;
    // Whatever the variant's type, its first 32 bits are the interval.
    interval = intervalValue.ulVal;
    systemTimer = platform::setTimer(window, timerId, interval, flashTimerProc);
    return S_OK;
}

HResult FlashTimer::Unadvise(uint32_t) {
    // Cleared first, so a tick that still arrives finds no sink and is dropped.
    sink = nullptr;
    // The window timer is shared by id: only the newest timer owns it.
    FlashTimerService* service = timerService();
    // If timer A was replaced by B, both use the same id on the window; killing it from A's
    // Unadvise would stop B's clock.
    if (service != nullptr && service->newestTimer() == this && systemTimer != 0)
        platform::killTimer(window, timerId);
    systemTimer = 0;
    return S_OK;
}

HResult FlashTimer::Freeze(bool) {
    return S_OK;
}

HResult FlashTimer::GetTime(Variant*) {
    return S_OK;
}

// The timer is looked up through the service and not by the id passed in, so a tick that comes
// after the service is gone, or before a sink is set, does nothing.
void flashTimerProc(platform::WindowHandle, uint32_t, uintptr_t, uint32_t time) {
    FlashTimerService* service = timerService();
    FlashTimer* timer = service ? service->newestTimer() : nullptr;
    if (timer == nullptr || timer->timerSink() == nullptr)
        return;
    // The sink receives the time as an unsigned 32-bit variant, so it starts again from 0 after
    // the largest value.
    Variant tick;
    tick.vt = VT_UI4;
    tick.ulVal = time;
    // The control's errors end here: they must not unwind through the
    // message loop of the caller.
    try {
        timer->timerSink()->OnTimer(tick);
    } catch (...) {
    }
}
