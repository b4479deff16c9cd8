#include "battle/ScoreCounter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "core/Convert.h"
#include "engine/Log.h"
#include "storage/UserData.h"
#include "storage/Xtea.h"

namespace {

std::string plainKey(int id) { return "scores_" + std::to_string(id); }
std::string leftKey(int id) { return "scores_L" + std::to_string(id); }
std::string rightKey(int id) { return "scores_R" + std::to_string(id); }

// One sealed word as saved: unsigned decimal text of at most 32 bits.
bool parseWord(const std::string& text, uint32_t& word) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno != 0 || value > UINT32_MAX) return false;
    word = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

void ScoreCounter::onCreate() {
    restore();
    UserData::addResetHook(
        "scorecounter",
        [] {
            // The order in which a full progress reset empties the wallet. The stars go
            // last: the reset forgets which levels paid them, so keeping the total would
            // let every level pay its stars a second time.
            for (int id : {kGold, kLives, kBattleGold, kBonusGold, kFuelTimer, kFuel, kStars})
                ScoreCounter::shared().setMoney(id, 0, true);
        },
        UserData::kResetWallet);
}

void ScoreCounter::reset() {
    ++_changeCount;
    _values.clear();
    _observers.clear();
    restore();
}

void ScoreCounter::restore() {
    UserData& user = UserData::shared();
    const bool plain = user.version() < 2;
    const std::pair<uint32_t, uint32_t> zero = xtea::sealAmount(0);
    for (int id = 0; id < kCounters; ++id) {
        int value = 0;
        if (plain) {
            value = user.get<int>(plainKey(id), 0);
        } else {
            uint32_t words[2] = {zero.first, zero.second};
            const std::string texts[2] = {user.get_str(leftKey(id), std::to_string(zero.first)),
                                          user.get_str(rightKey(id), std::to_string(zero.second))};
            bool readable = true;
            for (int w = 0; w < 2; ++w) {
                if (!parseWord(texts[w], words[w])) {
                    bw::logf("counter %d: malformed sealed word [%s], read as 0", id, texts[w].c_str());
                    readable = false;
                }
            }
            value = readable ? xtea::unsealAmount(words[0], words[1]) : 0;
        }
        // Added back as a persisted change, which also rewrites it in the current form.
        if (value > 0) addMoney(id, value, true);
    }
}

int ScoreCounter::getMoney(int id) const {
    auto it = _values.find(id);
    if (it == _values.end()) return 0;
    return xtea::unsealAmount(it->second.first, it->second.second);
}

void ScoreCounter::addMoney(int id, int amount, bool persist) { change(id, amount, persist); }

void ScoreCounter::subMoney(int id, int amount, bool persist) { change(id, -static_cast<long long>(amount), persist); }

void ScoreCounter::setMoney(int id, int value, bool persist) {
    change(id, static_cast<long long>(value) - getMoney(id), persist);
}

ScoreCounter::Listeners& ScoreCounter::observer(int id) { return _observers[id]; }

std::pair<uint32_t, uint32_t> ScoreCounter::sealed(int id) const {
    auto it = _values.find(id);
    return it == _values.end() ? xtea::sealAmount(0) : it->second;
}

void ScoreCounter::change(int id, long long delta, bool persist) {
    // Kept inside the int range: an overflowing amount must not wrap to its opposite.
    const long long wanted = static_cast<long long>(getMoney(id)) + delta;
    const int value = static_cast<int>(std::clamp<long long>(wanted, INT_MIN, INT_MAX));
    const auto sealedValue = xtea::sealAmount(value);
    _values[id] = sealedValue;
    ++_changeCount;
    observer(id).pushevent(value);
    if (persist) {
        UserData& user = UserData::shared();
        user.write(leftKey(id), std::to_string(sealedValue.first));
        user.write(rightKey(id), std::to_string(sealedValue.second));
        user.save();
    }
}
