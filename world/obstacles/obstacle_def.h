#pragma once
// Obstacle types: the named definitions read from "config/obstacles.xml",
// each a collision shape with its sizes, a few type-wide flags and an ordered
// list of states. Definitions are shared by every placed obstacle of the type.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/string.h"
#include "engine/core/vec2.h"
#include "engine/files/definition_library.h"

class Level;
class Obstacle;
class SoundScript;
class SpoutDef;
class Sprite;
class StringList;

// The collision shape of a type.
enum ObstacleShape : int32_t {
    kShapeBox = 0,
    kShapeSphere = 1,
    kShapeCorner = 2,
    kShapeCapsule = 3,
    kShapeOther = 4,
};

// One state of a type: what is shown while it is current and what a placed
// obstacle does in it and when it leaves it.
class ObstacleState {
public:
    static constexpr int kOverlaySlots = 2;

    ObstacleState();
    ~ObstacleState();
    ObstacleState(const ObstacleState&) = delete;
    ObstacleState& operator=(const ObstacleState&) = delete;

    // Hands each command, in order, to the play field as a power-up at the
    // obstacle's position.
    void runCommands(Obstacle* obstacle) const;
    // Puts the sprite in the first free overlay slot; with both taken it
    // replaces (and deletes) the second.
    void addOverlay(Sprite* sprite);

    std::unique_ptr<Sprite> image;
    std::unique_ptr<Sprite> overlays[kOverlaySlots];
    SpoutDef* spout = nullptr;       // not owned; started when the state is left
    SpoutDef* enterSpout = nullptr;  // not owned; attached when it is entered
    String sound;
    StringList* soundGroup = nullptr;    // not owned
    SoundScript* soundScript = nullptr;  // not owned
    int nodeMultiplier = 1;              // 0 kills a touching ball, above 1 splits it
    int score = 0;
    bool synchImageToAge = false;
    bool exit = false;
    bool key = false;
    bool nextStateOnContact = true;
    bool bombableOnly = false;
    bool bomb = false;
    bool burnableOnly = false;
    bool ignoreMiniball = false;
    bool water = false;
    bool chainEmit = false;
    bool chainReceive = false;
    bool tangible = true;
    bool transitory = false;
    bool hasDuration = false;
    bool bouncy = true;
    bool frozen = false;
    bool triggerSend = false;
    bool triggerReceive = false;
    bool foreground = false;
    bool spoutClear = false;
    float duration = 1.0f;
    std::vector<String> commands;
};

class ObstacleDef {
public:
    ObstacleDef(const char* name, ObstacleShape shape);
    ~ObstacleDef();
    ObstacleDef(const ObstacleDef&) = delete;
    ObstacleDef& operator=(const ObstacleDef&) = delete;

    // Null past the end.
    ObstacleState* state(int index) const;
    int stateCount() const { return static_cast<int>(states.size()); }
    // Takes ownership and appends.
    void addState(ObstacleState* state);
    // Derives the exit and key flags from every state read, and a capsule's
    // axis normal.
    void finalize();
    // A new placed obstacle of the shape's class at origin, owned by the
    // caller; null for shape other. The level may be null (an entity's
    // template parts).
    Obstacle* createInstance(Level* owningLevel, const Vec2& origin);

    String name;
    ObstacleShape shape;
    std::vector<std::unique_ptr<ObstacleState>> states;
    bool breakable = false;
    bool loopState = false;
    bool conveyer = false;
    bool hasExitState = false;
    bool hasKeyState = false;
    Vec2 extents{2.0f, 2.0f};  // half extents of a box or corner
    float radius = 2.0f;       // of a sphere or capsule
    Vec2 start;                // capsule axis, relative to the obstacle
    Vec2 end;
    Vec2 axisNormal;
    float pathSpeed = 1.0f;
    bool orientToPath = false;
    bool showScore = false;
    int tooltipLevelBegin = 0;
    int tooltipContact = 0;
    int gemKind = 0;  // 4 gem dispenser, 1 other gems, 0 not a gem
};

// The gem kind a type's name gives.
int gemKindOf(const char* name);
// The hint topics: page i (1 to kTooltipTopicCount) shows topic i.
constexpr int kTooltipTopicCount = 22;
// The topic of a hint page, null for a page without one.
const char* tooltipTopic(int page);
// The hint page of a topic name, 0 when unknown.
int tooltipIndex(const char* name);

// Whether the play field knows the power-up a command text names; a text it
// does not know is noted as the fault of the file being read.
bool knownCommand(const char* text);

// The library of obstacle types ("config/obstacles.xml").
class ObstacleXMLHandler : public DefinitionLibrary<ObstacleXMLHandler, ObstacleDef> {
public:
    void startDocument() override;
    void startElement(const String& name, StringMap& attributes) override;
    void endElement(const String& name) override;

private:
    friend class DefinitionLibrary<ObstacleXMLHandler, ObstacleDef>;
    ObstacleXMLHandler() = default;
    ~ObstacleXMLHandler() override = default;

    void readObstacle(StringMap& attributes);
    void readState(StringMap& attributes);

    ObstacleState* currentState = nullptr;  // not owned
};
