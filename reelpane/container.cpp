/*
 * Hosts one control and answers its callbacks. attach hands the control this object as its client
 * site, activate sends it the show or hide verbs, and setRect, forwardMessage and draw pass on the
 * window's size, messages and painting. In the other direction the control reaches the window
 * through QueryInterface, GetWindowContext, the capture, focus and device context calls, and the
 * timer service through QueryService. detach undoes attach, and the last Release frees whatever is
 * still held.
 */
#include "reelpane/container.h"

#include "reelpane/flash_events.h"

using namespace platform::com;
using platform::WindowHandle;

namespace {

// Asks object for the interface T under iid; null when it has none.
template <typename T>
T* query(IUnknown* object, const Guid& iid) {
    // Starts as null so that a refused QueryInterface yields null without a look at its result. A
    // non-null return carries a reference that the caller must release.
    T* out = nullptr;
    if (object != nullptr)
        object->QueryInterface(iid, reinterpret_cast<void**>(&out));
    return out;
}

}  // namespace

void CContainer::attach(IUnknown* control) {
    if (control == nullptr)
        return;
    controlObject = control;
    if (auto* object = query<IOleObject>(controlObject, IID_IOleObject)) {
        // The site is set before InitNew, so the control can already call back into this object
        // while it initialises.
        object->SetClientSite(static_cast<IOleClientSite*>(this));
        object->Release();
    }
    if (auto* persist = query<IPersistStreamInit>(controlObject, IID_IPersistStreamInit)) {
        persist->InitNew();
        persist->Release();
    }
}

void CContainer::detach() {
    // Makes a second detach, or one without an attached control, do nothing.
    if (controlObject == nullptr)
        return;
    if (auto* object = query<IOleObject>(controlObject, IID_IOleObject)) {
        object->SetClientSite(nullptr);
        object->Release();
    }
    if (auto* inPlace = query<IOleInPlaceObject>(controlObject, IID_IOleInPlaceObject)) {
        inPlace->UIDeactivate();
        inPlace->InPlaceDeactivate();
        inPlace->Release();
    }
    // Gives up the reference that attach took over. Clearing the pointer keeps Release from
    // dropping it a second time.
    controlObject->Release();
    controlObject = nullptr;
}

// Without an attached control, or with one that lacks IOleObject, nothing happens. Showing uses
// the rectangle last stored by setRect, so that should be set first.
void CContainer::activate(bool show) {
    auto* object = query<IOleObject>(controlObject, IID_IOleObject);
    if (object == nullptr)
        return;
    auto* site = static_cast<IOleClientSite*>(this);
    if (show) {
        // The control is activated in place first and then told to show itself; both verbs carry
        // the same site, window and rectangle.
        object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, window, &objectRect);
        object->DoVerb(OLEIVERB_SHOW, nullptr, site, 0, window, &objectRect);
    } else {
        object->DoVerb(OLEIVERB_HIDE, nullptr, site, 0, window, nullptr);
    }
    object->Release();
}

void CContainer::setRect(const Rect& rect) {
    // Stored even when no control is attached or active, because activate passes it on later.
    objectRect = rect;
    if (auto* inPlace = query<IOleInPlaceObject>(controlObject, IID_IOleInPlaceObject)) {
        // The same rectangle serves as position and as clip, so no part of the control is cut off.
        inPlace->SetObjectRects(&objectRect, &objectRect);
        inPlace->Release();
    }
}

void CContainer::forwardMessage(uint32_t message, platform::WParam wParam,
                                platform::LParam lParam) {
    // A windowless control has no window procedure of its own, so the window's input reaches it
    // only by being forwarded. A control without this interface gets nothing.
    auto* windowless =
        query<IOleInPlaceObjectWindowless>(controlObject, IID_IOleInPlaceObjectWindowless);
    if (windowless == nullptr)
        return;
    // OnWindowMessage wants a place for its result, but the caller of forwardMessage is not told
    // what it was.
    platform::LResult dropped = 0;
    windowless->OnWindowMessage(message, wParam, lParam, &dropped);
    windowless->Release();
}

void CContainer::draw(platform::DeviceContext* dc) {
    if (auto* view = query<IViewObject>(controlObject, IID_IViewObject)) {
        // The bounds are null because a windowless control that is active in place already knows
        // its rectangle from SetObjectRects.
        view->Draw(DVASPECT_TRANSPARENT, 1, nullptr, nullptr, nullptr, dc, nullptr, nullptr,
                   nullptr, 0);
        view->Release();
    }
}

// The reference is added for the caller, who must release it; the container keeps its own.
IUnknown* CContainer::control() {
    if (controlObject != nullptr)
        controlObject->AddRef();
    return controlObject;
}

// Each interface base has its own table of methods, so every id needs the cast to its matching
// base; a plain cast of this would hand out the wrong table. IUnknown always goes through
// IOleClientSite, which keeps the object's identity the same for every caller. A successful answer
// adds a reference, and an unknown id sets *out to null.
HResult CContainer::QueryInterface(const Guid& iid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
        *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite || iid == IID_IOleInPlaceSiteEx ||
             iid == IID_IOleInPlaceSiteWindowless)
        *out = static_cast<IOleInPlaceSiteWindowless*>(this);
    else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
        *out = static_cast<IOleInPlaceFrame*>(this);
    else if (iid == IID_IOleControlSite)
        *out = static_cast<IOleControlSite*>(this);
    else if (iid == IID_IServiceProvider)
        *out = static_cast<IServiceProvider*>(this);
    else if (iid == IID_IDispatch)
        *out = static_cast<IDispatch*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

uint32_t CContainer::AddRef() {
    return static_cast<uint32_t>(++refCount);
}

uint32_t CContainer::Release() {
    // Kept in a local because the member is gone once the object has deleted itself.
    int32_t count = --refCount;
    if (count == 0) {
        if (controlObject != nullptr) {
            controlObject->Release();
            controlObject = nullptr;
        }
        // The control may still hold the service: it is released, not
        // deleted, and the process no longer knows it.
        if (FlashTimerService* service = timerService()) {
            // The service is unregistered before its reference is dropped, so timerService()
            // answers null from here on and a later QueryService makes a new one.
            setTimerService(nullptr);
            service->Release();
        }
        delete this;
    }
    return static_cast<uint32_t>(count);
}

HResult CContainer::SaveObject() {
    return E_NOTIMPL;
}
HResult CContainer::GetMoniker(uint32_t, uint32_t, IUnknown**) {
    return E_NOTIMPL;
}
HResult CContainer::GetContainer(IUnknown**) {
    return E_NOINTERFACE;
}
HResult CContainer::ShowObject() {
    return S_OK;
}
HResult CContainer::OnShowWindow(bool) {
    return S_OK;
}
HResult CContainer::RequestNewObjectLayout() {
    return E_NOTIMPL;
}

// S_FALSE tells the control that there is no usable window; *out is then left untouched.
HResult CContainer::GetWindow(WindowHandle* out) {
    if (!platform::isLocalWindow(window))
        return S_FALSE;
    if (out != nullptr)
        *out = window;
    return S_OK;
}
HResult CContainer::ContextSensitiveHelp(bool) {
    return E_NOTIMPL;
}

HResult CContainer::CanInPlaceActivate() {
    return S_OK;
}
HResult CContainer::OnInPlaceActivate() {
    return S_OK;
}
HResult CContainer::OnUIActivate() {
    return S_OK;
}

// Tells the control where it sits: this object is the frame, and position and clip are both the
// window's whole client area, not the rectangle stored by setRect. Every output is optional and
// skipped when null.
HResult CContainer::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                     Rect* position, Rect* clip, OleInPlaceFrameInfo* info) {
    if (frame != nullptr) {
        *frame = static_cast<IOleInPlaceFrame*>(this);
        // The frame pointer is handed out as a counted reference, which the control releases.
        AddRef();
    }
    // A null document window means, by OLE's rules, that the document window and the frame window
    // are the same.
    if (document != nullptr)
        *document = nullptr;
    Rect client;
    platform::clientRect(window, client);
    if (position != nullptr)
        *position = client;
    if (clip != nullptr)
        *clip = client;
    if (info != nullptr) {
        info->cb = 20;
        info->fMDIApp = false;
        info->hwndFrame = window;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
    }
    return S_OK;
}

HResult CContainer::Scroll(int, int) {
    return E_NOTIMPL;
}
HResult CContainer::OnUIDeactivate(bool) {
    return E_NOTIMPL;
}
HResult CContainer::OnInPlaceDeactivate() {
    return S_OK;
}
HResult CContainer::DiscardUndoState() {
    return E_NOTIMPL;
}
HResult CContainer::DeactivateAndUndo() {
    return E_NOTIMPL;
}
HResult CContainer::OnPosRectChange(const Rect*) {
    return S_OK;
}

HResult CContainer::OnInPlaceActivateEx(int32_t* noRedraw, uint32_t) {
    // Tells the control that it need not redraw itself on activation.
    if (noRedraw != nullptr)
        *noRedraw = 1;
    return S_OK;
}
HResult CContainer::OnInPlaceDeactivateEx(bool) {
    return S_OK;
}
HResult CContainer::RequestUIActivate() {
    return S_OK;
}

// This consent is what lets the control run without a window of its own; from then on it depends
// on forwardMessage for input and on draw for painting.
HResult CContainer::CanWindowlessActivate() {
    return S_OK;
}
// Answers from the flag that SetCapture keeps, without asking the system who holds the capture.
// GetFocus does the same with its own flag.
HResult CContainer::GetCapture() {
    return captured ? S_OK : S_FALSE;
}
HResult CContainer::SetCapture(bool capture) {
    captured = capture ? 1 : 0;
    if (capture)
        platform::setCapture(window);
    else
        platform::releaseCapture();
    return S_OK;
}
HResult CContainer::GetFocus() {
    return focused ? S_OK : S_FALSE;
}
HResult CContainer::SetFocus(bool focus) {
    focused = focus ? 1 : 0;
    // Giving up the focus passes 0 as the window, so no other window is named to receive it.
    platform::setFocus(focus ? window : 0);
    return S_OK;
}

HResult CContainer::GetDC(const Rect*, uint32_t, platform::DeviceContext** dc) {
    // Only one device context is out at a time: a second GetDC before ReleaseDC fails. The
    // rectangle and flags are not looked at, so the context is that of the window.
    if (dcInUse)
        return E_FAIL;
    if (dc != nullptr)
        *dc = platform::getDC(window);
    dcInUse = 1;
    return S_OK;
}

HResult CContainer::ReleaseDC(platform::DeviceContext* dc) {
    // Opens the way for the next GetDC, so the control has to pair each GetDC with a ReleaseDC.
    dcInUse = 0;
    platform::releaseDC(window, dc);
    return S_OK;
}

HResult CContainer::InvalidateRect(const Rect* rect, bool erase) {
    platform::invalidateRect(window, rect, erase);
    return S_OK;
}
HResult CContainer::InvalidateRgn(void*, bool) {
    return S_OK;
}
HResult CContainer::ScrollRect(int, int, const Rect*, const Rect*) {
    return S_OK;
}
HResult CContainer::AdjustRect(Rect*) {
    return S_OK;
}
HResult CContainer::OnDefWindowMessage(uint32_t, platform::WParam, platform::LParam,
                                       platform::LResult*) {
    return S_OK;
}

HResult CContainer::GetBorder(Rect*) {
    return E_NOTIMPL;
}
HResult CContainer::RequestBorderSpace(const Rect*) {
    return E_NOTIMPL;
}
HResult CContainer::SetBorderSpace(const Rect*) {
    return E_NOTIMPL;
}
HResult CContainer::SetActiveObject(IUnknown*, const char16_t*) {
    return E_NOTIMPL;
}
HResult CContainer::InsertMenus(void*, void*) {
    return E_NOTIMPL;
}
HResult CContainer::SetMenu(void*, void*, WindowHandle) {
    return E_NOTIMPL;
}
HResult CContainer::RemoveMenus(void*) {
    return E_NOTIMPL;
}
HResult CContainer::SetStatusText(const char16_t*) {
    return E_NOTIMPL;
}
HResult CContainer::EnableModeless(bool) {
    return E_NOTIMPL;
}
HResult CContainer::TranslateAccelerator(const platform::Message*, uint16_t) {
    return S_OK;
}

HResult CContainer::OnControlInfoChanged() {
    return E_NOTIMPL;
}
HResult CContainer::LockInPlaceActive(bool) {
    return E_NOTIMPL;
}
HResult CContainer::GetExtendedControl(IDispatch** out) {
    // The extended control is this object's own IDispatch, which knows no names or members, so the
    // control gains no properties through it.
    if (out == nullptr)
        return E_INVALIDARG;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}
HResult CContainer::TransformCoords(void*, void*, uint32_t) {
    return E_NOTIMPL;
}
// S_FALSE says the key was not handled here, which leaves it to the control. This is the control
// site's version; the frame's differs in its 16-bit last parameter and answers S_OK.
HResult CContainer::TranslateAccelerator(const platform::Message*, uint32_t) {
    return S_FALSE;
}
HResult CContainer::OnFocus(bool) {
    return E_NOTIMPL;
}
HResult CContainer::ShowPropertyFrame() {
    return E_NOTIMPL;
}

HResult CContainer::QueryService(const Guid& service, const Guid& iid, void** out) {
    if (service != IID_ITimerService)
        return E_NOINTERFACE;
    // The service is made on the first request and shared by later ones. Its initial reference
    // belongs to the process-wide pointer and is dropped in Release, while the control gets its
    // own through QueryInterface. The window is fixed at this point, so setWindow must have been
    // called before.
    if (timerService() == nullptr)
        setTimerService(new FlashTimerService(window));
    timerService()->QueryInterface(iid, out);
    return S_OK;
}

HResult CContainer::GetTypeInfoCount(uint32_t*) {
    return E_NOTIMPL;
}
HResult CContainer::GetTypeInfo(uint32_t, uint32_t, void**) {
    return E_NOTIMPL;
}
// No name is known; the first id is marked unknown for callers that read it despite the error.
HResult CContainer::GetIDsOfNames(const Guid&, char16_t**, uint32_t, uint32_t, DispId* ids) {
    if (ids != nullptr)
        ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}
// The control's questions about ambient properties end here, and the error leaves it to its own
// defaults.
HResult CContainer::Invoke(DispId, const Guid&, uint32_t, uint16_t, DispParams*, Variant*,
                           ExcepInfo*, uint32_t*) {
    return DISP_E_MEMBERNOTFOUND;
}
