#pragma once
// The control's event sink, and the timer service with its timers that run
// the control's clock on window timers of the movie window.

#include "platform/com/ole.h"

class FlashWindow;

// Receives the control's events; only FSCommand is looked at.
class FlashEventSink final : public platform::com::IDispatch {
public:
    explicit FlashEventSink(FlashWindow* owner) : owner(owner) {}
    virtual ~FlashEventSink() = default;

    platform::com::HResult QueryInterface(const platform::com::Guid& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    platform::com::HResult GetTypeInfoCount(uint32_t* count) override;
    platform::com::HResult GetTypeInfo(uint32_t index, uint32_t locale, void** info) override;
    platform::com::HResult GetIDsOfNames(const platform::com::Guid& iid, char16_t** names,
                                         uint32_t count, uint32_t locale,
                                         platform::com::DispId* ids) override;
    platform::com::HResult Invoke(platform::com::DispId id, const platform::com::Guid& iid,
                                  uint32_t locale, uint16_t flags,
                                  platform::com::DispParams* params, platform::com::Variant* result,
                                  platform::com::ExcepInfo* exception, uint32_t* argError) override;

    // An FSCommand argument as text in the system code page: at most 255
    // bytes of whole characters; empty unless the argument is a string.
    static void commandText(const platform::com::Variant& argument, char (&out)[256]);

private:
    int32_t refCount = 1;
    FlashWindow* owner;
};

class FlashTimer;

// The timer service the site hands out; one per process at a time.
class FlashTimerService final : public platform::com::ITimerService {
public:
    explicit FlashTimerService(platform::WindowHandle window) : window(window) {}
    virtual ~FlashTimerService() = default;

    platform::com::HResult QueryInterface(const platform::com::Guid& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    platform::com::HResult CreateTimer(platform::com::ITimer* reference,
                                       platform::com::ITimer** out) override;
    platform::com::HResult GetNamedTimer(const platform::com::Guid& name,
                                         platform::com::ITimer** out) override;
    platform::com::HResult SetNamedTimerReference(const platform::com::Guid& name,
                                                  platform::com::ITimer* reference) override;

    FlashTimer* newestTimer() const { return timer; }

private:
    int32_t refCount = 1;
    platform::WindowHandle window;
    FlashTimer* timer = nullptr;  // the newest timer; the service holds one reference
};

// The process's timer service, or null; the site creates it and tears it down.
FlashTimerService* timerService();
void setTimerService(FlashTimerService* service);

// The id of the window timer that drives the control's clock.
constexpr uintptr_t kFlashTimerId = 15003;

class FlashTimer final : public platform::com::ITimer {
public:
    explicit FlashTimer(platform::WindowHandle window) : window(window) {}
    virtual ~FlashTimer() = default;

    platform::com::HResult QueryInterface(const platform::com::Guid& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    platform::com::HResult Advise(platform::com::Variant minimum, platform::com::Variant maximum,
                                  platform::com::Variant interval, uint32_t flags,
                                  platform::com::ITimerSink* sink, uint32_t* cookie) override;
    platform::com::HResult Unadvise(uint32_t cookie) override;
    platform::com::HResult Freeze(bool freeze) override;
    platform::com::HResult GetTime(platform::com::Variant* time) override;

    platform::com::ITimerSink* timerSink() const { return sink; }
    uint32_t timerInterval() const { return interval; }

private:
    int32_t refCount = 1;
    platform::com::ITimerSink* sink = nullptr;  // no reference held
    uint32_t unused = 0;
    platform::WindowHandle window;
    uint32_t interval = 0;
    uint32_t timerId = kFlashTimerId;
    uintptr_t systemTimer = 0;
};

// The timer procedure of the control's clock: the newest timer's sink gets
// the tick count.
void flashTimerProc(platform::WindowHandle window, uint32_t message, uintptr_t id, uint32_t time);
