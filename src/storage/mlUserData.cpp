/*
 * Stores progress as "value" attributes in one XML document that is shared by the whole process.
 * The document is loaded by the first read, write or save that needs it, and the save policy found
 * then is kept beside it for later saves. Reads and writes funnel through readUnder and
 * writeUnder, which work under the active profile's element, or directly under "root" when the
 * profile is empty. The level methods only compose keys and apply rules on top of those two.
 */
#include "storage/mlUserData.h"

#include <optional>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/Settings.h"
#include "storage/UserDataKeys.h"
#include "storage/XmlName.h"

Observer<mlUserData, std::function<void()>> mlUserData::onChangeProfile;

namespace __userdata {

namespace {
struct State {
    XmlDocPointer doc;
    std::optional<SavePaths> paths;
    std::string phoneID;
    SaveSource source = SaveSource::Empty;
    SavePolicy policy;
};

State& state() {
    static State s;
    return s;
}
}  // namespace

XmlDocPointer& Doc() { return state().doc; }

const SavePaths& paths() {
    State& s = state();
    // Resolved on first use and then kept, so the writable path must be settled before the store
    // is first opened.
    if (!s.paths) s.paths = SavePaths::inFolder(bw::FileUtils::instance().getWritablePath());
    return *s.paths;
}

void open() {
    State& s = state();
    // A document in place marks the store as open; source and policy always describe the opening
    // that produced them, not later changes.
    if (s.doc) return;
    OpenedSave opened = openSaveFiles(paths(), phoneID());
    s.doc = opened.doc;
    s.source = opened.source;
    s.policy = opened.policy;
}

SaveSource openedFrom() {
    open();
    return state().source;
}

// Must be set before the store opens for the files to be checked against it; an open document is
// not reloaded.
void setPhoneID(const std::string& id) { state().phoneID = id; }

const std::string& phoneID() {
    const std::string& id = state().phoneID;
    return id.empty() ? settings::defaultDeviceId() : id;
}

// Drops the document without saving it, so unsaved writes are lost and the next access reads the
// files again. The paths are looked up anew, but the device identifier is kept.
void reset() {
    State& s = state();
    s.doc.reset();
    s.paths.reset();
    s.source = SaveSource::Empty;
    s.policy = SavePolicy{};
}

SavePolicy& policy() { return state().policy; }

}  // namespace __userdata

namespace {

std::string levelKey(int N) { return kUser_Level_prefix + toStr(N); }
std::string levelModeKey(int N, int M) { return levelKey(N) + kUser_Gamemode_prefix + toStr(M); }

pugi::xml_node rootNode() {
    // Every read and write passes here, which is why callers need no explicit open().
    __userdata::open();
    pugi::xml_document& doc = *__userdata::Doc();
    pugi::xml_node root = doc.child("root");
    return root ? root : doc.append_child("root");
}

}  // namespace

// Constructing the object counts as a new session, so it opens the store and changes the document;
// the first session on an empty store is number 1.
mlUserData::mlUserData() { write("session_number", getSessionNumber() + 1); }

bool mlUserData::save() {
    __userdata::open();
    // The policy is passed by reference to the shared state, so what a save changes in it holds
    // for the next one.
    return saveToFiles(__userdata::paths(), __userdata::phoneID(), *__userdata::Doc(), __userdata::policy());
}

void mlUserData::write(const std::string& key, const std::string& value) { writeUnder(profile, key, value); }

std::string mlUserData::get_str(const std::string& key, const std::string& defaultValue) const {
    return readUnder(profile, key, defaultValue);
}

void mlUserData::commondata_write(const std::string& key, const std::string& value) { writeUnder("", key, value); }

std::string mlUserData::commondata_get_str(const std::string& key, const std::string& defaultValue) const {
    return readUnder("", key, defaultValue);
}

void mlUserData::writeUnder(const std::string& profileName, const std::string& key, const std::string& value) {
    // Names are checked before the document is touched, so a refused write leaves no half-made
    // profile element behind.
    if (!isXmlName(key)) {
        bw::logf("user data: key [%s] is not a valid name; not written", key.c_str());
        return;
    }
    if (!profileName.empty() && !isXmlName(profileName)) {
        bw::logf("user data: profile [%s] is not a valid name; key [%s] not written", profileName.c_str(),
                 key.c_str());
        return;
    }
    pugi::xml_node parent = rootNode();
    if (!profileName.empty()) {
        pugi::xml_node p = parent.child(profileName.c_str());
        parent = p ? p : parent.append_child(profileName.c_str());
    }
    // Reusing the element and its attribute keeps one entry per key, so a repeated write replaces
    // the value.
    pugi::xml_node node = parent.child(key.c_str());
    if (!node) node = parent.append_child(key.c_str());
    pugi::xml_attribute attr = node.attribute("value");
    if (!attr) attr = node.append_attribute("value");
    attr.set_value(value.c_str());
}

std::string mlUserData::readUnder(const std::string& profileName, const std::string& key,
                                  const std::string& defaultValue) const {
    if (key.empty()) return defaultValue;
    pugi::xml_node parent = rootNode();
    if (!profileName.empty()) parent = parent.child(profileName.c_str());
    // No checks are needed on the way: in pugixml a missing child or attribute is a null handle
    // whose value is "". For the same reason a stored empty text cannot be told from a missing one
    // and gives the default.
    const char* value = parent.child(key.c_str()).attribute("value").value();
    return *value ? std::string(value) : defaultValue;
}

void mlUserData::setProfile(const std::string& name) {
    profile = name;
    // Raised after the assignment, so a listener that reads the store already sees the new
    // profile.
    onChangeProfile.pushevent();
}

unsigned mlUserData::getSessionNumber() const { return get<unsigned>("session_number", 0u); }

void mlUserData::lang_set(const std::string& code) { write("userlanguage", code); }

std::string mlUserData::lang_get() const { return get_str("userlanguage", ""); }

void mlUserData::level_complite(int N) {
    write(levelKey(N) + kUser_Complite_suffix, std::string(kUserValue_CompliteYes));
    // Only completing the level equal to the count advances it: with a count of 3, completing
    // level 3 makes it 4, while completing level 1 again or level 5 marks that level and leaves 3.
    if (level_getCountPassed() == N) level_incrementPassed();
}

bool mlUserData::level_isComplite(int N) const {
    return get_str(levelKey(N) + kUser_Complite_suffix) == kUserValue_CompliteYes;
}

int mlUserData::level_getCountPassed() const { return get<int>(kUser_passedLevels, 0); }

void mlUserData::level_setCountPassed(int n) { write(kUser_passedLevels, n); }

int mlUserData::level_incrementPassed() {
    int n = level_getCountPassed() + 1;
    level_setCountPassed(n);
    return n;
}

int mlUserData::level_getLastLaunchMode() const {
    return get<int>(std::string(kUser_Level_prefix) + kUser_Level_launchmode, 0);
}

void mlUserData::level_setLastLaunchMode(int m) { write(std::string(kUser_Level_prefix) + kUser_Level_launchmode, m); }

int mlUserData::level_getScoresByIndex(int N, int M) const { return get<int>(levelModeKey(N, M) + kUser_Scores_suffix, 0); }

void mlUserData::level_setScoresByIndex(int N, int M, int scores) {
    // Read before the write, since the test for a first positive score below needs the previous
    // value.
    const int old = level_getScoresByIndex(N, M);
    if (scores >= old) write(levelModeKey(N, M) + kUser_Scores_suffix, scores);
    // A score going from 0 to 250 after 4 replays records 4 as the count before the win; later
    // scores leave it alone.
    if (old == 0 && scores > 0) level_saveReplayCountBeforeWin(N, M);
}

int mlUserData::level_getReplayCount(int N, int M) const { return get<int>(levelModeKey(N, M) + kUser_Replay_suffix, 0); }

int mlUserData::level_incReplayCount(int N, int M) {
    int n = level_getReplayCount(N, M) + 1;
    write(levelModeKey(N, M) + kUser_Replay_suffix, n);
    return n;
}

int mlUserData::level_getReplayCountSmart(int N, int M) const {
    // A counter separate from the plain replay count: level 3 in mode 1 uses
    // "level_3mode_1replay_smart".
    return get<int>(levelModeKey(N, M) + kUser_Replay_suffix + "smart", 0);
}

int mlUserData::level_incReplayCountSmart(int N, int M) {
    int n = level_getReplayCountSmart(N, M) + 1;
    write(levelModeKey(N, M) + kUser_Replay_suffix + "smart", n);
    return n;
}

void mlUserData::level_saveReplayCountBeforeWin(int N, int M) {
    // Keeps the first non-zero count. A stored 0 looks the same as none, so a later call may still
    // replace it.
    if (level_getReplayCountBeforeWin(N, M) == 0)
        write(levelModeKey(N, M) + kUser_ReplayBeforeWin_suffix, level_getReplayCount(N, M));
}

int mlUserData::level_getReplayCountBeforeWin(int N, int M) const {
    return get<int>(levelModeKey(N, M) + kUser_ReplayBeforeWin_suffix, 0);
}
