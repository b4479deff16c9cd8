/*
 * Turns script text into a time-ordered list of actions, and an action back into script text. A
 * file is opened, checked and read within a size limit; its text then goes to the line parser,
 * which splits lines into words, checks them and collects actions and messages. The strict entry
 * point gives up the whole script if there is any message, while the lenient one keeps the lines
 * that parsed. Sorting comes last, so messages follow the order of the file and not the times.
 */
#include "battle/sim/SimScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

bool parseTime(const std::string& word, double& time) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    time = std::strtod(word.c_str(), &end);
    // The whole word must be consumed, so "12s" is refused. The finite test is needed because
    // strtod also accepts "inf" and "nan".
    return errno == 0 && end && *end == '\0' && std::isfinite(time) && time >= 0;
}

bool parsePlace(const std::string& word, int& place) {
    // Six digits at most keep atoi within the range of int (999999 is the largest), and the digit
    // test below refuses a sign, so a parsed place is never negative.
    if (word.empty() || word.size() > 6) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    place = std::atoi(word.c_str());
    return true;
}

// A map coordinate: any finite number.
bool parseCoordinate(const std::string& word, double& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(word.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

// As written in scripts: no trailing zeros ("640", "272.5"), and every digit the value
// needs, so that a recorded point reads back as the very same point.
std::string coordinate(double value) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating NUL, so the string is built from the range it filled. The
    // shortest form of a double takes at most 24 characters, which fits the buffer.
    return std::string(buffer, written.ptr);
}

const char* kindName(SimAction::Kind kind) {
    switch (kind) {
        case SimAction::wave: return "wave";
        case SimAction::build: return "build";
        case SimAction::upgrade: return "upgrade";
        case SimAction::sell: return "sell";
        case SimAction::dig: return "dig";
        case SimAction::hero: return "hero";
    }
    return "wave";
}

}  // namespace

// The time is not part of the text; whoever writes a full script line has to put it in front.
std::string SimAction::text() const {
    std::string out = kindName(kind);
    if (kind == hero) return out + " " + coordinate(x) + " " + coordinate(y);
    if (kind != wave) out += " " + std::to_string(place);
    if (kind == build) out += " " + tower;
    return out;
}

namespace {

// One line's action; false with `why` when the line does not parse.
bool parseAction(const std::vector<std::string>& words, SimAction& action, std::string& why) {
    // Sets the reason and returns false in one expression. On failure `action` may be partly
    // filled, so the caller must drop it.
    auto fail = [&](const std::string& reason) {
        why = reason;
        return false;
    };
    if (!parseTime(words[0], action.time)) return fail("the time is not a number of seconds");
    if (words.size() < 2) return fail("no action");
    const std::string& verb = words[1];
    // Counts every word, including the time and the verb: "12 build 3 arrow" has four, "12 sell 3"
    // three and "12 wave" two.
    size_t expected = 3;
    if (verb == "wave") {
        action.kind = SimAction::wave;
        expected = 2;
    } else if (verb == "build") {
        action.kind = SimAction::build;
        expected = 4;
    } else if (verb == "upgrade") {
        action.kind = SimAction::upgrade;
    } else if (verb == "sell") {
        action.kind = SimAction::sell;
    } else if (verb == "dig") {
        action.kind = SimAction::dig;
    } else if (verb == "hero") {
        action.kind = SimAction::hero;
        expected = 4;
    } else {
        return fail("unknown action");
    }
    if (words.size() != expected) return fail("wrong number of arguments for " + verb);
    if (action.kind == SimAction::hero) {
        if (!parseCoordinate(words[2], action.x) || !parseCoordinate(words[3], action.y))
            return fail("the hero's point is not two numbers");
    } else if (expected >= 3 && !parsePlace(words[2], action.place)) {
        return fail("the place is not an index");
    }
    if (action.kind == SimAction::build) action.tower = words[3];
    return true;
}

}  // namespace

SimScript parseSimScriptLines(const std::string& text, std::vector<std::string>& errors) {
    SimScript script;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // The comment is cut off before splitting, so a '#' ends the line even in the middle of a
        // word. A line with only a comment gives no words and is skipped, but it has been counted,
        // so numbers match the file.
        const size_t hash = raw.find('#');
        std::istringstream line(hash == std::string::npos ? raw : raw.substr(0, hash));
        std::vector<std::string> words;
        for (std::string word; line >> word;) words.push_back(word);
        if (words.empty()) continue;

        SimAction action;
        action.line = number;
        std::string why;
        if (!parseAction(words, action, why)) {
            errors.push_back("script line " + std::to_string(number) + ": " + why + " [" + raw + "]");
            continue;
        }
        script.actions.push_back(std::move(action));
    }
    std::stable_sort(script.actions.begin(), script.actions.end(),
                     [](const SimAction& a, const SimAction& b) { return a.time < b.time; });
    return script;
}

std::optional<SimScript> parseSimScript(const std::string& text, std::string& error) {
    std::vector<std::string> errors;
    SimScript script = parseSimScriptLines(text, errors);
    if (!errors.empty()) {
        // Messages are gathered in file order, so the front one belongs to the first bad line.
        error = errors.front();
        return std::nullopt;
    }
    return script;
}

std::optional<SimScript> readSimScriptFile(const std::string& path, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = "the script [" + path + "] " + why;
        return std::nullopt;
    };
    // Reads errno, so it must be called straight after the call that failed.
    auto unreadable = [&]() {
        error = "cannot read the script [" + path + "] (" + std::strerror(errno) + ")";
        return std::nullopt;
    };
    // Non-blocking, so that a pipe without a writer cannot hang the open; it is refused
    // below anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return unreadable();
    // Closes the descriptor on every return path below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } const closer{fd};
    struct stat info {};
    // Asks about the open descriptor and not the path, so the checks apply to the very file that
    // is read, even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) return unreadable();
    if (!S_ISREG(info.st_mode)) return fail("is not a regular file");
    if (info.st_size > kMaxSimScriptBytes)
        return fail("is larger than " + std::to_string(kMaxSimScriptBytes) + " bytes");
    // Read to the end but never past the limit: the file may grow while it is read.
    std::string text;
    char buffer[8192];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return unreadable();
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // The text can pass the limit by at most one buffer before this stops it. A file of
        // exactly the limit is accepted.
        if (static_cast<long long>(text.size()) > kMaxSimScriptBytes)
            return fail("is larger than " + std::to_string(kMaxSimScriptBytes) + " bytes");
    }
    // strtod stops at a NUL, so without this test a number with one inside would pass as the part
    // before it.
    if (text.find('\0') != std::string::npos) return fail("is not a text file (it holds a NUL byte)");
    std::optional<SimScript> script = parseSimScript(text, error);
    if (!script) error = path + ": " + error;
    return script;
}
