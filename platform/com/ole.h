/*
 * Pure virtual interfaces through which a container and a movie control call each other, on the
 * reference counts and result codes of com.h. The container hands over its site with SetClientSite
 * and activates the control with DoVerb; the control then calls back through the site interfaces
 * to activate, take the capture and ask for redraws. The container passes window messages in
 * through OnWindowMessage and has the control paint through Draw. Events come back over a
 * connection point, and timed calls through ITimer and ITimerSink.
 */
#pragma once
// The interfaces by which a container hosts a windowless control, and those
// of the Shockwave Flash control and its timer service. Each keeps its
// methods in slot order. The interfaces a container implements are complete;
// of those a control implements only the members the movie window calls are
// declared.

#include "platform/com/com.h"
#include "platform/window.h"

namespace platform::com {

// Extern is needed because a const at namespace scope is otherwise private to each source file.
// QueryInterface matches ids by value, through the operator== for Guid.
extern const Guid IID_IDispatch;
extern const Guid IID_IOleClientSite;
extern const Guid IID_IOleWindow;
extern const Guid IID_IOleInPlaceSite;
extern const Guid IID_IOleInPlaceSiteEx;
extern const Guid IID_IOleInPlaceSiteWindowless;
extern const Guid IID_IOleInPlaceUIWindow;
extern const Guid IID_IOleInPlaceFrame;
extern const Guid IID_IOleControlSite;
extern const Guid IID_IServiceProvider;
extern const Guid IID_IOleObject;
extern const Guid IID_IOleInPlaceObject;
extern const Guid IID_IOleInPlaceObjectWindowless;
extern const Guid IID_IViewObject;
extern const Guid IID_IPersistStreamInit;
extern const Guid IID_IConnectionPointContainer;
extern const Guid IID_IConnectionPoint;
extern const Guid IID_ITimerService;
extern const Guid IID_ITimer;
extern const Guid IID_ITimerSink;
extern const Guid IID_IShockwaveFlash;
// Names the control's outgoing events: it goes to FindConnectionPoint, and the sink advised there
// receives the events through IDispatch::Invoke.
extern const Guid DIID__IShockwaveFlashEvents;
// Names a class, not an interface, so it belongs in the clsid argument of coCreateInstance, while
// the IID constants go in its iid argument.
extern const Guid CLSID_ShockwaveFlash;

using Rect = platform::Rect;
// GetWindowContext takes pointers to the frame and the UI window before either is defined.
class IOleInPlaceFrame;
class IOleInPlaceUIWindow;
class ITimer;
class ITimerSink;

class IDispatch : public IUnknown {
public:
    virtual HResult GetTypeInfoCount(uint32_t* count) = 0;
    virtual HResult GetTypeInfo(uint32_t index, uint32_t locale, void** typeInfo) = 0;
    virtual HResult GetIDsOfNames(const Guid& iid, char16_t** names, uint32_t count,
                                  uint32_t locale, DispId* ids) = 0;
    // The arguments in params run backwards: of two, args[1] is the first and args[0] the second.
    // A sink must check argCount and each vt before it reads the matching union member.
    virtual HResult Invoke(DispId id, const Guid& iid, uint32_t locale, uint16_t flags,
                           DispParams* params, Variant* result, ExcepInfo* exception,
                           uint32_t* argError) = 0;

protected:
    // Protected and not virtual, as in the other interfaces here: deleting through an interface
    // pointer does not compile, so an object's life can end only through its own Release.
    ~IDispatch() = default;
};

class IOleClientSite : public IUnknown {
public:
    virtual HResult SaveObject() = 0;
    virtual HResult GetMoniker(uint32_t assign, uint32_t which, IUnknown** moniker) = 0;
    virtual HResult GetContainer(IUnknown** container) = 0;
    virtual HResult ShowObject() = 0;
    virtual HResult OnShowWindow(bool show) = 0;
    virtual HResult RequestNewObjectLayout() = 0;

protected:
    ~IOleClientSite() = default;
};

class IOleWindow : public IUnknown {
public:
    // A class that implements both a site and a frame inherits this slot twice, and a single
    // override answers for both.
    virtual HResult GetWindow(WindowHandle* window) = 0;
    virtual HResult ContextSensitiveHelp(bool enterMode) = 0;

protected:
    ~IOleWindow() = default;
};

struct OleInPlaceFrameInfo {
    // By OLE convention the caller of GetWindowContext stores the structure's size here
    // beforehand.
    uint32_t cb = 0;
    bool fMDIApp = false;
    WindowHandle hwndFrame = 0;
    void* haccel = nullptr;
    uint32_t cAccelEntries = 0;
};

class IOleInPlaceSite : public IOleWindow {
public:
    virtual HResult CanInPlaceActivate() = 0;
    virtual HResult OnInPlaceActivate() = 0;
    virtual HResult OnUIActivate() = 0;
    // Both interface pointers go out with a reference the control must release, so the container
    // calls AddRef on each before returning.
    virtual HResult GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                     Rect* position, Rect* clip, OleInPlaceFrameInfo* info) = 0;
    virtual HResult Scroll(int dx, int dy) = 0;
    virtual HResult OnUIDeactivate(bool undoable) = 0;
    virtual HResult OnInPlaceDeactivate() = 0;
    virtual HResult DiscardUndoState() = 0;
    virtual HResult DeactivateAndUndo() = 0;
    // The control only asks here; the new rectangle takes effect when the container answers with
    // SetObjectRects.
    virtual HResult OnPosRectChange(const Rect* position) = 0;

protected:
    ~IOleInPlaceSite() = default;
};

class IOleInPlaceSiteEx : public IOleInPlaceSite {
public:
    // A control that knows this interface calls it in place of OnInPlaceActivate, not as well.
    // noRedraw is an output, unlike the bool of OnInPlaceDeactivateEx.
    virtual HResult OnInPlaceActivateEx(int32_t* noRedraw, uint32_t flags) = 0;
    virtual HResult OnInPlaceDeactivateEx(bool noRedraw) = 0;
    virtual HResult RequestUIActivate() = 0;

protected:
    ~IOleInPlaceSiteEx() = default;
};

class IOleInPlaceSiteWindowless : public IOleInPlaceSiteEx {
public:
    // Yes is S_OK and no is S_FALSE. Since succeeded(S_FALSE) is true (1 >= 0), the answer has to
    // be compared with S_OK; GetCapture and GetFocus answer the same way.
    virtual HResult CanWindowlessActivate() = 0;
    virtual HResult GetCapture() = 0;
    virtual HResult SetCapture(bool capture) = 0;
    virtual HResult GetFocus() = 0;
    virtual HResult SetFocus(bool focus) = 0;
    // Each context obtained here must go back through ReleaseDC.
    virtual HResult GetDC(const Rect* rect, uint32_t flags, DeviceContext** dc) = 0;
    virtual HResult ReleaseDC(DeviceContext* dc) = 0;
    // A null rect stands for the control's whole area.
    virtual HResult InvalidateRect(const Rect* rect, bool erase) = 0;
    virtual HResult InvalidateRgn(void* region, bool erase) = 0;
    virtual HResult ScrollRect(int dx, int dy, const Rect* scroll, const Rect* clip) = 0;
    virtual HResult AdjustRect(Rect* rect) = 0;
    // Default handling for messages the control passes back. An implementation must not send them
    // to OnWindowMessage again, or the two would call each other without end.
    virtual HResult OnDefWindowMessage(uint32_t message, WParam wParam, LParam lParam,
                                       LResult* result) = 0;

protected:
    ~IOleInPlaceSiteWindowless() = default;
};

class IOleInPlaceUIWindow : public IOleWindow {
public:
    virtual HResult GetBorder(Rect* border) = 0;
    virtual HResult RequestBorderSpace(const Rect* widths) = 0;
    virtual HResult SetBorderSpace(const Rect* widths) = 0;
    virtual HResult SetActiveObject(IUnknown* object, const char16_t* name) = 0;

protected:
    ~IOleInPlaceUIWindow() = default;
};

class IOleInPlaceFrame : public IOleInPlaceUIWindow {
public:
    virtual HResult InsertMenus(void* menu, void* widths) = 0;
    virtual HResult SetMenu(void* menu, void* descriptor, WindowHandle activeObject) = 0;
    virtual HResult RemoveMenus(void* menu) = 0;
    virtual HResult SetStatusText(const char16_t* text) = 0;
    virtual HResult EnableModeless(bool enable) = 0;
    // IOleControlSite has a method of the same name with a 32-bit second parameter. A class
    // implementing both interfaces must override each signature, as one does not fill the other's
    // slot.
    virtual HResult TranslateAccelerator(const Message* message, uint16_t id) = 0;

protected:
    ~IOleInPlaceFrame() = default;
};

class IOleControlSite : public IUnknown {
public:
    virtual HResult OnControlInfoChanged() = 0;
    virtual HResult LockInPlaceActive(bool lock) = 0;
    virtual HResult GetExtendedControl(IDispatch** out) = 0;
    virtual HResult TransformCoords(void* himetric, void* container, uint32_t flags) = 0;
    virtual HResult TranslateAccelerator(const Message* message, uint32_t modifiers) = 0;
    virtual HResult OnFocus(bool gotFocus) = 0;
    virtual HResult ShowPropertyFrame() = 0;

protected:
    ~IOleControlSite() = default;
};

class IServiceProvider : public IUnknown {
public:
    // Unlike QueryInterface, this may hand out a different object from the one asked; service
    // picks the provider and iid the interface wanted on it.
    virtual HResult QueryService(const Guid& service, const Guid& iid, void** out) = 0;

protected:
    ~IServiceProvider() = default;
};

// Verbs of IOleObject::DoVerb.
constexpr int32_t OLEIVERB_SHOW = -1;
// Negative verbs are predefined by OLE; zero and above belong to the object itself.
constexpr int32_t OLEIVERB_HIDE = -3;
constexpr int32_t OLEIVERB_INPLACEACTIVATE = -5;

class IOleObject : public IUnknown {
public:
    // The control keeps a reference to its site. If the site also holds the control, neither count
    // reaches zero until the container passes null here.
    virtual HResult SetClientSite(IOleClientSite* site) = 0;
    // Activation calls back into the site before this returns, so the site must be set and ready
    // to answer first.
    virtual HResult DoVerb(int32_t verb, const Message* message, IOleClientSite* site,
                           int32_t index, WindowHandle parent, const Rect* position) = 0;

protected:
    ~IOleObject() = default;
};

class IOleInPlaceObject : public IOleWindow {
public:
    virtual HResult InPlaceDeactivate() = 0;
    virtual HResult UIDeactivate() = 0;
    virtual HResult SetObjectRects(const Rect* position, const Rect* clip) = 0;
    virtual HResult ReactivateAndUndo() = 0;

protected:
    ~IOleInPlaceObject() = default;
};

class IOleInPlaceObjectWindowless : public IOleInPlaceObject {
public:
    // S_OK means the control handled the message and result holds the reply; S_FALSE leaves it to
    // the container.
    virtual HResult OnWindowMessage(uint32_t message, WParam wParam, LParam lParam,
                                    LResult* result) = 0;
    virtual HResult GetDropTarget(void** target) = 0;

protected:
    ~IOleInPlaceObjectWindowless() = default;
};

constexpr uint32_t DVASPECT_TRANSPARENT = 32;

class IViewObject : public IUnknown {
public:
    virtual HResult Draw(uint32_t aspect, int32_t index, void* aspectData, void* targetDevice,
                         DeviceContext* targetDc, DeviceContext* drawDc, const Rect* bounds,
                         const Rect* windowBounds, void* continueCallback,
                         uintptr_t continueValue) = 0;

protected:
    ~IViewObject() = default;
};

class IPersistStreamInit : public IUnknown {
public:
    virtual HResult InitNew() = 0;

protected:
    ~IPersistStreamInit() = default;
};

class IConnectionPoint : public IUnknown {
public:
    // The cookie written here is the only key for Unadvise, and the sink stays referenced until
    // then.
    virtual HResult Advise(IUnknown* sink, uint32_t* cookie) = 0;
    virtual HResult Unadvise(uint32_t cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

class IConnectionPointContainer : public IUnknown {
public:
    virtual HResult FindConnectionPoint(const Guid& iid, IConnectionPoint** out) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

class ITimerSink : public IUnknown {
public:
    // A Variant passed by value is copied bit by bit, so a VT_BSTR copy shares its string with the
    // original, and clearing both would free it twice.
    virtual HResult OnTimer(Variant time) = 0;

protected:
    ~ITimerSink() = default;
};

class ITimer : public IUnknown {
public:
    // Minimum and maximum are points on the clock GetTime reads, not delays: at time 1000, a first
    // call 40 units later needs a minimum of 1040.
    virtual HResult Advise(Variant minimum, Variant maximum, Variant interval, uint32_t flags,
                           ITimerSink* sink, uint32_t* cookie) = 0;
    virtual HResult Unadvise(uint32_t cookie) = 0;
    virtual HResult Freeze(bool freeze) = 0;
    virtual HResult GetTime(Variant* time) = 0;

protected:
    ~ITimer() = default;
};

class ITimerService : public IUnknown {
public:
    virtual HResult CreateTimer(ITimer* reference, ITimer** out) = 0;
    virtual HResult GetNamedTimer(const Guid& name, ITimer** out) = 0;
    virtual HResult SetNamedTimerReference(const Guid& name, ITimer* reference) = 0;

protected:
    ~ITimerService() = default;
};

// The control's own interface: the properties and methods the movie window
// uses.
class IShockwaveFlash : public IDispatch {
public:
    // By COM convention the caller still owns the string and frees it after the call; a control
    // that needs it longer keeps its own copy.
    virtual HResult put_Movie(Bstr path) = 0;
    virtual HResult put_WMode(Bstr mode) = 0;
    virtual HResult put_EmbedMovie(bool embed) = 0;
    virtual HResult put_Quality2(Bstr quality) = 0;
    virtual HResult Play() = 0;
    virtual HResult Stop() = 0;
    // The answer comes through the pointer; the returned HResult tells only whether the call
    // worked, so S_OK does not mean the movie is playing.
    virtual HResult IsPlaying(bool* playing) = 0;
    virtual HResult CurrentFrame(int32_t* frame) = 0;
    virtual HResult TotalFrames(int32_t* frames) = 0;

protected:
    ~IShockwaveFlash() = default;
};

// The dispatch id of the control's FSCommand event.
constexpr DispId DISPID_FSCOMMAND = 150;

}  // namespace platform::com
