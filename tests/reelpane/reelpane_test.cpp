/*
 * Exercises the movie window from three sides: through ShowIEWindow and HideIEWindow, through the
 * container site a control talks to, and through the sink that receives the control's events. Time
 * comes from a fake clock, so nothing moves until a test advances it and pumps the message queue.
 * What the window tells its parent is gathered in one shared list, which is cleared before each
 * window test. A scripted control stands in for the movie player where a test must choose the
 * frame or see which messages get through. Reference counts are checked along the way, since site,
 * sink and control free themselves on their last release.
 */
#include "reelpane/reelpane.h"
#include "reelpane/container.h"
#include "reelpane/flash_events.h"
#include "reelpane/flash_window.h"

#include "platform/clock.h"
#include "platform/window.h"

#include "content/tools/art/swf_writer.h"
#include "tests/support/files_support.h"
#include "tests/support/scoped_slot.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

using namespace platform::com;

namespace {

// The end and click messages need different numbers, because count() tells them apart by number
// alone.
constexpr uint32_t kEnd = platform::kMessageUser;
constexpr uint32_t kClick = 11044;
const int kModule = 0;
// Only the address matters: it serves as a non-null module instance, and the window class check
// must be given the same one that ShowIEWindow got.
const void* const kInstance = &kModule;

// A window procedure is a plain function without a test object, so the messages have to be kept at
// file level. Tests that run several cases clear the list between them.
std::vector<uint32_t> heard;

platform::LResult parentProc(platform::WindowHandle, uint32_t message, platform::WParam,
                             platform::LParam) {
    heard.push_back(message);
    return 0;
}

int count(uint32_t message) {
    int n = 0;
    for (uint32_t m : heard)
        n += m == message;
    return n;
}

class Reelpane : public ::testing::Test {
protected:
    // The log and the movie are named by relative paths, so the working folder moves into the
    // scratch folder before anything is written. The class registry is reset because some tests
    // empty it or put a scripted control in it.
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        resetClassRegistry();
        heard.clear();
        parent = platform::createWindow(parentProc);
        testsupport::writeFile("movie.swf", art::swfBytes(art::SwfSpec{}));
    }
    // The movie window goes before its parent, and the pump then drains what either left in the
    // queue. The old working folder is restored here, while the scratch folder still exists; the
    // member that owns it is destroyed only after TearDown.
    void TearDown() override {
        HideIEWindow();
        platform::destroyWindow(parent);
        platform::pumpMessages();
        std::filesystem::current_path(previous);
    }

    int show(const char* path = "movie.swf", int width = 370, int height = 205) {
        return ShowIEWindow(kInstance, parent, 225, 220, width, height, path, kEnd, kClick);
    }

    // Advances the clock step ms at a time, pumping after each step.
    void run(int steps, uint32_t step) {
        for (int i = 0; i < steps; ++i) {
            // The clock moves first, so that a timer which falls due in this step is handled by
            // the pump that follows. One large step would not do the same as many small ones,
            // since the queue is pumped just once per step.
            clock.advance(step);
            platform::pumpMessages();
        }
    }

    std::vector<std::string> logLines() {
        // Binary mode keeps the carriage returns, which are then stripped by hand, so the expected
        // lines compare equal with either line ending.
        std::ifstream in("Reelpane.log", std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    platform::WindowHandle movieWindow() {
        return currentFlashWindow() ? currentFlashWindow()->window : 0;
    }

    testsupport::ScratchFolder folder{"reelpane"};
    std::filesystem::path previous;
    platform::FakeClock clock{1000};
    // Declared after clock, because it installs that clock's address; members are destroyed in
    // reverse, so the slot lets go of the clock before the clock itself disappears.
    ScopedSlot<platform::Clock> clockSlot{platform::setClock, &clock};
    platform::WindowHandle parent = 0;
};

}  // namespace

// Each kind of bad argument has its own code: -1 for the instance, -2 for a size that is not
// positive, -3 for a null or empty path, -5 for a missing file or a folder. The log is looked for
// after each case, so the first case that writes it is the one reported.
TEST_F(Reelpane, RefusedCallsLogNothing) {
    struct Case {
        const void* instance;
        int width;
        int height;
        const char* path;
        int expected;
    } cases[] = {
        {nullptr, 370, 205, "movie.swf", -1},  {kInstance, 0, 205, "movie.swf", -2},
        {kInstance, 370, -1, "movie.swf", -2}, {kInstance, 370, 205, nullptr, -3},
        {kInstance, 370, 205, "", -3},         {kInstance, 370, 205, "missing.swf", -5},
        {kInstance, 370, 205, ".", -5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShowIEWindow(c.instance, parent, 0, 0, c.width, c.height, c.path, kEnd, kClick),
                  c.expected);
        EXPECT_FALSE(std::filesystem::exists("Reelpane.log")) << c.expected;
    }
    EXPECT_EQ(currentFlashWindow(), nullptr);
    // Hiding with nothing shown is allowed and returns 0, which TearDown relies on when a test
    // ends without a window.
    EXPECT_EQ(HideIEWindow(), 0);
}

TEST_F(Reelpane, WindowsSeparatorsNameTheSameMovie) {
    std::filesystem::create_directory("AD");
    testsupport::writeFile("AD/movie.swf", art::swfBytes(art::SwfSpec{}));
    ASSERT_EQ(show(".\\AD\\movie.swf"), 0);
    int32_t frames = 0;
    currentFlashWindow()->flash->TotalFrames(&frames);
    // The default movie has 24 frames, so this count shows that the file in the subfolder was
    // really opened and read.
    EXPECT_EQ(frames, 24);
    // The log keeps the path as the caller gave it.
    EXPECT_EQ(logLines().at(1), ".\\AD\\movie.swf");
}

TEST_F(Reelpane, LogsFirstShowReuseAndShowAfterHide) {
    // Registered once per process: a test run before this one in the same
    // process may have done it.
    bool registered = platform::isWindowClassRegistered(kFlashClassName, kInstance);
    ASSERT_EQ(show(), 0);
    ASSERT_EQ(show(), 0);
    ASSERT_EQ(HideIEWindow(), 0);
    ASSERT_EQ(show(), 0);
    std::vector<std::string> expected = {
        "showIEWindow begin", "movie.swf", "Create FlashWindow", "Register", "new CContainer",
        "CContainer success", "Play", "SetPos", "Update", "showIEWindow end",
        // the second show moves the same window
        "showIEWindow begin", "movie.swf", "hideIEWindow begin", "Move FlashWindow",
        "hideIEWindow end", "showIEWindow end",
        // after a hide the class is still registered
        "showIEWindow begin", "movie.swf", "Create FlashWindow", "new CContainer",
        "CContainer success", "Play", "SetPos", "Update", "showIEWindow end"};
    // Index 3 is the "Register" line, after the begin line, the path and "Create FlashWindow". The
    // state was asked before the first show, because that show itself registers the class.
    if (registered)
        expected.erase(expected.begin() + 3);
    EXPECT_EQ(logLines(), expected);
}

TEST_F(Reelpane, ChildWindowOverTheParentInTheMovieBackground) {
    ASSERT_EQ(show(), 0);
    platform::WindowHandle window = movieWindow();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(platform::parentWindow(window), parent);
    EXPECT_TRUE(platform::isWindowVisible(window));
    platform::Rect rect;
    ASSERT_TRUE(platform::windowRect(window, rect));
    EXPECT_EQ(rect.left, 225);
    EXPECT_EQ(rect.top, 220);
    EXPECT_EQ(rect.width(), 370);
    EXPECT_EQ(rect.height(), 205);
    EXPECT_EQ(platform::windowCursor(window), platform::PointerShape::kHand);
    // Painting happens while messages are pumped, so the pixels are read only after this.
    platform::pumpMessages();
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(platform::windowPixels(window, pixels, width, height));
    ASSERT_EQ(pixels.size(), 370u * 205u);
    for (uint32_t pixel : pixels)
        ASSERT_EQ(pixel, 0x3366CCu);
    HideIEWindow();
    // The handle was saved before the hide, so this asks about the very window that was on screen.
    EXPECT_FALSE(platform::isLocalWindow(window));
}

TEST_F(Reelpane, EndMessageOnceAtTheLastFrame) {
    ASSERT_EQ(show(), 0);  // 24 frames at 12 a second: 83 ms each
    FlashWindow* movie = currentFlashWindow();
    // Frames count from 0, so 22 steps of 83 ms lead to frame 22, while the last of the 24 is
    // frame 23. The end must not have been told yet.
    run(22, 83);
    int32_t frame = -1;
    movie->flash->CurrentFrame(&frame);
    EXPECT_EQ(frame, 22);
    EXPECT_EQ(count(kEnd), 0);
    run(1, 83);
    // Step 23 reaches the last frame. These two short steps give the end check and its message
    // time to pass, yet their 20 ms are too little for another 83 ms frame.
    run(2, 10);
    EXPECT_EQ(count(kEnd), 1);
    EXPECT_TRUE(movie->finished);
    run(60, 83);  // the movie loops on; the end is told once
    EXPECT_EQ(count(kEnd), 1);
}

TEST_F(Reelpane, APictureIsOneStillFrameThatHasEndedAtOnce) {
    // The length 16 is given because the bytes contain zeros, at which a plain literal would stop:
    // 8 bytes of PNG signature, 4 of chunk length and the 4 letters IHDR. No image data follows,
    // so only the signature can mark the file as a picture, and the window is expected to be
    // black.
    testsupport::writeFile("picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    ASSERT_EQ(show("picture.png"), 0);
    run(3, 10);
    EXPECT_EQ(count(kEnd), 1);
    int32_t frames = 0;
    currentFlashWindow()->flash->TotalFrames(&frames);
    EXPECT_EQ(frames, 1);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(platform::windowPixels(movieWindow(), pixels, width, height));
    EXPECT_EQ(pixels.at(0), 0x000000u);
    // More than a second and a half later the end has still been told once, although the single
    // frame remains the last one throughout.
    run(20, 83);
    EXPECT_EQ(count(kEnd), 1);
}

TEST_F(Reelpane, AJpegPictureFillsTheWindow) {
    // Half the size of the window: every picture pixel covers two by two.
    testsupport::writeFile("picture.jpg", files_test::solidJpeg(185, 102, 0x22, 0x99, 0x44));
    ASSERT_EQ(show("picture.jpg"), 0);
    platform::pumpMessages();
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(platform::windowPixels(movieWindow(), pixels, width, height));
    ASSERT_EQ(pixels.size(), 370u * 205u);
    // First, middle and last pixel are sampled. Twice 102 rows make 204, one less than the
    // window's 205, so the last pixel also shows that scaling reaches the bottom row.
    for (size_t at : {size_t{0}, pixels.size() / 2, pixels.size() - 1}) {
        const uint32_t p = pixels[at];
        // JPEG is lossy, so each channel may be off by up to 6. Pixels are laid out as 0xRRGGBB:
        // 0x229944 shifted right by 16 gives 0x22, and a stray bit above the red byte would fail
        // the check too.
        EXPECT_NEAR(static_cast<int>(p >> 16), 0x22, 6) << at;
        EXPECT_NEAR(static_cast<int>((p >> 8) & 255), 0x99, 6) << at;
        EXPECT_NEAR(static_cast<int>(p & 255), 0x44, 6) << at;
    }
}

TEST_F(Reelpane, MinimisedStopsAndRestoredPlaysOn) {
    ASSERT_EQ(show(), 0);
    FlashWindow* movie = currentFlashWindow();
    run(5, 83);
    platform::sendMessage(movie->window, platform::kMessageSize, platform::kSizeMinimized, 0);
    bool playing = true;
    movie->flash->IsPlaying(&playing);
    EXPECT_FALSE(playing);
    int32_t before = 0, after = 0;
    movie->flash->CurrentFrame(&before);
    // Had the movie kept playing, 40 steps over 24 frames would leave it 16 frames further on, so
    // an equal frame number cannot come from a full loop.
    run(40, 83);
    movie->flash->CurrentFrame(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(count(kEnd), 0);
    platform::sendMessage(movie->window, platform::kMessageSize, platform::kSizeRestored, 0);
    // Playing resumes from about frame 5, so 30 further steps pass the last frame, and the end
    // that was held back while minimised is told now.
    run(30, 83);
    EXPECT_EQ(count(kEnd), 1);
    // Finished: a minimise and a restore no longer touch the control.
    platform::sendMessage(movie->window, platform::kMessageSize, platform::kSizeMinimized, 0);
    movie->flash->IsPlaying(&playing);
    EXPECT_TRUE(playing);
}

TEST_F(Reelpane, ClicksInsideTheWindowOnly) {
    ASSERT_EQ(show(), 0);
    platform::WindowHandle window = movieWindow();
    // The border itself does not count as inside: x must lie between 0 and 370 and y between 0 and
    // 205, both ends excluded. That is why (0, 100) and (370, 100) give nothing while (1, 1) and
    // (369, 204) give one click each.
    struct Case {
        int x;
        int y;
        int clicks;
    } cases[] = {{0, 100, 0},  {370, 100, 0}, {100, 0, 0},  {100, 205, 0},
                 {-1, 100, 0}, {1, 1, 1},     {369, 204, 1}};
    for (const Case& c : cases) {
        heard.clear();
        platform::sendMessage(window, platform::kMessageLeftButtonUp, 0,
                              platform::makeLParam(static_cast<uint32_t>(c.x), c.y));
        // The count is taken after pumping, so that a click notice waiting in the parent's queue
        // is included.
        platform::pumpMessages();
        EXPECT_EQ(count(kClick), c.clicks) << c.x << "," << c.y;
    }
}

TEST_F(Reelpane, AMoveWithANewSizeTestsClicksAgainstTheNewSize) {
    ASSERT_EQ(show(), 0);
    ASSERT_EQ(show("movie.swf", 100, 50), 0);
    // (200, 20) lies inside the old 370 by 205 window but outside the new 100 by 50 one, while
    // (99, 49) is just inside. The single click counted below must come from the second message;
    // testing against the old size would give two.
    platform::sendMessage(movieWindow(), platform::kMessageLeftButtonUp, 0,
                          platform::makeLParam(200, 20));
    platform::sendMessage(movieWindow(), platform::kMessageLeftButtonUp, 0,
                          platform::makeLParam(99, 49));
    platform::pumpMessages();
    EXPECT_EQ(count(kClick), 1);
}

TEST_F(Reelpane, WithoutAControlAnEmptyWindowStillReportsClicks) {
    // With no class registered, no control can be created. The show still returns 0 and makes the
    // window, and flash stays null, so the code that handles clicks and timers must cope without a
    // control.
    clearClassRegistry();
    ASSERT_EQ(show(), 0);
    FlashWindow* movie = currentFlashWindow();
    ASSERT_NE(movie->window, 0u);
    EXPECT_EQ(movie->flash, nullptr);
    platform::sendMessage(movie->window, platform::kMessageLeftButtonUp, 0,
                          platform::makeLParam(5, 5));
    run(40, 83);
    EXPECT_EQ(count(kClick), 1);
    // With no control there is no last frame to reach, so 40 steps bring neither an end message
    // nor a stray message numbered 0.
    EXPECT_EQ(count(0), 0);
    EXPECT_EQ(count(kEnd), 0);
}

TEST_F(Reelpane, AFailedWindowReleasesTheSinkAndStillReturnsZero) {
    // Creating and destroying a window yields a handle that is no longer valid, so making a child
    // of it fails. The FlashWindow object stays current with window 0 and no sink, and TearDown
    // hides it like any other.
    platform::WindowHandle gone = platform::createWindow(nullptr);
    platform::destroyWindow(gone);
    EXPECT_EQ(ShowIEWindow(kInstance, gone, 0, 0, 10, 10, "movie.swf", kEnd, kClick), 0);
    ASSERT_NE(currentFlashWindow(), nullptr);
    EXPECT_EQ(currentFlashWindow()->window, 0u);
    EXPECT_EQ(currentFlashWindow()->eventSink, nullptr);
}

namespace {

// A control that plays frames the test sets and counts what reaches it.
class ScriptedControl final : public IShockwaveFlash, public IOleInPlaceObjectWindowless {
public:
    // The registry creates the control, so tests reach it through this pointer. The destructor
    // sets it back to null, which makes it a proof that the last reference is gone as well.
    static ScriptedControl* last;
    ScriptedControl() { last = this; }
    virtual ~ScriptedControl() {
        // An older control that dies late must not wipe the pointer to a newer one.
        if (last == this)
            last = nullptr;
    }
    // The class has two COM bases, each with its own address, so the cast decides which pointer
    // goes out. IUnknown must give the same pointer whichever interface is asked, as COM compares
    // objects by it. A refusal sets the output to null and takes no reference.
    HResult QueryInterface(const Guid& iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IShockwaveFlash || iid == IID_IDispatch)
            *out = static_cast<IShockwaveFlash*>(this);
        else if (iid == IID_IOleInPlaceObjectWindowless)
            *out = static_cast<IOleInPlaceObjectWindowless*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override {
        // The count is copied first, because the member no longer exists once the object has
        // deleted itself.
        uint32_t left = --refs;
        if (left == 0)
            delete this;
        return left;
    }
    HResult GetTypeInfoCount(uint32_t*) override { return E_NOTIMPL; }
    HResult GetTypeInfo(uint32_t, uint32_t, void**) override { return E_NOTIMPL; }
    HResult GetIDsOfNames(const Guid&, char16_t**, uint32_t, uint32_t, DispId*) override {
        return E_NOTIMPL;
    }
    HResult Invoke(DispId, const Guid&, uint32_t, uint16_t, DispParams*, Variant*, ExcepInfo*,
                   uint32_t*) override {
        return E_NOTIMPL;
    }
    HResult put_Movie(Bstr) override { return S_OK; }
    HResult put_WMode(Bstr) override { return S_OK; }
    HResult put_EmbedMovie(bool) override { return S_OK; }
    HResult put_Quality2(Bstr) override { return S_OK; }
    // Play and Stop change only the flag; the frame stays wherever the test puts it.
    HResult Play() override {
        playing = true;
        return S_OK;
    }
    HResult Stop() override {
        playing = false;
        return S_OK;
    }
    HResult IsPlaying(bool* out) override {
        *out = playing;
        return S_OK;
    }
    HResult CurrentFrame(int32_t* out) override {
        *out = frame;
        return S_OK;
    }
    HResult TotalFrames(int32_t* out) override {
        *out = total;
        return S_OK;
    }
    // Failing here tells the caller that the control has no window of its own, so its input
    // arrives through OnWindowMessage.
    HResult GetWindow(platform::WindowHandle*) override { return E_FAIL; }
    HResult ContextSensitiveHelp(bool) override { return E_NOTIMPL; }
    HResult InPlaceDeactivate() override { return S_OK; }
    HResult UIDeactivate() override { return S_OK; }
    HResult SetObjectRects(const Rect*, const Rect*) override { return S_OK; }
    HResult ReactivateAndUndo() override { return E_NOTIMPL; }
    HResult OnWindowMessage(uint32_t message, platform::WParam, platform::LParam,
                            platform::LResult*) override {
        messages.push_back(message);
        return S_OK;
    }
    HResult GetDropTarget(void**) override { return E_NOTIMPL; }

    // Starts at 1 for whoever creates the object, which is the factory in registerScripted.
    uint32_t refs = 1;
    bool playing = false;
    int32_t frame = 0;
    int32_t total = 10;
    std::vector<uint32_t> messages;
};
ScriptedControl* ScriptedControl::last = nullptr;

void registerScripted(const char* progId) {
    registerClass(progId, Guid{0xABCDEF01, 1, 1, {}}, [](const Guid& iid, void** out) {
        auto* control = new ScriptedControl;
        HResult result = control->QueryInterface(iid, out);
        // Gives up the creator's reference. After a successful query the count goes 1, 2, 1 and
        // the caller holds the only one; after a refused query it reaches 0 and the control is
        // deleted, so it must not be touched any more.
        control->Release();
        return result;
    });
}

}  // namespace

TEST_F(Reelpane, OnlyAVersionedControlIsFoundToo) {
    clearClassRegistry();
    // Only the name ending in .7 is registered, so the show succeeds with a control only if it
    // tries versioned names after the plain one.
    registerScripted("ShockwaveFlash.ShockwaveFlash.7");
    ASSERT_EQ(show(), 0);
    ASSERT_NE(ScriptedControl::last, nullptr);
    EXPECT_EQ(static_cast<IShockwaveFlash*>(ScriptedControl::last), currentFlashWindow()->flash);
    // The site took over the one reference the window was given, and lets
    // it go with the window.
    EXPECT_EQ(ScriptedControl::last->refs, 1u);
    HideIEWindow();
    // The pointer is null only if the destructor ran, so the hide must have dropped the last
    // reference.
    EXPECT_EQ(ScriptedControl::last, nullptr);
}

TEST_F(Reelpane, MovesAreNotForwardedAfterAClick) {
    clearClassRegistry();
    registerScripted("ShockwaveFlash.ShockwaveFlash");
    ASSERT_EQ(show(), 0);
    ScriptedControl* control = ScriptedControl::last;
    platform::WindowHandle window = movieWindow();
    using platform::makeLParam;
    platform::sendMessage(window, platform::kMessageMouseMove, 0, makeLParam(5, 5));
    platform::sendMessage(window, platform::kMessageLeftButtonDown, 0, makeLParam(5, 5));
    platform::sendMessage(window, platform::kMessageLeftButtonUp, 0, makeLParam(5, 5));
    platform::sendMessage(window, platform::kMessageMouseMove, 0, makeLParam(6, 6));
    platform::sendMessage(window, platform::kMessageRightButtonDown, 0, makeLParam(6, 6));
    std::vector<uint32_t> expected = {platform::kMessageMouseMove, platform::kMessageLeftButtonDown,
                                      platform::kMessageLeftButtonUp};
    // The first move, the press and the release arrive. The move to (6, 6) and the right press
    // after the click do not.
    EXPECT_EQ(control->messages, expected);
    // A show on the same window keeps the click.
    ASSERT_EQ(show(), 0);
    platform::sendMessage(window, platform::kMessageMouseMove, 0, makeLParam(7, 7));
    EXPECT_EQ(control->messages, expected);
}

TEST_F(Reelpane, EndWhenPlayingAtTheLastFrameOrStoppedThereByItself) {
    clearClassRegistry();
    registerScripted("ShockwaveFlash.ShockwaveFlash");
    // Frames count from 0, so the last one is total - 1: frame 9 of 10, and likewise frame 8 of 9.
    // A total of 0 must not count as ended although frame 0 is past -1. A control that stopped by
    // itself on the last frame has ended; one stopped by a minimise has not.
    struct Case {
        const char* name;
        int32_t frame;
        int32_t total;
        bool playing;
        bool minimised;
        int ends;
    } cases[] = {
        {"playing before the last frame", 7, 10, true, false, 0},
        {"playing at the last frame", 9, 10, true, false, 1},
        {"playing one before the end", 8, 9, true, false, 1},
        {"stopped itself at the last frame", 9, 10, false, false, 1},
        {"stopped by a minimise at the last frame", 9, 10, false, true, 0},
        {"no movie", 0, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        heard.clear();
        ASSERT_EQ(show(), 0);
        ScriptedControl* control = ScriptedControl::last;
        // The minimise goes first, because it may stop the control; the case's own frame, total
        // and playing values are set afterwards and so are what the end check sees.
        if (c.minimised)
            platform::sendMessage(movieWindow(), platform::kMessageSize, platform::kSizeMinimized,
                                  0);
        control->frame = c.frame;
        control->total = c.total;
        control->playing = c.playing;
        run(5, 10);
        EXPECT_EQ(count(kEnd), c.ends) << c.name;
        // Hiding destroys this control, so the next case starts with a new window and a fresh
        // control in ScriptedControl::last.
        HideIEWindow();
    }
}

namespace {

class Site : public ::testing::Test {
protected:
    void SetUp() override {
        window = platform::createWindow(nullptr);
        // The new site starts with one reference, which the Release in TearDown gives back. Tests
        // must therefore balance the references they take, or the site outlives the test or dies
        // before it.
        site = new CContainer;
        site->setWindow(window);
    }
    void TearDown() override {
        site->Release();
        platform::destroyWindow(window);
    }
    platform::FakeClock clock{500};
    ScopedSlot<platform::Clock> clockSlot{platform::setClock, &clock};
    platform::WindowHandle window = 0;
    CContainer* site = nullptr;
};

}  // namespace

// Eleven interface ids lead to six base pointers, since the older site and window interfaces are
// answered by the newest one derived from them. The casts matter: each base lies at its own
// address within the object.
TEST_F(Site, AnswersItsSixInterfaces) {
    struct Case {
        const Guid* iid;
        void* expected;
    } cases[] = {
        {&IID_IUnknown, static_cast<IOleClientSite*>(site)},
        {&IID_IOleClientSite, static_cast<IOleClientSite*>(site)},
        {&IID_IOleWindow, static_cast<IOleInPlaceSiteWindowless*>(site)},
        {&IID_IOleInPlaceSite, static_cast<IOleInPlaceSiteWindowless*>(site)},
        {&IID_IOleInPlaceSiteEx, static_cast<IOleInPlaceSiteWindowless*>(site)},
        {&IID_IOleInPlaceSiteWindowless, static_cast<IOleInPlaceSiteWindowless*>(site)},
        {&IID_IOleInPlaceUIWindow, static_cast<IOleInPlaceFrame*>(site)},
        {&IID_IOleInPlaceFrame, static_cast<IOleInPlaceFrame*>(site)},
        {&IID_IOleControlSite, static_cast<IOleControlSite*>(site)},
        {&IID_IServiceProvider, static_cast<IServiceProvider*>(site)},
        {&IID_IDispatch, static_cast<IDispatch*>(site)},
        {&IID_IOleObject, nullptr},
        {&IID_ITimerService, nullptr},
    };
    for (const Case& c : cases) {
        // The marker 1 shows that a refused query really writes null instead of leaving the output
        // as it was.
        void* out = reinterpret_cast<void*>(1);
        HResult result = site->QueryInterface(*c.iid, &out);
        EXPECT_EQ(out, c.expected) << guidToString(*c.iid);
        EXPECT_EQ(result, c.expected ? S_OK : E_NOINTERFACE);
        if (c.expected)
            site->Release();
    }
    EXPECT_EQ(site->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    // Counts of 2 and then 1 also prove that the loop above gave back each reference it was
    // handed.
    EXPECT_EQ(site->AddRef(), 2u);
    EXPECT_EQ(site->Release(), 1u);
}

TEST_F(Site, WindowDeviceContextAndAnswers) {
    platform::WindowHandle got = 0;
    // Both the site and the frame interface have a GetWindow, so a cast has to say which one is
    // meant.
    EXPECT_EQ(static_cast<IOleInPlaceSiteWindowless*>(site)->GetWindow(&got), S_OK);
    EXPECT_EQ(got, window);
    platform::DeviceContext* dc = nullptr;
    EXPECT_EQ(site->GetDC(nullptr, 0, &dc), S_OK);
    // One device context may be out at a time: a second request fails until the first is released,
    // after which the next one succeeds.
    EXPECT_EQ(site->GetDC(nullptr, 0, &dc), E_FAIL);
    EXPECT_EQ(site->ReleaseDC(dc), S_OK);
    EXPECT_EQ(site->GetDC(nullptr, 0, &dc), S_OK);
    site->ReleaseDC(dc);

    // Two overloads differ only in the width of the last argument. The 16-bit one belongs to the
    // frame and answers S_OK; the 32-bit one below belongs to the control site and answers
    // S_FALSE, meaning the key was not handled.
    EXPECT_EQ(site->TranslateAccelerator(static_cast<const platform::Message*>(nullptr),
                                         static_cast<uint16_t>(0)),
              S_OK);
    EXPECT_EQ(site->TranslateAccelerator(static_cast<const platform::Message*>(nullptr), 0u),
              S_FALSE);
    int32_t noRedraw = 0;
    EXPECT_EQ(site->OnInPlaceActivateEx(&noRedraw, 0), S_OK);
    EXPECT_EQ(noRedraw, 1);
    for (DispId id : {-1, 0, 1, 150, -5512})
        EXPECT_EQ(site->Invoke(id, IID_IUnknown, 0, 0, nullptr, nullptr, nullptr, nullptr),
                  DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(site->GetExtendedControl(nullptr), E_INVALIDARG);
    EXPECT_EQ(site->GetCapture(), S_FALSE);
    site->SetCapture(true);
    EXPECT_EQ(site->GetCapture(), S_OK);
    EXPECT_EQ(platform::captureWindow(), window);
    site->SetCapture(false);
    EXPECT_EQ(platform::captureWindow(), 0u);

    // The site still holds the handle it was given, yet both GetWindow methods must notice that
    // the window is gone and answer S_FALSE without handing it out.
    platform::destroyWindow(window);
    got = 0;
    EXPECT_EQ(static_cast<IOleInPlaceSiteWindowless*>(site)->GetWindow(&got), S_FALSE);
    EXPECT_EQ(static_cast<IOleInPlaceFrame*>(site)->GetWindow(&got), S_FALSE);
    EXPECT_EQ(got, 0u);
}

TEST_F(Site, OneTimerServiceOtherServicesRefused) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(site->QueryService(IID_IDispatch, IID_IDispatch, &out), E_NOINTERFACE);
    // Refusing an unknown service leaves the output untouched, unlike QueryInterface, which sets
    // it to null.
    EXPECT_EQ(out, reinterpret_cast<void*>(1));
    ITimerService* first = nullptr;
    ITimerService* second = nullptr;
    EXPECT_EQ(
        site->QueryService(IID_ITimerService, IID_ITimerService, reinterpret_cast<void**>(&first)),
        S_OK);
    EXPECT_EQ(
        site->QueryService(IID_ITimerService, IID_ITimerService, reinterpret_cast<void**>(&second)),
        S_OK);
    // Both queries return the same service, but each adds its own reference, hence the two
    // releases at the end.
    EXPECT_EQ(first, second);
    // Asked for what the service has not: still S_OK, and nothing given.
    IDispatch* none = nullptr;
    EXPECT_EQ(site->QueryService(IID_ITimerService, IID_IDispatch, reinterpret_cast<void**>(&none)),
              S_OK);
    EXPECT_EQ(none, nullptr);
    first->Release();
    second->Release();
}

namespace {

struct TickSink final : ITimerSink {
    HResult QueryInterface(const Guid&, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The sink lives on the stack, so the counts are fixed numbers and no release may delete it.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HResult OnTimer(Variant time) override {
        // The tick is recorded before the throw, so a failing sink still shows that it was called.
        types.push_back(time.vt);
        ticks.push_back(time.ulVal);
        if (throwing)
            throw std::runtime_error("control failed");
        return S_OK;
    }
    std::vector<uint16_t> types;
    std::vector<uint32_t> ticks;
    bool throwing = false;
};

}  // namespace

TEST_F(Site, TimersTickTheNewestSinkUntilUnadvised) {
    ITimerService* service = nullptr;
    site->QueryService(IID_ITimerService, IID_ITimerService, reinterpret_cast<void**>(&service));
    ITimer* idle = nullptr;
    ASSERT_EQ(service->CreateTimer(nullptr, &idle), S_OK);
    void* none = nullptr;
    EXPECT_EQ(idle->QueryInterface(IID_IDispatch, &none), E_NOINTERFACE);
    EXPECT_EQ(service->QueryInterface(IID_IDispatch, &none), E_NOINTERFACE);
    // Fifty milliseconds pass with a timer that has no sink; the pump must get through them
    // without calling one.
    for (int i = 0; i < 5; ++i) {
        clock.advance(10);
        platform::pumpMessages();
    }  // created, never advised: no window timer

    TickSink sink;
    ITimer* timer = nullptr;
    ASSERT_EQ(service->CreateTimer(nullptr, &timer), S_OK);
    Variant interval;
    interval.vt = VT_I4;  // read as u32 whatever the type
    interval.lVal = 10;
    timer->Advise(Variant{}, Variant{}, interval, 0, &sink, nullptr);
    uint32_t start = clock.ticks();
    for (int i = 0; i < 3; ++i) {
        clock.advance(10);
        platform::pumpMessages();
    }
    // The sink gets the clock's time, not the time elapsed: with a 10 ms interval and a pump after
    // each 10 ms, the three values are start + 10, + 20 and + 30.
    EXPECT_EQ(sink.ticks, (std::vector<uint32_t>{start + 10, start + 20, start + 30}));
    for (uint16_t type : sink.types)
        EXPECT_EQ(type, VT_UI4);

    // A newer timer takes the ticks, though the older one's window timer
    // was never stopped.
    TickSink newer;
    ITimer* newest = nullptr;
    ASSERT_EQ(service->CreateTimer(nullptr, &newest), S_OK);
    newest->Advise(Variant{}, Variant{}, interval, 0, &newer, nullptr);
    clock.advance(10);
    platform::pumpMessages();
    EXPECT_EQ(sink.ticks.size(), 3u);
    EXPECT_EQ(newer.ticks.size(), 1u);
    newest->Unadvise(0);
    newest->Release();
    // Advising an older timer again does not bring the ticks back, even though the newest has been
    // unadvised and released. The sink stays at three until a newly created timer is advised with
    // it.
    timer->Advise(Variant{}, Variant{}, interval, 0, &sink, nullptr);  // no longer the newest
    clock.advance(10);
    platform::pumpMessages();
    EXPECT_EQ(sink.ticks.size(), 3u);
    timer->Release();
    ASSERT_EQ(service->CreateTimer(nullptr, &timer), S_OK);
    timer->Advise(Variant{}, Variant{}, interval, 0, &sink, nullptr);

    sink.throwing = true;  // an error from the control stays in the timer procedure
    clock.advance(10);
    EXPECT_NO_THROW(platform::pumpMessages());

    timer->Unadvise(0);
    size_t before = sink.ticks.size();
    // Five intervals pass without a tick, so Unadvise has taken effect although the timer object
    // still exists.
    clock.advance(50);
    platform::pumpMessages();
    EXPECT_EQ(sink.ticks.size(), before);
    timer->Release();
    idle->Release();
    service->Release();
}

TEST(FlashEventSink, FsCommandTextsStayInTheirBuffers) {
    char out[256];
    Variant text;
    text.vt = VT_BSTR;
    std::u16string longText(300, u'\u4E2D');
    text.bstrVal = sysAllocStringLen(longText.data(), longText.size());
    FlashEventSink::commandText(text, out);
    // The 300 characters far exceed the 256-byte buffer, so the text is cut at 254 bytes, which
    // leaves room for the terminator.
    EXPECT_EQ(std::strlen(out), 254u);
    variantClear(text);
    Variant number;
    number.vt = VT_I4;
    number.lVal = 7;
    // The buffer still holds the long text from before, so the empty result shows that a value
    // which is not a string clears it.
    FlashEventSink::commandText(number, out);
    EXPECT_STREQ(out, "");

    // Only an FSCommand with two string arguments is read; anything less is
    // passed over.
    FlashWindow owner(0, "movie.swf", 0, 0, 1, 1);
    // Created with new, because the sink deletes itself on its last Release.
    FlashEventSink* reading = new FlashEventSink(&owner);
    Variant args[3];
    // COM passes arguments last first, so args[1] is the command "quit" and args[0] its long
    // argument text.
    args[0].vt = VT_BSTR;
    args[0].bstrVal = sysAllocStringLen(longText.data(), longText.size());
    args[1].vt = VT_BSTR;
    args[1].bstrVal = bstrFromUtf8("quit");
    args[2].vt = VT_I4;
    // Only {args, 2} is a pair of strings. The others offer no arguments, one string, a string
    // beside a number, and three arguments; each must still return S_OK.
    struct Case {
        Variant* args;
        uint32_t count;
    } cases[] = {{nullptr, 0}, {args, 1}, {args, 2}, {args + 1, 2}, {args, 3}};
    for (const Case& c : cases) {
        DispParams params;
        params.args = c.args;
        params.argCount = c.count;
        EXPECT_EQ(reading->Invoke(DISPID_FSCOMMAND, IID_IUnknown, 0, 0, &params, nullptr, nullptr,
                                  nullptr),
                  S_OK);
    }
    // The strings are freed after the loop, since the cases share them and Invoke does not take
    // them over.
    for (Variant& arg : args)
        variantClear(arg);
    reading->Release();

    // A sink without an owner must still answer the calls below, including an event that arrives
    // with null parameters.
    FlashEventSink* sink = new FlashEventSink(nullptr);
    void* out2 = nullptr;
    EXPECT_EQ(sink->QueryInterface(DIID__IShockwaveFlashEvents, &out2), S_OK);
    sink->Release();
    EXPECT_EQ(sink->QueryInterface(IID_ITimer, &out2), E_NOINTERFACE);
    EXPECT_EQ(out2, nullptr);
    DispId id = 0;
    EXPECT_EQ(sink->GetIDsOfNames(IID_IUnknown, nullptr, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
    EXPECT_EQ(sink->Invoke(7, IID_IUnknown, 0, 0, nullptr, nullptr, nullptr, nullptr), S_OK);
    // A result of 0 shows that the successful query was balanced and the refused one took no
    // reference.
    EXPECT_EQ(sink->Release(), 0u);
}
