#pragma once
// The persistent key/value store of the player's progress: one XML document kept in
// memory, read from the save files on first use and written back by save().
#include <functional>
#include <string>
#include <type_traits>

#include "core/Convert.h"
#include "core/Observer.h"
#include "storage/DataDoc.h"
#include "storage/SaveFiles.h"

class mlUserData {
public:
    mlUserData();
    virtual ~mlUserData() = default;
    // Writes the document to the save files (the primary, its verified predecessor kept as
    // the backup); false (logged) when it reached no file.
    virtual bool save();

    // Memory only. A key (or current profile name) that is not a valid element name is
    // refused with a log line: it would make the whole save file unreadable.
    void write(const std::string& key, const std::string& value);
    template <class T>
        requires std::is_arithmetic_v<T>
    void write(const std::string& key, T value) {
        write(key, toStr(value));
    }
    std::string get_str(const std::string& key, const std::string& defaultValue = "") const;
    template <class T>
        requires std::is_arithmetic_v<T>
    T get(const std::string& key, T defaultValue) const {
        return fromText<T>(get_str(key, toStr(defaultValue)));
    }

    // The same, always directly under "root", whatever the profile.
    void commondata_write(const std::string& key, const std::string& value);
    template <class T>
        requires std::is_arithmetic_v<T>
    void commondata_write(const std::string& key, T value) {
        commondata_write(key, toStr(value));
    }
    std::string commondata_get_str(const std::string& key, const std::string& defaultValue = "") const;
    template <class T>
        requires std::is_arithmetic_v<T>
    T commondata_get(const std::string& key, T defaultValue) const {
        return fromText<T>(commondata_get_str(key, toStr(defaultValue)));
    }

    void setProfile(const std::string& name);
    const std::string& getProfile() const { return profile; }

    unsigned getSessionNumber() const;
    void lang_set(const std::string& code);
    std::string lang_get() const;

    // Level records; N is the level index, M the game mode.
    void level_complite(int N);
    bool level_isComplite(int N) const;
    int level_getCountPassed() const;
    void level_setCountPassed(int n);
    int level_incrementPassed();
    int level_getLastLaunchMode() const;
    void level_setLastLaunchMode(int m);
    int level_getScoresByIndex(int N, int M) const;
    void level_setScoresByIndex(int N, int M, int scores);
    int level_getReplayCount(int N, int M) const;
    int level_incReplayCount(int N, int M);
    int level_getReplayCountSmart(int N, int M) const;
    int level_incReplayCountSmart(int N, int M);
    void level_saveReplayCountBeforeWin(int N, int M);
    int level_getReplayCountBeforeWin(int N, int M) const;

    // Notified after the profile changes.
    static Observer<mlUserData, std::function<void()>> onChangeProfile;

protected:
    std::string profile;

private:
    // Under "root", or under the element of `profileName` when it is not empty.
    void writeUnder(const std::string& profileName, const std::string& key, const std::string& value);
    std::string readUnder(const std::string& profileName, const std::string& key,
                          const std::string& defaultValue) const;

    template <class T>
    static T fromText(const std::string& text) {
        if constexpr (std::is_same_v<T, bool>)
            return strToBool(text);
        else
            return strTo<T>(text);
    }
};

// Module-level state behind the store.
namespace __userdata {
// The in-memory document; empty until the store is opened.
XmlDocPointer& Doc();
// Opens the document when it is not open yet.
void open();
// Where the document came from when it was opened.
SaveSource openedFrom();
// How the saves of the open store go (decided when it opened).
SavePolicy& policy();
// The save files, built from the writable folder on first use.
const SavePaths& paths();
// The device identifier; the settings' default until the platform supplies one.
void setPhoneID(const std::string& id);
const std::string& phoneID();
// Forgets the document and the paths, so that the next access opens the files again as
// a new process would (tests, support tools).
void reset();
}  // namespace __userdata
