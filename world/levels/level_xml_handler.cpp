/*
 * Reads level files into a list of PlayLevels. A load sets the target list and mode, and the XML
 * reader then reports each tag to startElement(), which fills the current level, path or obstacle.
 * Those current pointers are borrowed: the list owns the level and the level owns its content. A
 * level ends at the next level tag or at the end of the file, and closeLevel() then checks what
 * can only be judged once the whole level is known: its exit, its triggers and its waiting ball.
 */
#include "world/levels/level_xml_handler.h"

#include <string>

#include "engine/app.h"
#include "engine/files/attributes.h"
#include "engine/files/content_faults.h"
#include "engine/files/error_box.h"
#include "engine/files/file_access.h"
#include "engine/files/file_numbers.h"
#include "engine/fx/atmosphere.h"
#include "engine/gfx/sprite.h"
#include "engine/sound/sound_manager.h"
#include "platform/folder_listing.h"
#include "world/entities/entity.h"
#include "world/entities/entity_def.h"
#include "world/levels/level_reader_host.h"
#include "world/levels/waiting_ball.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/paths/motion_path.h"
#include "world/paths/node_path.h"

// The host may be null: region names are then looked up with regionIndexOf() and preview entries
// are not passed on.
LevelXMLHandler::LevelXMLHandler(LevelReaderHost* host) : host_(host) {}

// Appends the file's levels to the list. When the read fails, the levels added up to that point
// stay in the list, so the caller has to act on the result.
bool LevelXMLHandler::loadFile(const String& fileName, LevelList& list, int mode) {
    targetList_ = &list;
    mode_ = mode;
    forgetCurrent();
    fileName_ = fileName;
    levelsInFile_ = 0;
    const bool whole = readContentFile(this, fileName.c_str());
    // A level the damage cut short is told as damage, not as a level without
    // its exit; it still gets its first intro line, as every level does.
    closeLevel(whole);
    targetList_ = nullptr;
    // The current pointers lead into the caller's list, which may change or vanish after the load,
    // so none is kept beyond it.
    forgetCurrent();
    return whole;
}

void LevelXMLHandler::forgetCurrent() {
    currentLevel_ = nullptr;
    currentObstacle_ = nullptr;
    currentPath_ = nullptr;
    currentEntity_ = nullptr;
}

namespace {

// The line the reader is at; 0 outside a read.
int readingLine() {
    std::string file;
    int line = 0;
    return xmlReadingAt(&file, &line) ? line : 0;
}

// The "*.xml" files of a folder (hidden ones left out) in name order, each
// named as the folder, a backslash and the file's name.
std::vector<std::string> folderLevelFiles(const char* folder) {
    std::vector<std::string> files;
    for (const std::string& name : platform::listFolder(nativePath(folder), ".xml"))
        files.push_back(std::string(folder) + "\\" + name);
    return files;
}

}  // namespace

std::vector<std::string> modeLevelFiles(int mode) {
    // Mode 0 is a single file. Any other mode takes the folder's files in name order and the
    // config file last, which puts that file's levels at the end of the list.
    if (mode == 0)
        return {"config/levels_cn.xml"};
    std::vector<std::string> files = folderLevelFiles("levelsBreak");
    files.push_back("config/levelsBreakout_cn.xml");
    return files;
}

// Goes on to the next file when one fails, unlike loadMode().
void LevelXMLHandler::loadFolder(const String& folder, LevelList& list, int mode) {
    for (const std::string& file : folderLevelFiles(folder.c_str()))
        loadFile(String(file.c_str()), list, mode);
}

bool LevelXMLHandler::loadMode(int mode, LevelList& list) {
    // Stops at the first file that is not read whole; levels from the files before it remain in
    // the list.
    for (const std::string& file : modeLevelFiles(mode))
        if (!loadFile(String(file.c_str()), list, mode))
            return false;
    return true;
}

// Nesting is not checked: a tag applies to whichever level, path or obstacle was started last. An
// unknown tag inside a level is ignored without a message.
void LevelXMLHandler::startElement(const String& name, StringMap& attributes) {
    if (name.equals("levels"))
        return;
    if (name.equals("level")) {
        startLevel(attributes);
        return;
    }
    // Besides stray tags, this catches the content of a level left out by the kMaxLevels limit,
    // since currentLevel_ stays null for it.
    if (!currentLevel_) {
        if (App::exists()) {
            String message("Level parse error, unexpected tag: ");
            message.appendString(name);
            message.append("\n");
            App::instance()->log(message.c_str());
        }
        return;
    }
    if (name.equals("intro") || name.equals("outro")) {
        if (const char* text = attributeText(attributes, "text")) {
            if (name.equals("intro"))
                currentLevel_->addIntroText(text);
            else
                currentLevel_->addOutroText(text);
        }
    } else if (name.equals("path")) {
        const char* pathName = attributeText(attributes, "name");
        // A path without a name also ends the one before, so that its nodes are dropped instead of
        // being added to the wrong path.
        currentPath_ = nullptr;
        if (pathName) {
            currentPath_ = new NodePath(pathName);
            currentLevel_->addPath(currentPath_);
        }
    } else if (name.equals("node")) {
        if (currentPath_ && hasAttribute(attributes, "origin"))
            currentPath_->addNode(attributes);
    } else if (name.equals("obstacle")) {
        readObstacle(attributes);
    } else if (name.equals("overlay")) {
        // An overlay without a drawable has its error box and keeps the one
        // the obstacle has.
        Sprite* overlay = currentObstacle_ ? createDrawable(attributes, true) : nullptr;
        if (overlay)
            currentObstacle_->setOverlay(overlay);
    } else if (name.equals("entity")) {
        readEntity(attributes);
    } else if (name.equals("frame")) {
        readFrame(attributes);
    } else if (name.equals("demo")) {
        readDemo(attributes);
    } else if (name.equals("command")) {
        const char* text = attributeText(attributes, "text");
        // A command needs the level's demo to exist already, so the demo tag has to come before
        // its commands.
        if (text && knownCommand(text) && currentLevel_->hasDemo())
            currentLevel_->demo()->addCommand(text);
    }
}

void LevelXMLHandler::startLevel(StringMap& attributes) {
    // The previous level is closed before the counter moves on, because its messages use
    // levelsInFile_, levelLine_ and the trigger list as they stand for that level.
    closeLevel();
    ++levelsInFile_;
    currentLevel_ = nullptr;
    // Left-out levels are still counted in levelsInFile_. If the list has room for two more and
    // the file holds five, levels 1 and 2 are kept and the box says "left out from level 3".
    // overflowReported_ remembers the list, so further levels or files that overflow the same list
    // show no second box.
    if (static_cast<int>(targetList_->size()) >= kMaxLevels) {
        if (overflowReported_ != targetList_) {
            overflowReported_ = targetList_;
            const std::string message = "Too many levels (at most " + std::to_string(kMaxLevels) +
                                        "), left out from level " + std::to_string(levelsInFile_) +
                                        " of: " + fileName_.c_str();
            showError(message.c_str());
        }
        return;
    }
    targetList_->push_back(std::make_unique<PlayLevel>());
    // The pointer stays valid while the list grows, because growing moves only the unique_ptrs and
    // not the levels they own.
    currentLevel_ = targetList_->back().get();
    levelHasExit_ = false;
    triggerPieces_.clear();
    levelLine_ = readingLine();
    attributePoint(attributes, "ballStart", Quantity::kFieldPoint, currentLevel_->ballStart);
    // The text is kept as the file wrote it, so that checkWaitingBall() can quote it instead of
    // the converted point.
    const char* ballStart = attributeText(attributes, "ballStart");
    ballStartText_ = ballStart ? ballStart : "0,0";  // the point a level without one gets
    if (const char* atmosphereName = attributeText(attributes, "atmosphere")) {
        AtmosphereDef* def =
            requireNamed(AtmosphereXMLHandler::instance()->find(String(atmosphereName)),
                         "atmosphere", atmosphereName);
        if (def)
            currentLevel_->setAtmosphere(def->newInstance());
    }
    currentLevel_->aceTime =
        attributeInt(attributes, "aceTime", Quantity::kSeconds, currentLevel_->aceTime);
    if (const String* music = attribute(attributes, "music")) {
        // The result is not used: the music name is stored whether or not the sound is found.
        requireNamed(SoundManager::instance()->findSound(music->c_str()), "sound", music->c_str());
        currentLevel_->music = *music;
    }
    // Past the five regions lies no theme of a level's own: a word none of
    // them is would show the map's parchment in play.
    if (const String* region = attribute(attributes, "region")) {
        // The call's result is not used either; the index comes from the host or from
        // regionIndexOf(), which gives 5 for a word that is none of the five.
        attributeWord(attributes, "region", kRegionNames, kRegionCount);
        currentLevel_->setRegion(host_ ? host_->regionIndex(*region)
                                       : regionIndexOf(region->c_str()));
    }
    // Any number but 0 means the level starts active. Only startActive is set here; `active` takes
    // its value at the next restart().
    if (hasAttribute(attributes, "startActive"))
        currentLevel_->startActive =
            attributeInt(attributes, "startActive", Quantity::kWhole, 1) != 0;
}

void LevelXMLHandler::closeLevel(bool readWhole) {
    if (currentLevel_ && currentLevel_->introTexts.empty())
        currentLevel_->addIntroText("");
    if (!currentLevel_ || !readWhole)
        return;
    // A normal level is won through its exit: without one it cannot be won.
    if (mode_ == 0 && !levelHasExit_)
        noteContentFault("Quorvel's data file \"" + contentFileName(fileName_.c_str()) +
                         "\" has no exit in its level " + std::to_string(levelsInFile_) +
                         " (line " + std::to_string(levelLine_) + "): it could not be won");
    checkTriggers();
    checkWaitingBall();
}

std::string LevelXMLHandler::fileAtLine(int line) const {
    return "Quorvel's data file \"" + contentFileName(fileName_.c_str()) + "\" gives at line " +
           std::to_string(line);
}

// Pairs the senders and receivers of one level by trigger name and notes one fault at most, since
// each report returns. With a sender "a" and a receiver "b", only the sender is told.
void LevelXMLHandler::checkTriggers() {
    // Only a piece of the same level answers a trigger by its name; the
    // play field itself sends one name when the ball is launched.
    static const char kLaunchTrigger[] = "ballClicked";
    auto anyOther = [this](const TriggerPiece& piece, bool TriggerPiece::*role) {
        // A piece cannot answer itself: one that both sends and receives "a" still needs a second
        // piece of that name. The member pointer selects the role the other piece must have.
        for (const TriggerPiece& other : triggerPieces_)
            if (&other != &piece && other.*role && other.trigger == piece.trigger)
                return true;
        return false;
    };
    auto describe = [this](const TriggerPiece& piece) {
        return fileAtLine(piece.line) +
               (piece.trigger.empty() ? " no \"trigger\""
                                      : " the \"trigger\" \"" + piece.trigger + "\"") +
               " to the obstacle \"" + piece.type + "\" of its level " +
               std::to_string(levelsInFile_);
    };
    // A trigger that opens nothing is told before the doors it leaves shut.
    for (const TriggerPiece& piece : triggerPieces_)
        if (piece.sends && (piece.trigger.empty() || !anyOther(piece, &TriggerPiece::receives))) {
            noteContentFault(describe(piece) +
                             ", but no piece of that level receives it: it would open nothing");
            return;
        }
    // A receiver of the launch name needs no sending piece, as the play field sends it. The loop
    // above makes no such exception, so a piece that sends this name still needs a receiver.
    for (const TriggerPiece& piece : triggerPieces_)
        if (piece.receives && piece.trigger != kLaunchTrigger &&
            (piece.trigger.empty() || !anyOther(piece, &TriggerPiece::sends))) {
            noteContentFault(describe(piece) +
                             ", but no piece of that level sends it: nothing would open it");
            return;
        }
}

void LevelXMLHandler::checkWaitingBall() {
    // A number refused ends the start-up by itself; where its fallback put
    // the ball or a piece tells nothing of the level.
    if (firstFileNumberFault(nullptr))
        return;
    // A null piece means that nothing was found at the ball's start; otherwise trouble.exit
    // decides between the wording for an exit and that for a hazard.
    const WaitingBallTrouble trouble = waitingBallTrouble(*currentLevel_);
    if (!trouble.piece)
        return;
    noteContentFault("Quorvel's data file \"" + contentFileName(fileName_.c_str()) +
                     "\" starts the ball of its level " + std::to_string(levelsInFile_) +
                     " (line " + std::to_string(levelLine_) + ", \"ballStart\" \"" +
                     ballStartText_ + "\") on " + (trouble.exit ? "its exit" : "the hazard") +
                     " \"" + trouble.piece->def->name.c_str() + "\": the level would be " +
                     (trouble.exit ? "won" : "lost") + " before the ball is launched");
}

void LevelXMLHandler::readObstacle(StringMap& attributes) {
    // An obstacle that cannot be placed takes the place of the current one,
    // so that its overlay and frames are not given to the one before.
    currentObstacle_ = nullptr;
    const char* typeName = attributeText(attributes, "name");
    ObstacleDef* def = typeName
                           ? requireNamed(ObstacleXMLHandler::instance()->find(String(typeName)),
                                          "obstacle", typeName)
                           : nullptr;
    if (!def)
        return;
    Vec2 origin;
    // Without an origin the obstacle is still built, at the point a default Vec2 gives;
    // readEntity() is stricter.
    attributePoint(attributes, "origin", Quantity::kFieldPoint, origin);
    Obstacle* obstacle = def->createInstance(currentLevel_, origin);
    if (!obstacle)
        return;
    // The exit counts once it is a piece of the level.
    levelHasExit_ |= def->hasExitState;
    // The level owns the obstacle from here on; currentObstacle_ only lets later overlay and frame
    // tags reach it.
    currentLevel_->addObstacle(obstacle);
    currentObstacle_ = obstacle;
    // setAngle() is left out when there is no attribute, so the obstacle keeps the angle it was
    // created with.
    if (hasAttribute(attributes, "rotation"))
        obstacle->setAngle(attributeInt(attributes, "rotation", Quantity::kDegrees));
    if (const char* flip = attributeText(attributes, "flip"))
        obstacle->flip = static_cast<uint8_t>(parseFlip(flip));
    if (const String* pathName = attribute(attributes, "path")) {
        // Only paths read so far can be found, so a path has to stand before the obstacles that
        // follow it in the file. Of two paths with one name, the earlier is used.
        obstacle->nodePath = currentLevel_->findPath(*pathName);
        // Without it the piece would stand still where it was meant to move.
        if (!obstacle->nodePath)
            noteContentFault(fileAtLine(readingLine()) + " the \"path\" \"" + pathName->c_str() +
                             "\" to the obstacle \"" + typeName + "\" of its level " +
                             std::to_string(levelsInFile_) + ", which that level lacks before it");
    }
    // The obstacle's present values serve as fallbacks here and below, so a missing attribute
    // changes nothing.
    obstacle->pathStart =
        attributeFloat(attributes, "pathStart", Quantity::kLoopFraction, obstacle->pathStart);
    obstacle->pathReverse = attributeUnlessFalse(attributes, "pathReverse", obstacle->pathReverse);
    obstacle->pathSpeed =
        attributeFloat(attributes, "pathSpeed", Quantity::kFieldSpeed, obstacle->pathSpeed);
    // Comes after the path, its start, direction and speed are set, so that the offset can be
    // worked out from the final values.
    if (attributeUnlessFalse(attributes, "pathOffset", false))
        obstacle->computePathOffset();
    const char* trigger = attributeText(attributes, "trigger");
    if (trigger)
        obstacle->setTriggerName(trigger);
    bool sends = false, receives = false;
    // The roles are gathered over all states of the definition, not just the current one: a piece
    // that receives only in its second state still counts as a receiver. A piece can have both
    // roles.
    for (int i = 0; i < def->stateCount(); ++i) {
        sends |= def->state(i)->triggerSend;
        receives |= def->state(i)->triggerReceive;
    }
    // A piece with neither role is not listed, even if it was given a trigger name. An empty name
    // is kept for the others, because checkTriggers() reports it.
    if (sends || receives)
        triggerPieces_.push_back(
            {readingLine(), typeName, trigger ? trigger : "", sends, receives});
}

void LevelXMLHandler::readEntity(StringMap& attributes) {
    const char* entityName = attributeText(attributes, "name");
    Vec2 origin;
    // An entity without a name or an origin is skipped before its definition is looked up, so no
    // fault is noted for it here.
    if (!entityName || !attributePoint(attributes, "origin", Quantity::kFieldPoint, origin))
        return;
    EntityDef* def =
        requireNamed(EntityXMLHandler::instance()->find(String(entityName)), "monster", entityName);
    if (!def)
        return;
    currentEntity_ = def->createEntity(origin);
    // Hands over the entity and adds its parts to the obstacles at this point of the file order;
    // currentEntity_ is only borrowed afterwards.
    currentLevel_->addEntity(currentEntity_);
}

void LevelXMLHandler::readFrame(StringMap& attributes) {
    // There is no current obstacle before the level's first one or after one that could not be
    // placed; the frame is then dropped.
    if (!currentObstacle_)
        return;
    MotionSegment* segment = new MotionSegment();
    segment->duration =
        attributeFloat(attributes, "duration", Quantity::kSeconds, segment->duration);
    attributePoint(attributes, "delta", Quantity::kFieldPoint, segment->delta);
    attributePoint(attributes, "center", Quantity::kFieldPoint, segment->center);
    segment->angle = attributeFloat(attributes, "angle", Quantity::kDegrees, segment->angle);
    segment->sinusoidal = attributeUnlessFalse(attributes, "sinusoidal", false);
    currentObstacle_->addMotionSegment(segment);
}

void LevelXMLHandler::readDemo(StringMap& attributes) {
    // A second demo tag in the same level works on the existing demo, so the commands gathered so
    // far are kept.
    if (!currentLevel_->hasDemo())
        currentLevel_->setDemo(new LevelDemo());
    LevelDemo* demo = currentLevel_->demo();
    attributePoint(attributes, "ballVelocity", Quantity::kBallVelocity, demo->ballVelocity);
    // The flag tells a start point given in the file from the default one, and nothing here turns
    // it off again.
    if (attributePoint(attributes, "ballStart", Quantity::kFieldPoint, demo->ballStart))
        demo->hasBallStart = true;
    if (!hasAttribute(attributes, "index"))
        return;
    // The preview sequence has a fixed number of entries; an index outside
    // it names no entry.
    const int index = attributeInt(attributes, "index", Quantity::kWhole, -1);
    if (index < 0 || index >= LevelReaderHost::kPreviewSlots)
        return;
    demo->previewIndex = index;
    // The level being read is the last in the list, which may also hold levels of earlier files:
    // with seven levels in it, the index passed is 6.
    if (host_)
        host_->setPreviewLevel(index, mode_, static_cast<int>(targetList_->size()) - 1);
}
