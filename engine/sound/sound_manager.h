#pragma once
// Every sound effect and piece of music of the game: sounds, sound groups and
// timed sound scripts by logical name, the running scripts and the current
// music, played through the platform's audio kit.
#include <functional>

#include "engine/core/ptr_list.h"
#include "engine/core/string.h"
#include "engine/core/string_map.h"
#include "engine/files/xml_reader.h"

class ArchiveChain;
class SoundManager;

// One sound held whole in memory by the audio kit, and the channel of its
// last play. Every operation does nothing while the kit is unavailable.
class Sound {
public:
    Sound();
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    virtual void pause();
    virtual void play();
    virtual void playLooped();
    virtual void stop();
    virtual void setVolume(int volume);
    virtual void setPitch(float pitch);
    virtual bool isPlaying();

    // Loads the file as a sample ("res\" and "menu\" paths only from the
    // game's archive); kind is always 0, a sample held in memory.
    bool load(const char* fileName, int kind);
    // The same routing with an explicit archive (null: no archive).
    bool loadFrom(ArchiveChain* archive, const char* fileName);

    int channel() const { return channel_; }
    int volume() const { return volume_; }
    float pitch() const { return pitch_; }
    int baseFrequency() const { return baseFrequency_; }
    const String& fileName() const { return fileName_; }
    bool loadFailed() const { return loadFailed_; }
    int sample() const { return sample_; }  // the kit's handle, 0 when none

private:
    bool loadIfNeeded();
    void applyVolumeAndPitch();

    int sample_ = 0;
    int channel_ = -1;
    int volume_ = -1;
    float pitch_ = 1.0f;
    int baseFrequency_ = 0;
    String fileName_;
    bool loadFailed_ = false;
};

class SoundScript;

// One timed step of a sound script: a sound to start and/or a nested script.
struct SoundEvent {
    float startTime = 0.0f;         // seconds from the script's start
    String soundName;               // may be empty
    SoundScript* script = nullptr;  // a definition, not owned; may be null
    bool fadeIn = false;
    int repeats = 0;   // -1 loops
    int volume = 128;  // 128 leaves the sound's volume as it is
};

// A timed sequence of sound events, possibly looping. Definitions are read
// from the configuration and never run; running instances are clones.
class SoundScript {
public:
    SoundScript() = default;
    ~SoundScript();
    SoundScript(const SoundScript&) = delete;
    SoundScript& operator=(const SoundScript&) = delete;

    SoundScript* clone() const;
    // Advances the script by dt seconds, firing its due events into the
    // manager that runs it.
    void update(float dt, SoundManager& manager);
    bool isFinished() const;

    void addEvent(SoundEvent* event);  // takes ownership
    // True when this script, or a script nested in it at any depth, is the
    // given one.
    bool reaches(const SoundScript* other) const;

    float time = 0.0f;
    int nextEvent = 0;
    bool loop = false;
    OwnedPtrList<SoundEvent> events;
};

// The sound names of a sound group.
class StringList : public OwnedPtrList<String> {
public:
    StringList() = default;
    void add(const char* name);
    const String* nameAt(int index) const { return at(index); }
    // Plays one of the names at random, once.
    void playRandom();
};

// Owns the sounds, groups and script definitions read from the sound
// configuration, the running scripts and the current music.
class SoundManager : public XMLHandler {
public:
    // Created on first use; it lives until the process ends.
    static SoundManager* instance();
    // Opens the audio kit (22050 Hz, 32 channels), only the first time in
    // a run; without a device the game goes on silent.
    static void startAudio();
    // Closes the audio kit; afterwards every sound does nothing.
    static void stopAudio();
    // Whether the kit is open and sounds are heard.
    static bool isAudioAvailable();
    // Lets the next startAudio try to open the kit again.
    static void forgetAudioStart();

    SoundManager();
    ~SoundManager() override;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Reads sound, group and script definitions ("config/sounds.xml"); false
    // when the file was not read whole.
    bool loadDefinitions(const char* fileName);
    void startElement(const String& name, StringMap& attributes) override;

    Sound* findSound(const char* name) const;
    StringList* findGroup(const char* name) const;
    SoundScript* findScript(const char* name) const;

    // loop -1 plays looped, anything else once.
    void playSound(const char* name, int loop);
    // Sees every playSound request first, known name or not, sound off or
    // not (tests of the sound's callers; an empty function removes it).
    using PlayObserver = std::function<void(const char* name, int loop)>;
    void setPlayObserver(PlayObserver observer) { playObserver_ = std::move(observer); }
    void runScript(const char* name);
    void addRunningScript(SoundScript* script);  // takes ownership
    void updateScripts(float dt);
    // Ends every running script; sounds they started go on playing.
    void stopAll();
    int runningScriptCount() const { return runningScripts_.size(); }
    float soundLength(const Sound* sound) const;
    void fireEvent(const SoundEvent& event);

    void playMusic(const char* name, bool loop = true);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const;
    const String& currentMusic() const { return currentMusicName_; }
    Sound* currentMusicSound() const { return currentMusic_; }

    // Effects and music stay silent while these are set; the options screen
    // shows them.
    bool isSoundOff() const { return soundOff_; }
    bool isMusicOff() const { return musicOff_; }
    void setSoundOff(bool off) { soundOff_ = off; }
    void setMusicOff(bool off) { musicOff_ = off; }

private:
    class ScriptMap : public TypedMap<SoundScript> {
    public:
        ~ScriptMap() override;
        // A replaced definition may still be named by events, atmospheres
        // and obstacles, so it is kept until the map is cleared.
        void deleteValue(void* value) override;
        void clearAll();

    private:
        OwnedPtrList<SoundScript> retired_;
    };

    void defineSound(StringMap& attributes);
    void defineEvent(StringMap& attributes);

    bool soundOff_ = false;
    bool musicOff_ = false;
    TypedMap<Sound> sounds_;
    TypedMap<StringList> groups_;
    ScriptMap scripts_;
    String currentMusicName_;
    OwnedPtrList<SoundScript> runningScripts_;
    Sound* currentMusic_ = nullptr;
    StringList* groupBeingBuilt_ = nullptr;
    SoundScript* scriptBeingBuilt_ = nullptr;
    const SoundScript* cycleReportedFor_ = nullptr;  // a script is told of once
    PlayObserver playObserver_;
};

// The effects volume (the audio kit's effects master volume), 0..255.
void setSoundVolume(int volume);
// The music volume, applied to the current music at once.
void setMusicVolume(int volume);
int soundVolume();
int musicVolume();
