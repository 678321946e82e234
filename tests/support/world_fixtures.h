#pragma once
// Level-world fixtures: obstacle and entity types read from small definition
// files in a scratch folder, and an App that keeps what is logged to it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/core/string.h"
#include "platform/message_box.h"
#include "tests/support/scratch_folder.h"
#include "world/entities/entity_def.h"
#include "world/obstacles/obstacle_def.h"

namespace testsupport {

// Keeps every logged text (the game's own App drops them).
class LoggingApp : public App {
public:
    void log(const char* text) override { logged.push_back(text ? text : ""); }
    std::vector<std::string> logged;
};

// Obstacle types the world tests place: a breakable box, a sphere, a type
// of no shape that cannot be placed, and a box with a key state.
inline const char* standardObstacleTypes() {
    return "<obstacles>"
           "<obstacle name=\"block\" type=\"box\" extents=\"1,1\" breakable=\"true\"><state/>"
           "</obstacle>"
           "<obstacle name=\"post\" type=\"sphere\" radius=\"1\"><state/></obstacle>"
           "<obstacle name=\"ghost\" type=\"blob\"><state/></obstacle>"
           "<obstacle name=\"front\" type=\"box\"><state foreground=\"true\"/></obstacle>"
           "</obstacles>";
}

// A logging App, a scratch folder and the obstacle types; the libraries are
// emptied again afterwards.
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app = new LoggingApp();
        App::setInstance(app);
        platform::clearShownMessageBoxes();
        readObstacleTypes(standardObstacleTypes());
    }
    void TearDown() override {
        EntityXMLHandler::destroyInstance();
        ObstacleXMLHandler::destroyInstance();
        App::destroyInstance();
        app = nullptr;
    }

    // Writes the text as a file of the scratch folder and returns its path.
    String file(const std::string& name, const std::string& text) {
        return String(folder.write(name, text).c_str());
    }
    void readObstacleTypes(const std::string& xml) {
        ObstacleXMLHandler::instance()->parseFile(file("obstacles.xml", xml));
    }
    void readEntityTypes(const std::string& xml) {
        EntityXMLHandler::instance()->parseFile(file("entities.xml", xml));
    }

    ScratchFolder folder{"world"};
    LoggingApp* app = nullptr;
};

}  // namespace testsupport
