#pragma once
// A shell window and a game window in the test process, both recording what
// reaches them, with the portal's link in place and the portal's globals
// set as for a game started by the shell.

#include "engine/app.h"
#include "portal/portal_link.h"
#include "portal/program_entry.h"
#include "portal/shell_message_queue.h"
#include "tests/support/frame_test_support.h"
#include "tests/support/scoped_slot.h"

#include <gtest/gtest.h>

class PortalWindows : public ::testing::Test {
protected:
    void SetUp() override {
        recordedMessages().clear();
        shellInbox.clear();
        shell = platform::createWindow(recordingProc);
        game = platform::createWindow(recordingProc);
        ASSERT_NE(shell, 0u);
        ASSERT_NE(game, 0u);
        shellWindow = shell;
        standaloneMode = 0;
        scoreKey = 0;
        currentAdId = -1;
        previousGameWindowProc = recordingProc;
        connectPortal();
    }
    void TearDown() override {
        platform::destroyWindow(game);
        platform::destroyWindow(shell);
        shellWindow = 0;
        standaloneMode = 1;
        currentAdId = -1;
        previousGameWindowProc = nullptr;
        shellInbox.clear();
    }
    platform::WindowHandle shell = 0;
    platform::WindowHandle game = 0;
    // The portal fills the shell link as it connects.
    ScopedSlot<ShellLink> shellLinkSlot{setShellLink, nullptr};
};
