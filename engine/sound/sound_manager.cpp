#include "engine/sound/sound_manager.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/random.h"
#include "engine/files/attributes.h"
#include "engine/files/content_faults.h"
#include "engine/files/error_box.h"
#include "engine/files/file_access.h"
#include "engine/files/load_requests.h"
#include "engine/files/resource_archive.h"
#include "platform/audio.h"
#include "platform/sound_device.h"

namespace {

constexpr int kOutputRate = 22050;
constexpr int kChannels = 32;
constexpr int kInitialVolume = 64;
constexpr int kUnchangedEventVolume = 128;
constexpr float kSoundLength = 0.1f;

// The loader thread loads the samples and the application thread plays them,
// one after the other, so plain hand-over would do; atomics keep it clean.
std::atomic<bool> soundAvailable{false};
std::atomic<bool> audioStarted{false};
std::atomic<int> musicVolumeHeld{kInitialVolume};
std::atomic<int> effectsVolumeHeld{kInitialVolume};

int clampVolume(int volume) {
    return std::clamp(volume, 0, 255);
}

bool initAudioKit() {
    if (soundAvailable)
        return true;
    soundAvailable = platform::audioKit().init(kOutputRate, kChannels);
    return soundAvailable;
}

// Stores the value under the name (a null name stores nothing and deletes
// the value); returns what was stored, or null.
template <typename T>
T* storeNamed(TypedMap<T>& map, const char* name, T* value) {
    if (map.put(name, value))
        return value;
    delete value;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- Sound

Sound::Sound() = default;

Sound::~Sound() {
    if (sample_ && soundAvailable)
        platform::audioKit().freeSample(sample_);
}

bool Sound::load(const char* fileName, int /*kind: always a sample in memory*/) {
    noteLoadRequest(LoadRequests::kSoundFile, fileName);
    return loadFrom(gameArchive(), fileName);
}

bool Sound::loadFrom(ArchiveChain* archive, const char* fileName) {
    if (!fileName)
        fileName = "";
    if (fileName != fileName_.text() && !fileName_.equals(fileName))
        fileName_.assign(fileName);
    if (!soundAvailable)
        return false;

    platform::AudioKit& kit = platform::audioKit();
    if (sample_) {
        kit.freeSample(sample_);
        sample_ = 0;
    }
    const char* path = fileName_.c_str();
    if (const char* entryName = archiveEntryName(path)) {
        // Archive sounds never fall back to the disk.
        if (ArchiveEntry* copy = archive ? archive->openCopy(entryName) : nullptr) {
            sample_ = kit.loadSample(copy->data(), copy->size());
            copy->release();
        }
    } else {
        std::string bytes;
        if (readWholeFile(path, &bytes))
            sample_ = kit.loadSample(bytes.data(), bytes.size());
    }
    if (sample_)
        baseFrequency_ = kit.sampleDefaultFrequency(sample_);
    loadFailed_ = sample_ == 0;
    return sample_ != 0;
}

bool Sound::loadIfNeeded() {
    if (!sample_ && fileName_.length() > 0 && !loadFailed_)
        load(fileName_.text(), 0);
    return sample_ != 0;
}

void Sound::applyVolumeAndPitch() {
    if (channel_ == platform::kNoChannel)
        return;
    platform::AudioKit& kit = platform::audioKit();
    if (volume_ != -1)
        kit.setChannelVolume(channel_, volume_);
    if (pitch_ != 1.0f)
        kit.setChannelFrequency(channel_, static_cast<int>(baseFrequency_ * pitch_));
}

void Sound::play() {
    if (!soundAvailable || !loadIfNeeded())
        return;
    stop();
    platform::AudioKit& kit = platform::audioKit();
    kit.setSampleLooping(sample_, false);
    channel_ = kit.playSample(sample_);
    applyVolumeAndPitch();
}

void Sound::playLooped() {
    if (!loadIfNeeded() || !soundAvailable)
        return;
    platform::AudioKit& kit = platform::audioKit();
    kit.setSampleLooping(sample_, true);
    if (channel_ != platform::kNoChannel && kit.isChannelPaused(channel_)) {
        kit.setChannelPaused(channel_, false);
    } else if (channel_ == platform::kNoChannel || !kit.isChannelPlaying(channel_)) {
        // A channel that still plays is left playing (asking for the music
        // that already plays must not restart it); one that ended, or was
        // taken by another sound, gives way to a new play.
        channel_ = kit.playSample(sample_);
    }
    applyVolumeAndPitch();
}

void Sound::stop() {
    if (!soundAvailable || channel_ == platform::kNoChannel)
        return;
    platform::audioKit().stopChannel(channel_);
    channel_ = platform::kNoChannel;
}

void Sound::pause() {
    if (!soundAvailable || channel_ == platform::kNoChannel)
        return;
    platform::audioKit().setChannelPaused(channel_, true);
}

void Sound::setVolume(int volume) {
    volume_ = clampVolume(volume);
    if (!soundAvailable || channel_ == platform::kNoChannel)
        return;
    platform::audioKit().setChannelVolume(channel_, volume_);
}

void Sound::setPitch(float pitch) {
    pitch_ = pitch;
    if (!soundAvailable || channel_ == platform::kNoChannel)
        return;
    platform::audioKit().setChannelFrequency(channel_, static_cast<int>(baseFrequency_ * pitch_));
}

bool Sound::isPlaying() {
    if (!soundAvailable || channel_ == platform::kNoChannel)
        return false;
    return platform::audioKit().isChannelPlaying(channel_);
}

// ---------------------------------------------------------------- SoundScript

SoundScript::~SoundScript() = default;

SoundScript* SoundScript::clone() const {
    SoundScript* copy = new SoundScript;
    copy->time = time;
    copy->nextEvent = nextEvent;
    copy->loop = loop;
    copy->events.reserve(events.size());
    for (int i = 0; i < events.size(); ++i)
        copy->addEvent(new SoundEvent(*events.at(i)));
    return copy;
}

void SoundScript::addEvent(SoundEvent* event) {
    events.push(event);
}

bool SoundScript::isFinished() const {
    return !loop && nextEvent >= events.size();
}

void SoundScript::update(float dt, SoundManager& manager) {
    const int count = events.size();
    if (count == 0 || (!loop && nextEvent >= count))
        return;
    time += dt;
    for (;;) {
        while (nextEvent < count && events.at(nextEvent)->startTime < time) {
            manager.fireEvent(*events.at(nextEvent));
            ++nextEvent;
        }
        if (nextEvent < count || !loop)
            return;
        const float lastStart = events.at(count - 1)->startTime;
        nextEvent = 0;
        if (lastStart == 0.0f) {
            time = 0.0f;  // nothing can fire at a time of 0 past the last event
        } else if (time - lastStart < time) {
            time -= lastStart;
        } else {
            // A negative (or vanishingly small) last start time would never
            // take the time down: start again from 0 in the next update.
            time = 0.0f;
            return;
        }
    }
}

bool SoundScript::reaches(const SoundScript* other) const {
    // Each definition is searched once, without recursion: scripts that start
    // others several times would otherwise be walked once per path, and a
    // loop built by hand would never end.
    std::unordered_set<const SoundScript*> seen{this};
    std::vector<const SoundScript*> pending{this};
    while (!pending.empty()) {
        const SoundScript* script = pending.back();
        pending.pop_back();
        if (script == other)
            return true;
        for (int i = 0; i < script->events.size(); ++i) {
            const SoundScript* nested = script->events.at(i)->script;
            if (!nested || !seen.insert(nested).second)
                continue;
            pending.push_back(nested);
        }
    }
    return false;
}

// ---------------------------------------------------------------- StringList

void StringList::add(const char* name) {
    push(new String(name));
}

void StringList::playRandom() {
    if (size() == 0)
        return;
    const String* name = nameAt(randomInt(0, size() - 1));
    SoundManager::instance()->playSound(name->c_str(), 0);
}

// ---------------------------------------------------------------- SoundManager

SoundManager* SoundManager::instance() {
    // Never destroyed: sounds may be asked for until the process ends.
    static SoundManager* manager = new SoundManager;
    return manager;
}

void SoundManager::startAudio() {
    if (audioStarted.exchange(true))
        return;
    // The kit starts SDL's audio apart from its video, so that a machine
    // without a sound device keeps its window; the sound library's own
    // complaints stay out of the terminal and make the one line below.
    platform::keepSoundLibraryQuiet();
    if (initAudioKit())
        return;
    // The one line a machine without a sound card gets.
    std::fprintf(stderr, "Quorvel plays without sound: no sound device could be opened (%s)\n",
                 platform::soundDeviceProblem().c_str());
}

void SoundManager::stopAudio() {
    if (!soundAvailable)
        return;
    platform::audioKit().close();
    soundAvailable = false;
}

bool SoundManager::isAudioAvailable() {
    return soundAvailable;
}

void SoundManager::forgetAudioStart() {
    audioStarted = false;
}

SoundManager::SoundManager() = default;

SoundManager::~SoundManager() {
    stopAll();
    currentMusic_ = nullptr;
    sounds_.clear();
    groups_.clear();
    scripts_.clearAll();
}

SoundManager::ScriptMap::~ScriptMap() {
    clearAll();
}

void SoundManager::ScriptMap::deleteValue(void* value) {
    if (value)
        retired_.push(static_cast<SoundScript*>(value));
}

void SoundManager::ScriptMap::clearAll() {
    clear();
    retired_.deleteAll();
}

bool SoundManager::loadDefinitions(const char* fileName) {
    groupBeingBuilt_ = nullptr;
    scriptBeingBuilt_ = nullptr;
    return readContentFile(this, fileName);
}

void SoundManager::startElement(const String& name, StringMap& attributes) {
    const char* element = name.c_str();
    if (textEquals(element, "sound")) {
        defineSound(attributes);
    } else if (textEquals(element, "soundGroup")) {
        groupBeingBuilt_ = storeNamed(groups_, attributeText(attributes, "name"), new StringList);
    } else if (textEquals(element, "soundElement")) {
        const char* soundName = attributeText(attributes, "name");
        if (groupBeingBuilt_ && soundName && requireNamed(findSound(soundName), "sound", soundName))
            groupBeingBuilt_->add(soundName);
    } else if (textEquals(element, "soundScript")) {
        SoundScript* script = new SoundScript;
        script->loop = attributeUnlessFalse(attributes, "loop", false);
        scriptBeingBuilt_ = storeNamed(scripts_, attributeText(attributes, "name"), script);
    } else if (textEquals(element, "soundEvent")) {
        defineEvent(attributes);
    }
}

void SoundManager::defineSound(StringMap& attributes) {
    const char* logicalName = attributeText(attributes, "logicalName");
    if (!logicalName)
        return;  // it could never be found
    Sound* sound = new Sound;
    const char* fileName = attributeText(attributes, "fileName");
    // A sound whose file is not in the data would be silent all game; one
    // that is there but does not play is the audio's concern.
    if (!sound->load(fileName ? fileName : "", 0) && !dataHoldsFile(fileName))
        noteMissingFile("sound file", "fileName", fileName);
    if (hasAttribute(attributes, "pitch"))
        sound->setPitch(attributeFloat(attributes, "pitch", Quantity::kRatio, 1.0f));
    // The replaced Sound is deleted: the music must not go on pointing at it.
    if (currentMusic_ && currentMusic_ == sounds_.find(logicalName))
        currentMusic_ = nullptr;
    storeNamed(sounds_, logicalName, sound);
}

void SoundManager::defineEvent(StringMap& attributes) {
    SoundScript* script = scriptBeingBuilt_;
    if (!script)
        return;
    SoundEvent* event = new SoundEvent;
    const SoundEvent* previous = script->events.back();
    event->startTime = previous ? previous->startTime : 0.0f;
    event->startTime += attributeFloat(attributes, "delay", Quantity::kTimeShift, 0.0f);
    if (const char* lengthOf = attributeText(attributes, "delayLengthOf"))
        event->startTime += soundLength(requireNamed(findSound(lengthOf), "sound", lengthOf));
    if (const char* soundName = attributeText(attributes, "name")) {
        requireNamed(findSound(soundName), "sound", soundName);
        event->soundName.assign(soundName);
    }
    if (const char* nestedName = attributeText(attributes, "script")) {
        SoundScript* nested = requireNamed(findScript(nestedName), "sound script", nestedName);
        if (nested && nested->reaches(script)) {
            // Running it would start itself again in the same pass forever.
            if (cycleReportedFor_ != script) {
                cycleReportedFor_ = script;
                String message("Sound script starts itself: ");
                message.append(nestedName);
                showErrorString(message);
            }
            nested = nullptr;
        }
        event->script = nested;
    }
    event->fadeIn = hasAttribute(attributes, "fadeIn");
    event->repeats = attributeInt(attributes, "repeats", Quantity::kRepeats, 0);
    event->volume = attributeInt(attributes, "volume", Quantity::kVolume, kUnchangedEventVolume);
    script->addEvent(event);
}

Sound* SoundManager::findSound(const char* name) const {
    return name ? sounds_.find(name) : nullptr;
}

StringList* SoundManager::findGroup(const char* name) const {
    return name ? groups_.find(name) : nullptr;
}

SoundScript* SoundManager::findScript(const char* name) const {
    return name ? scripts_.find(name) : nullptr;
}

void SoundManager::playSound(const char* name, int loop) {
    if (playObserver_)
        playObserver_(name, loop);
    if (soundOff_)
        return;
    Sound* sound = findSound(name);
    if (!sound)
        return;
    if (loop == -1)
        sound->playLooped();
    else
        sound->play();
}

void SoundManager::runScript(const char* name) {
    if (SoundScript* script = findScript(name))
        addRunningScript(script->clone());
}

void SoundManager::addRunningScript(SoundScript* script) {
    if (script)
        runningScripts_.push(script);
}

void SoundManager::updateScripts(float dt) {
    // Scripts started by events are appended and advanced in the same pass;
    // a finished one is replaced by the last, which is then updated in turn.
    for (int i = 0; i < runningScripts_.size();) {
        SoundScript* script = runningScripts_.at(i);
        script->update(dt, *this);
        if (script->isFinished()) {
            runningScripts_.removeSwap(i);
            delete script;
        } else {
            ++i;
        }
    }
}

void SoundManager::stopAll() {
    runningScripts_.deleteAll();
}

float SoundManager::soundLength(const Sound* /*every sound counts the same*/) const {
    return kSoundLength;
}

void SoundManager::fireEvent(const SoundEvent& event) {
    if (event.script)
        addRunningScript(event.script->clone());
    if (event.soundName.length() == 0 || soundOff_)
        return;
    Sound* sound = findSound(event.soundName.c_str());
    if (!sound)
        return;
    if (!event.fadeIn) {
        if (event.repeats == -1)
            sound->playLooped();
        else
            sound->play();
    }
    if (event.volume != kUnchangedEventVolume)
        sound->setVolume(event.volume);
}

void SoundManager::playMusic(const char* name, bool /*loop: music always loops*/) {
    if (!name)
        name = "";
    currentMusicName_.assign(name);
    if (musicOff_)
        return;
    Sound* music = findSound(currentMusicName_.c_str());
    if (currentMusic_ && currentMusic_ != music)
        currentMusic_->stop();
    currentMusic_ = music;
    if (!music)
        return;
    music->setVolume(musicVolumeHeld);
    music->playLooped();
}

void SoundManager::stopMusic() {
    if (currentMusic_)
        currentMusic_->stop();
    currentMusicName_.setLength(0);
}

void SoundManager::pauseMusic() {
    if (currentMusic_)
        currentMusic_->pause();
}

void SoundManager::resumeMusic() {
    if (currentMusicName_.length() > 0)
        playMusic(currentMusicName_.text());
}

bool SoundManager::isMusicPlaying() const {
    return currentMusic_ && currentMusic_->isPlaying();
}

// ---------------------------------------------------------------- volumes

void setSoundVolume(int volume) {
    volume = clampVolume(volume);
    if (soundAvailable)
        platform::audioKit().setEffectsMasterVolume(volume);
    effectsVolumeHeld = volume;
}

void setMusicVolume(int volume) {
    volume = clampVolume(volume);
    if (volume == musicVolumeHeld)
        return;
    musicVolumeHeld = volume;
    if (Sound* music = SoundManager::instance()->currentMusicSound())
        music->setVolume(volume);
}

int soundVolume() {
    return effectsVolumeHeld;
}

int musicVolume() {
    return musicVolumeHeld;
}
