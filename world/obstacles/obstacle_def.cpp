/*
 * Turns parsed XML elements into obstacle types and creates placed obstacles from them. An
 * obstacle element makes a type, the state elements after it append to that type, and commands and
 * overlays go to the latest state; two pointers, the current type and the current state, carry
 * this from one element to the next. The closing tag then derives the values that depend on the
 * whole type. Names of shapes, hint topics, power-ups, spouts and sounds are checked while the
 * file is read, so a bad word is tied to that file and not met during play. Placed obstacles keep
 * a pointer to the shared type, which therefore has to outlive them.
 */
#include "world/obstacles/obstacle_def.h"

#include <cstring>

#include "engine/app.h"
#include "engine/files/attributes.h"
#include "engine/files/content_faults.h"
#include "engine/fx/spout.h"
#include "engine/gfx/sprite.h"
#include "engine/playfield_base.h"
#include "engine/sound/sound_manager.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/shapes.h"

ObstacleState::ObstacleState() = default;

ObstacleState::~ObstacleState() = default;

void ObstacleState::runCommands(Obstacle* obstacle) const {
    PlayfieldBase* playfield = App::exists() ? App::instance()->playfield() : nullptr;
    // Without an app or a play field the commands are dropped, not kept for later.
    if (!playfield)
        return;
    for (const String& command : commands)
        playfield->applyPowerUp(command, obstacle->position);
}

void ObstacleState::addOverlay(Sprite* sprite) {
    for (auto& slot : overlays)
        if (!slot) {
            slot.reset(sprite);
            return;
        }
    overlays[kOverlaySlots - 1].reset(sprite);
}

int gemKindOf(const char* name) {
    // The exact name is tested first because it also begins with "gem" and would otherwise count
    // as kind 1. The prefix test is case-sensitive: "gemRed" gives 1, "Gem" gives 0.
    if (std::strcmp(name, "gemDispenser") == 0)
        return 4;
    return std::strncmp(name, "gem", 3) == 0 ? 1 : 0;
}

ObstacleDef::ObstacleDef(const char* name_, ObstacleShape shape_)
    : name(name_), shape(shape_), gemKind(gemKindOf(name_)) {}

ObstacleDef::~ObstacleDef() = default;

ObstacleState* ObstacleDef::state(int index) const {
    // A negative index gives null just as one past the end does, so callers can pass an index
    // unchecked but must test the result.
    if (index < 0 || index >= stateCount())
        return nullptr;
    return states[index].get();
}

void ObstacleDef::addState(ObstacleState* state) {
    states.emplace_back(state);
}

// Runs after the states and the axis ends have been read. Both flags start from false again, so a
// second call gives the same result instead of adding to the first.
void ObstacleDef::finalize() {
    hasExitState = false;
    hasKeyState = false;
    for (const auto& state : states) {
        hasExitState = hasExitState || state->exit;
        hasKeyState = hasKeyState || state->key;
    }
    axisNormal.zero();
    if (shape == kShapeCapsule) {
        Vec2 d = end;
        d.subtract(start);
        const float length = d.length();
        // The normal is the axis direction turned a quarter counterclockwise: an axis from (0, 0)
        // to (3, 4) has length 5 and normal (-0.8, 0.6). With no length the normal stays zero,
        // which avoids a division by zero and makes the collision code treat the capsule as a
        // circle around its start.
        if (length > 0.0f)
            axisNormal.set(-d.y / length, d.x / length);
    }
}

Obstacle* ObstacleDef::createInstance(Level* owningLevel, const Vec2& origin) {
    switch (shape) {
        case kShapeBox:
            return new BoxObstacle(this, owningLevel, origin);
        case kShapeSphere:
            return new SphereObstacle(this, owningLevel, origin);
        case kShapeCorner:
            return new CornerObstacle(this, owningLevel, origin);
        case kShapeCapsule:
            return new CapsuleObstacle(this, owningLevel, origin);
        default:
            return nullptr;
    }
}

namespace {

// A topic's place in this list plus one is its page number, so reordering the list renumbers the
// pages. The array has a fixed size: an entry too few would leave a null at the end, which
// tooltipIndex would hand to strcmp.
const char* const kTopics[kTooltipTopicCount] = {
    "bombSuper",       "fastballSuper", "satelliteSuper",
    "multiballSuper",  "gemDispenser",  "alchemistBlock",
    "astrologerBlock", "druidBlock",    "necromancerBlock",
    "sorceressBlock",  "oneWayPipe",    "firecracker",
    "powderKeg",       "fountain",      "trigger",
    "triggeredDoor",   "rockMonster",   "swarm",
    "dragon",          "medusa",        "sun",
    "astrolabe",
};

}  // namespace

const char* tooltipTopic(int page) {
    return page >= 1 && page <= kTooltipTopicCount ? kTopics[page - 1] : nullptr;
}

bool knownCommand(const char* text) {
    if (powerUpIndex(String(text)) >= 0)
        return true;
    noteUnknownWord("text", text, powerUpWords());
    return false;
}

int tooltipIndex(const char* name) {
    if (!name)
        return 0;
    // Pages count from 1 so that 0 can mean no page; "bombSuper" gives 1 and "astrolabe" gives 22.
    for (int page = 1; page <= kTooltipTopicCount; ++page)
        if (std::strcmp(name, tooltipTopic(page)) == 0)
            return page;
    return 0;
}

namespace {

// The order must match ObstacleShape, because the index of the word found is cast straight to the
// enum: "capsule" at index 3 becomes kShapeCapsule. The assertion below checks the count, not the
// order.
const char* const kShapeNames[] = {"box", "sphere", "corner", "capsule"};
static_assert(sizeof kShapeNames / sizeof kShapeNames[0] == kShapeOther, "one name per shape");

// A type without a shape could not be placed: its pieces would vanish from
// every level, an exit among them, so a word none of the shapes is (or none
// at all) is the file's fault.
ObstacleShape shapeOf(const StringMap& attributes) {
    // A missing attribute is noted here, with null in place of the word.
    if (!hasAttribute(attributes, "type"))
        noteUnknownWord("type", nullptr, listedWords(kShapeNames, kShapeOther));
    return static_cast<ObstacleShape>(attributeWord(attributes, "type", kShapeNames, kShapeOther));
}

// The hint page of a topic word; a word no page has is the file's fault.
int topicPage(const StringMap& attributes, const char* name, int page) {
    // Pages count from 1 and the list from 0, hence the shift both ways. The default page 0 goes
    // in as the fallback -1 and comes back out as 0, no hint.
    return attributeWord(attributes, name, kTopics, page - 1) + 1;
}

// Flags set by any value but exactly "false".
void readFlag(StringMap& attributes, const char* name, bool& flag) {
    flag = attributeUnlessFalse(attributes, name, flag);
}

}  // namespace

void ObstacleXMLHandler::startDocument() {
    // The handler can read more than one document, so pointers left from an earlier one must not
    // receive this one's elements.
    current = nullptr;
    currentState = nullptr;
}

void ObstacleXMLHandler::startElement(const String& name, StringMap& attributes) {
    if (name.equals("obstacle")) {
        readObstacle(attributes);
    } else if (name.equals("state")) {
        readState(attributes);
    } else if (name.equals("command")) {
        const char* text = attributeText(attributes, "text");
        // The text is looked up last, so a command outside a state is skipped without its text
        // being checked.
        if (currentState && text && knownCommand(text))
            currentState->commands.emplace_back(text);
    } else if (name.equals("overlay")) {
        // Tested before the sprite is created, since without a state nothing would take ownership
        // of it.
        if (!currentState)
            return;
        if (Sprite* sprite = createDrawable(attributes, true))
            currentState->addOverlay(sprite);
    }
}

void ObstacleXMLHandler::endElement(const String& name) {
    // The flags need the complete list of states, so this waits for the closing tag.
    if (name.equals("obstacle") && current)
        current->finalize();
}

void ObstacleXMLHandler::readObstacle(StringMap& attributes) {
    // States, commands and overlays that follow belong to this element (or,
    // when it cannot be read, to nothing), never to an earlier type.
    current = nullptr;
    currentState = nullptr;
    const char* name = attributeText(attributes, "name");
    if (!name)
        return;
    ObstacleDef* def = new ObstacleDef(name, shapeOf(attributes));
    store(name, def);
    // For the sizes and speeds below, the type's own initial value is passed in as the fallback.
    attributePoint(attributes, "extents", Quantity::kFieldLength, def->extents);
    def->radius = attributeFloat(attributes, "radius", Quantity::kFieldLength, def->radius);
    attributePoint(attributes, "start", Quantity::kFieldPoint, def->start);
    attributePoint(attributes, "end", Quantity::kFieldPoint, def->end);
    readFlag(attributes, "breakable", def->breakable);
    readFlag(attributes, "loopState", def->loopState);
    readFlag(attributes, "conveyer", def->conveyer);
    readFlag(attributes, "orientToPath", def->orientToPath);
    readFlag(attributes, "showScore", def->showScore);
    def->pathSpeed = attributeFloat(attributes, "pathSpeed", Quantity::kFieldSpeed, def->pathSpeed);
    def->tooltipLevelBegin = topicPage(attributes, "tooltipLevelBegin", def->tooltipLevelBegin);
    def->tooltipContact = topicPage(attributes, "tooltipContact", def->tooltipContact);
}

void ObstacleXMLHandler::readState(StringMap& attributes) {
    if (!current) {
        currentState = nullptr;
        return;
    }
    ObstacleState* state = new ObstacleState;
    // The type owns the state before its attributes are read; currentState merely points at it.
    current->addState(state);
    currentState = state;
    state->image.reset(createDrawable(attributes, false));
    state->nodeMultiplier =
        attributeInt(attributes, "nodeMultiplier", Quantity::kSplit, state->nodeMultiplier);
    state->score = attributeInt(attributes, "score", Quantity::kScore, state->score);
    // Pairs each attribute name with the member it sets, so a further flag of this kind takes one
    // more row.
    const struct {
        const char* name;
        bool ObstacleState::*flag;
    } flags[] = {
        {"synchImageToAge", &ObstacleState::synchImageToAge},
        {"exit", &ObstacleState::exit},
        {"key", &ObstacleState::key},
        {"bombableOnly", &ObstacleState::bombableOnly},
        {"ignoreMiniball", &ObstacleState::ignoreMiniball},
        {"bomb", &ObstacleState::bomb},
        {"burnableOnly", &ObstacleState::burnableOnly},
        {"water", &ObstacleState::water},
        {"transitory", &ObstacleState::transitory},
        {"frozen", &ObstacleState::frozen},
        {"foreground", &ObstacleState::foreground},
        {"spoutClear", &ObstacleState::spoutClear},
        {"triggerSend", &ObstacleState::triggerSend},
        {"triggerReceive", &ObstacleState::triggerReceive},
    };
    for (const auto& f : flags)
        readFlag(attributes, f.name, state->*f.flag);
    // Stricter than the flags above: once the attribute is present, a value other than true
    // switches the default off.
    if (hasAttribute(attributes, "nextStateOnContact"))
        state->nextStateOnContact = attributeExactlyTrue(attributes, "nextStateOnContact");
    clearIfFalse(attributes, "tangible", state->tangible);
    clearIfFalse(attributes, "bouncy", state->bouncy);
    // The two chain roles exclude each other; the receiver is read last.
    if (attributeUnlessFalse(attributes, "chainEmit", false)) {
        state->chainEmit = true;
        state->chainReceive = false;
    }
    if (attributeUnlessFalse(attributes, "chainReceive", false)) {
        state->chainReceive = true;
        state->chainEmit = false;
    }
    // The separate flag tells a state timed at one second from an untimed one, as duration is 1.0
    // in both.
    if (hasAttribute(attributes, "duration")) {
        state->duration =
            attributeFloat(attributes, "duration", Quantity::kSeconds, state->duration);
        state->hasDuration = true;
    }
    SpoutXMLHandler* spouts = SpoutXMLHandler::instance();
    SoundManager* sounds = SoundManager::instance();
    // Spouts, sound groups and scripts are kept as unowned pointers, so their libraries must keep
    // these entries for as long as the type is in use.
    if (const char* spout = attributeText(attributes, "spout"))
        state->spout = requireNamed(spouts->find(spout), "spout", spout);
    if (const char* spout = attributeText(attributes, "enterSpout"))
        state->enterSpout = requireNamed(spouts->find(spout), "spout", spout);
    if (const char* sound = attributeText(attributes, "sound")) {
        // The lookup serves as a check on the name; the state stores the name itself, not the
        // sound found.
        requireNamed(sounds->findSound(sound), "sound", sound);
        state->sound.assign(sound);
    }
    if (const char* group = attributeText(attributes, "soundGroup"))
        state->soundGroup = requireNamed(sounds->findGroup(group), "sound group", group);
    if (const char* script = attributeText(attributes, "soundScript"))
        state->soundScript = requireNamed(sounds->findScript(script), "sound script", script);
}
