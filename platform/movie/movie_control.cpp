/*
 * A windowless COM control that stands in for a Flash player: it reads a movie's header, paints
 * its background colour or a still JPEG, and counts frames without rendering them. The host sets a
 * site, activates the control through DoVerb and loads a file with put_Movie, in either order for
 * the last two. Activation asks the site for a timer, whose ticks reach OnTimer, advance the frame
 * and make the site redraw through Draw. The clock needs both a site and an active control, and it
 * is restarted on each load because the period depends on the movie.
 */
#include "platform/movie/movie_control.h"

#include "platform/file_system.h"
#include "platform/movie/still_picture.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace platform::movie {

using namespace platform::com;

namespace {

// The standard COM connection point codes, defined here for FindConnectionPoint, Advise and
// Unadvise.
constexpr HResult CONNECT_E_NOCONNECTION = static_cast<HResult>(0x80040200u);
constexpr HResult CONNECT_E_ADVISELIMIT = static_cast<HResult>(0x80040201u);
constexpr uint32_t kEventCookie = 1;

// Writes a property's value to its output.
template <typename T>
HResult giveOut(T* out, T value) {
    if (out == nullptr)
        return E_POINTER;
    *out = value;
    return S_OK;
}

template <typename T>
void release(T*& pointer) {
    if (pointer != nullptr) {
        // Gives up the reference and clears the pointer, so releasing the same member again does
        // nothing.
        pointer->Release();
        pointer = nullptr;
    }
}

// One object answers for all these interfaces and shares one reference count among them. It holds
// references on its site, event sink and timer.
class MovieControl final : public IShockwaveFlash,
                           public IOleObject,
                           public IOleInPlaceObjectWindowless,
                           public IViewObject,
                           public IPersistStreamInit,
                           public IConnectionPointContainer,
                           public IConnectionPoint,
                           public ITimerSink {
public:
    virtual ~MovieControl() {
        // The timer goes first, so that it no longer has this object as its sink while the rest is
        // torn down.
        stopClock();
        release(site_);
        release(eventSink_);
    }

    // IUnknown
    HResult QueryInterface(const Guid& iid, void** out) override {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        // IUnknown and IDispatch are reachable through several bases, so one base is picked for
        // them: COM requires every query for IUnknown to give the same pointer. Each cast matters,
        // as the bases lie at different addresses within the object.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IShockwaveFlash)
            *out = static_cast<IShockwaveFlash*>(this);
        else if (iid == IID_IOleObject)
            *out = static_cast<IOleObject*>(this);
        else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject ||
                 iid == IID_IOleInPlaceObjectWindowless)
            *out = static_cast<IOleInPlaceObjectWindowless*>(this);
        else if (iid == IID_IViewObject)
            *out = static_cast<IViewObject*>(this);
        else if (iid == IID_IPersistStreamInit)
            *out = static_cast<IPersistStreamInit*>(this);
        else if (iid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainer*>(this);
        else if (iid == IID_ITimerSink)
            *out = static_cast<ITimerSink*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // The count is a plain integer, so references must be taken and given up on one thread.
    uint32_t AddRef() override { return ++refCount_; }
    uint32_t Release() override {
        uint32_t count = --refCount_;
        if (count == 0)
            delete this;
        return count;
    }

    // IDispatch: the control answers no names; it is driven through its
    // interface.
    HResult GetTypeInfoCount(uint32_t*) override { return E_NOTIMPL; }
    HResult GetTypeInfo(uint32_t, uint32_t, void**) override { return E_NOTIMPL; }
    HResult GetIDsOfNames(const Guid&, char16_t**, uint32_t, uint32_t, DispId*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HResult Invoke(DispId, const Guid&, uint32_t, uint16_t, DispParams*, Variant*, ExcepInfo*,
                   uint32_t*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

    // IShockwaveFlash
    HResult put_Movie(Bstr path) override {
        // Redraws even after a failed load, because load has by then reset the background and
        // frame state.
        bool loaded = load(bstrToUtf8(path));
        invalidate();
        return loaded ? S_OK : E_FAIL;
    }
    // This setting and the next two are accepted without effect, so a host that sets them sees no
    // error.
    HResult put_WMode(Bstr) override { return S_OK; }
    HResult put_EmbedMovie(bool) override { return S_OK; }
    HResult put_Quality2(Bstr) override { return S_OK; }
    HResult Play() override {
        // With nothing loaded totalFrames_ is 0 and the control stays stopped, although the call
        // succeeds. Otherwise it goes on from the current frame.
        playing_ = totalFrames_ > 0;
        return S_OK;
    }
    HResult Stop() override {
        // The timer keeps ticking; OnTimer ignores the ticks until Play is called.
        playing_ = false;
        return S_OK;
    }
    HResult IsPlaying(bool* playing) override { return giveOut(playing, playing_); }
    // Counts from 0, so a movie of 10 frames reports 0 to 9.
    HResult CurrentFrame(int32_t* frame) override { return giveOut(frame, currentFrame_); }
    HResult TotalFrames(int32_t* frames) override { return giveOut(frames, totalFrames_); }

    // IOleObject
    HResult SetClientSite(IOleClientSite* site) override {
        // The clock came from the old site, so it ends when the site is taken away.
        if (site == nullptr)
            stopClock();
        // The new site is referenced before the old one is released; if both are the same object,
        // the other order could destroy it in between.
        if (site != nullptr)
            site->AddRef();
        release(site_);
        site_ = site;
        return S_OK;
    }
    HResult DoVerb(int32_t verb, const Message*, IOleClientSite*, int32_t, WindowHandle,
                   const Rect* position) override {
        if (verb == OLEIVERB_INPLACEACTIVATE)
            return activate(position);
        if (verb == OLEIVERB_SHOW) {
            invalidate();
            return S_OK;
        }
        return verb == OLEIVERB_HIDE ? S_OK : E_NOTIMPL;
    }

    // IOleInPlaceObjectWindowless and its bases
    HResult GetWindow(WindowHandle*) override { return E_FAIL; }  // windowless
    HResult ContextSensitiveHelp(bool) override { return E_NOTIMPL; }
    HResult InPlaceDeactivate() override {
        if (!active_)
            return S_OK;
        // Cleared before the site is told, so a nested call from OnInPlaceDeactivate returns at
        // once.
        active_ = false;
        stopClock();
        IOleInPlaceSiteWindowless* site = inPlaceSite();
        if (site != nullptr) {
            site->OnInPlaceDeactivate();
            site->Release();
        }
        return S_OK;
    }
    HResult UIDeactivate() override { return S_OK; }
    HResult SetObjectRects(const Rect* position, const Rect*) override {
        if (position == nullptr)
            return E_INVALIDARG;
        // The clip rectangle is not kept; Draw uses objectRect_ when it is given no bounds.
        objectRect_ = *position;
        invalidate();
        return S_OK;
    }
    HResult ReactivateAndUndo() override { return E_NOTIMPL; }
    HResult OnWindowMessage(uint32_t, WParam, LParam, LResult* result) override {
        // The movie has no buttons of its own: input is seen and not used.
        if (result != nullptr)
            *result = 0;
        return S_FALSE;
    }
    HResult GetDropTarget(void**) override { return E_NOTIMPL; }

    // IViewObject
    HResult Draw(uint32_t, int32_t, void*, void*, DeviceContext*, DeviceContext* dc,
                 const Rect* bounds, const Rect*, void*, uintptr_t) override {
        if (dc == nullptr)
            return E_INVALIDARG;
        const Rect& area = bounds != nullptr ? *bounds : objectRect_;
        // The background covers the whole area first, then a picture, if there is one, is drawn
        // over the same area.
        dc->fillRect(area, background_);
        if (picture_.width > 0)
            dc->drawPicture(area, picture_.pixels.data(), picture_.width, picture_.height);
        return S_OK;
    }

    // IPersistStreamInit
    HResult InitNew() override { return S_OK; }

    // IConnectionPointContainer: the events interface is the one point.
    HResult FindConnectionPoint(const Guid& iid, IConnectionPoint** out) override {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        if (iid != DIID__IShockwaveFlashEvents)
            return CONNECT_E_NOCONNECTION;
        *out = this;
        AddRef();
        return S_OK;
    }

    // IConnectionPoint: one event sink at a time.
    HResult Advise(IUnknown* sink, uint32_t* cookie) override {
        if (sink == nullptr || cookie == nullptr)
            return E_POINTER;
        // A second sink is refused until Unadvise has removed the first, which is why one constant
        // cookie is enough.
        if (eventSink_ != nullptr)
            return CONNECT_E_ADVISELIMIT;
        IDispatch* dispatch = nullptr;
        if (!succeeded(sink->QueryInterface(DIID__IShockwaveFlashEvents,
                                            reinterpret_cast<void**>(&dispatch))) ||
            dispatch == nullptr)
            return E_NOINTERFACE;
        // Keeps the reference that QueryInterface handed over, so there is no AddRef here;
        // Unadvise or the destructor gives it back.
        eventSink_ = dispatch;
        *cookie = kEventCookie;
        return S_OK;
    }
    HResult Unadvise(uint32_t cookie) override {
        if (cookie != kEventCookie || eventSink_ == nullptr)
            return CONNECT_E_NOCONNECTION;
        release(eventSink_);
        return S_OK;
    }

    // ITimerSink: one frame per tick of the frame period.
    HResult OnTimer(Variant) override {
        if (!playing_ || totalFrames_ <= 0)
            return S_OK;
        // Wraps to the start after the last frame: with 10 frames, 9 is followed by 0. A still
        // picture has one frame and stays at 0.
        currentFrame_ = (currentFrame_ + 1) % totalFrames_;
        invalidate();
        return S_OK;
    }

private:
    bool load(const std::string& path) {
        const std::string file = withForwardSlashes(path.c_str());
        // State is reset before the file is opened, so after a failure the control has no frames
        // and Play cannot start it.
        currentFrame_ = 0;
        totalFrames_ = 0;
        playing_ = false;
        background_ = 0;
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return false;
        // The header and the first tags are all that is read; a movie's
        // uncompressed length bounds what the inflater gives.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        SwfHeader header;
        SwfResult result = readSwfHeader(bytes, header);
        picture_ = StillPicture();
        if (result == SwfResult::kNotSwf) {
            // A picture the control can show fills the stage; any other
            // file stays black.
            decodeJpeg(bytes, picture_);
            totalFrames_ = 1;
            // No rate is known for a picture, so frameInterval falls back to its default.
            frameRate_ = 0;
        } else if (result == SwfResult::kOk) {
            // A header that gives no frames still counts as one, since 0 means nothing is loaded
            // and would also stop OnTimer. Without a background colour the stage is white.
            totalFrames_ = header.frameCount > 0 ? header.frameCount : 1;
            frameRate_ = header.frameRate;
            background_ = header.hasBackground ? header.background : 0xFFFFFF;
        } else {
            return false;
        }
        playing_ = true;
        // A timer's period is fixed when it is advised, and startClock does nothing while one
        // exists, so the old timer has to go first. An inactive control gets its clock in
        // activate.
        if (active_) {
            stopClock();
            startClock();
        }
        return true;
    }

    // The caller owns the returned reference and must release it. The result is null when there is
    // no site or the site lacks the windowless interface.
    IOleInPlaceSiteWindowless* inPlaceSite() {
        IOleInPlaceSiteWindowless* site = nullptr;
        if (site_ != nullptr)
            site_->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&site));
        return site;
    }

    HResult activate(const Rect* position) {
        if (active_)
            return S_OK;
        IOleInPlaceSiteWindowless* site = inPlaceSite();
        if (site == nullptr)
            return E_NOINTERFACE;
        // Both answers must be exactly S_OK; S_FALSE is a success code in COM but means no here.
        if (site->CanInPlaceActivate() != S_OK || site->CanWindowlessActivate() != S_OK) {
            site->Release();
            return E_FAIL;
        }
        int32_t noRedraw = 0;
        site->OnInPlaceActivateEx(&noRedraw, 1);
        IOleInPlaceFrame* frame = nullptr;
        IOleInPlaceUIWindow* document = nullptr;
        Rect clip;
        OleInPlaceFrameInfo info;
        // The caller of GetWindowContext has to state the structure's size beforehand.
        info.cb = sizeof info;
        site->GetWindowContext(&frame, &document, &objectRect_, &clip, &info);
        // The frame and document are not used, but the call hands over references that must be
        // given back.
        release(frame);
        release(document);
        // A rectangle passed with the verb overrides the site's, unless it is missing or empty.
        if (position != nullptr && position->width() > 0 && position->height() > 0)
            objectRect_ = *position;
        site->Release();
        // Set once the site has agreed and the rectangle is known; invalidate does nothing before
        // this.
        active_ = true;
        startClock();
        return S_OK;
    }

    // Asks the site's timer service for a timer ticking at the frame period.
    void startClock() {
        // An existing timer is kept, so there is never more than one. If the site offers no timer
        // service, the control remains active and shows a still frame.
        if (site_ == nullptr || timer_ != nullptr)
            return;
        IServiceProvider* provider = nullptr;
        site_->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider));
        if (provider == nullptr)
            return;
        ITimerService* service = nullptr;
        provider->QueryService(IID_ITimerService, IID_ITimerService,
                               reinterpret_cast<void**>(&service));
        provider->Release();
        if (service == nullptr)
            return;
        service->CreateTimer(nullptr, &timer_);
        service->Release();
        if (timer_ == nullptr)
            return;
        Variant none;
        Variant interval;
        interval.vt = VT_UI4;
        // The period is in milliseconds: at 24 frames a second it is 41.
        interval.ulVal = frameInterval(frameRate_);
        timer_->Advise(none, none, interval, 0, this, &timerCookie_);
    }

    void stopClock() {
        if (timer_ == nullptr)
            return;
        // Unadvise needs both the timer and its cookie, so it comes before the release.
        timer_->Unadvise(timerCookie_);
        release(timer_);
    }

    void invalidate() {
        // Before activation there is nothing on screen to refresh. A null rectangle asks for the
        // whole object.
        IOleInPlaceSiteWindowless* site = active_ ? inPlaceSite() : nullptr;
        if (site != nullptr) {
            site->InvalidateRect(nullptr, false);
            site->Release();
        }
    }

    // Starts at 1 for the creator, which createMovieControl gives up after its query.
    uint32_t refCount_ = 1;
    IOleClientSite* site_ = nullptr;
    IDispatch* eventSink_ = nullptr;
    // Non-null while the clock is set up; timerCookie_ has meaning only then.
    ITimer* timer_ = nullptr;
    uint32_t timerCookie_ = 0;
    bool active_ = false;
    Rect objectRect_;
    bool playing_ = false;
    int32_t currentFrame_ = 0;
    int32_t totalFrames_ = 0;
    double frameRate_ = 0;
    uint32_t background_ = 0;
    StillPicture picture_;  // the one still frame of a picture file
};

}  // namespace

// Turns a frame rate into whole milliseconds, rounded down: 30 gives 33. The negated test also
// catches NaN, and such rates count as 12, which gives 83. Very high rates are held at 1, since
// 5000 would round down to 0.
uint32_t frameInterval(double frameRate) {
    if (!(frameRate > 0))
        frameRate = 12;
    double ms = std::floor(1000.0 / frameRate);
    return ms < 1 ? 1 : static_cast<uint32_t>(ms);
}

HResult createMovieControl(const Guid& iid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    auto* control = new (std::nothrow) MovieControl;
    if (control == nullptr) {
        *out = nullptr;
        return E_OUTOFMEMORY;
    }
    // A successful query raises the count from 1 to 2 and Release leaves 1 for the caller. If the
    // interface is unknown, QueryInterface has set the output to null and Release deletes the
    // control.
    HResult result = control->QueryInterface(iid, out);
    control->Release();
    return result;
}

}  // namespace platform::movie

namespace platform::com {

// Ties the control's program id and class id to its factory, so it has to run before a host asks
// for the control by either.
void installSystemClasses() {
    registerClass(movie::kMovieControlProgId, CLSID_ShockwaveFlash, movie::createMovieControl);
}

}  // namespace platform::com
