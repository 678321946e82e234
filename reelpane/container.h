/*
 * Ties one control to one window through a single reference-counted object. The owner sets the
 * window first, then attaches the control, gives it a rectangle and activates it; the control
 * keeps calling back through the interfaces for as long as it holds the site. detach breaks that
 * tie, and the object ends through Release, not through delete.
 */
#pragma once
// The site in which the movie window hosts the control as a windowless,
// in-place active control: it gives the control the window, its device
// context, capture, focus, invalidation and the timer service, and declines
// everything else a container could offer.

#include "platform/com/ole.h"

// All six interface bases share one reference count and one set of IUnknown methods. Because each
// base brings its own IUnknown, converting this object to IUnknown needs a cast through a chosen
// base.
class CContainer final : public platform::com::IOleClientSite,
                         public platform::com::IOleInPlaceSiteWindowless,
                         public platform::com::IOleInPlaceFrame,
                         public platform::com::IOleControlSite,
                         public platform::com::IServiceProvider,
                         public platform::com::IDispatch {
public:
    using HResult = platform::com::HResult;
    using Guid = platform::com::Guid;
    using Rect = platform::Rect;
    using WindowHandle = platform::WindowHandle;

    // A new object already counts one reference, its creator's, and it must come from new because
    // the last Release deletes it.
    CContainer() = default;
    // Releases nothing itself: the control and the timer service are let go in Release just before
    // the deletion.
    virtual ~CContainer() = default;

    // Only stores the handle. An attached control or an existing timer service is not told of a
    // change, so this belongs before attach and activate.
    void setWindow(WindowHandle handle) { window = handle; }
    // Takes over the caller's reference to control.
    void attach(platform::com::IUnknown* control);
    // Takes the site away from the control, deactivates it and drops the reference from attach;
    // may be called again without effect.
    void detach();
    // True activates the control in place and shows it, false hides it; hiding keeps the control
    // attached, so it can be shown again.
    void activate(bool show);
    // Keeps the rectangle for the next activate and passes it at once to a control that supports
    // in-place placement.
    void setRect(const Rect& rect);
    // The control's own result for the message is not returned, so the window must decide for
    // itself what to answer.
    void forwardMessage(uint32_t message, platform::WParam wParam, platform::LParam lParam);
    // Paints the control into dc, which stays the caller's; nothing is drawn without an attached
    // control.
    void draw(platform::DeviceContext* dc);
    // The control with a new reference, or null.
    platform::com::IUnknown* control();

    // IUnknown, shared by every interface.
    HResult QueryInterface(const Guid& iid, void** out) override;
    uint32_t AddRef() override;
    // May delete the object, so a caller must not touch it after giving up its last reference.
    uint32_t Release() override;

    // IOleClientSite
    HResult SaveObject() override;
    HResult GetMoniker(uint32_t assign, uint32_t which, platform::com::IUnknown** moniker) override;
    HResult GetContainer(platform::com::IUnknown** container) override;
    HResult ShowObject() override;
    HResult OnShowWindow(bool show) override;
    HResult RequestNewObjectLayout() override;

    // IOleWindow (the site's and the frame's)
    HResult GetWindow(WindowHandle* out) override;
    HResult ContextSensitiveHelp(bool enterMode) override;

    // IOleInPlaceSite
    HResult CanInPlaceActivate() override;
    HResult OnInPlaceActivate() override;
    HResult OnUIActivate() override;
    HResult GetWindowContext(platform::com::IOleInPlaceFrame** frame,
                             platform::com::IOleInPlaceUIWindow** document, Rect* position,
                             Rect* clip, platform::com::OleInPlaceFrameInfo* info) override;
    HResult Scroll(int dx, int dy) override;
    HResult OnUIDeactivate(bool undoable) override;
    HResult OnInPlaceDeactivate() override;
    HResult DiscardUndoState() override;
    HResult DeactivateAndUndo() override;
    HResult OnPosRectChange(const Rect* position) override;

    // IOleInPlaceSiteEx
    HResult OnInPlaceActivateEx(int32_t* noRedraw, uint32_t flags) override;
    HResult OnInPlaceDeactivateEx(bool noRedraw) override;
    HResult RequestUIActivate() override;

    // IOleInPlaceSiteWindowless
    HResult CanWindowlessActivate() override;
    HResult GetCapture() override;
    HResult SetCapture(bool capture) override;
    HResult GetFocus() override;
    HResult SetFocus(bool focus) override;
    // Succeeds for one context at a time; ReleaseDC must follow before the next call.
    HResult GetDC(const Rect* rect, uint32_t flags, platform::DeviceContext** dc) override;
    HResult ReleaseDC(platform::DeviceContext* dc) override;
    HResult InvalidateRect(const Rect* rect, bool erase) override;
    HResult InvalidateRgn(void* region, bool erase) override;
    HResult ScrollRect(int dx, int dy, const Rect* scroll, const Rect* clip) override;
    HResult AdjustRect(Rect* rect) override;
    HResult OnDefWindowMessage(uint32_t message, platform::WParam wParam, platform::LParam lParam,
                               platform::LResult* result) override;

    // IOleInPlaceUIWindow and IOleInPlaceFrame
    HResult GetBorder(Rect* border) override;
    HResult RequestBorderSpace(const Rect* widths) override;
    HResult SetBorderSpace(const Rect* widths) override;
    HResult SetActiveObject(platform::com::IUnknown* object, const char16_t* name) override;
    HResult InsertMenus(void* menu, void* widths) override;
    HResult SetMenu(void* menu, void* descriptor, WindowHandle activeObject) override;
    HResult RemoveMenus(void* menu) override;
    HResult SetStatusText(const char16_t* text) override;
    HResult EnableModeless(bool enable) override;
    HResult TranslateAccelerator(const platform::Message* message, uint16_t id) override;

    // IOleControlSite
    HResult OnControlInfoChanged() override;
    HResult LockInPlaceActive(bool lock) override;
    HResult GetExtendedControl(platform::com::IDispatch** out) override;
    HResult TransformCoords(void* himetric, void* container, uint32_t flags) override;
    // Differs from the frame's version only in the width of the last parameter, so both signatures
    // must stay exactly as they are to override the right base.
    HResult TranslateAccelerator(const platform::Message* message, uint32_t modifiers) override;
    HResult OnFocus(bool gotFocus) override;
    HResult ShowPropertyFrame() override;

    // IServiceProvider
    HResult QueryService(const Guid& service, const Guid& iid, void** out) override;

    // IDispatch: the ambient properties, of which there are none.
    HResult GetTypeInfoCount(uint32_t* count) override;
    HResult GetTypeInfo(uint32_t index, uint32_t locale, void** info) override;
    HResult GetIDsOfNames(const Guid& iid, char16_t** names, uint32_t count, uint32_t locale,
                          platform::com::DispId* ids) override;
    HResult Invoke(platform::com::DispId id, const Guid& iid, uint32_t locale, uint16_t flags,
                   platform::com::DispParams* params, platform::com::Variant* result,
                   platform::com::ExcepInfo* exception, uint32_t* argError) override;

private:
    // Starts at the creator's reference; reaching 0 deletes the object.
    int32_t refCount = 1;
    // 0 until setWindow; the window is used here but not destroyed here.
    WindowHandle window = 0;
    // An owned reference, taken over in attach and dropped in detach or in the last Release.
    platform::com::IUnknown* controlObject = nullptr;
    // The last rectangle from setRect, used for placing the control and again when it is shown.
    Rect objectRect;
    // What the control last asked for through SetCapture; the system taking the capture away does
    // not change it.
    int32_t captured = 0;
    int32_t focused = 0;
    // Set from a successful GetDC until ReleaseDC.
    int32_t dcInUse = 0;
};
