// The simulator's command line, script file and output.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/AnalyticsLog.h"
#include "app/ServicePlugin.h"
#include "battle/sim/BattleSim.h"
#include "battle/sim/SimAll.h"

namespace {

// The whole text must be a number: "0.5s" fails because strtod stops at the "s". strtod reports
// overflow only through errno, so errno is cleared first, and isfinite turns away "inf" and "nan",
// which strtod accepts. `value` may be overwritten even on failure.
bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

// Nineteen digits reach at most 9999999999999999999, which is below the 64-bit limit of
// 18446744073709551615, so the conversion cannot overflow. The digit check also refuses signs;
// strtoull would accept "-1" and wrap it to a huge number.
bool parseUnsigned(const std::string& text, uint64_t& value) {
    if (text.empty() || text.size() > 19) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

// Below this a battle of minutes takes billions of frames; above it a step skips past
// whole flights of projectiles.
constexpr double kMinStep = 1e-4;
// parseSimArgs spells these limits out in its messages, so a changed bound needs the same change
// in the text there.
constexpr double kMaxStep = 1.0;
// A day of battle time: far beyond any level, and a bound on the frames a run may take.
constexpr double kMaxBattleSeconds = 86400.0;

// These lists serve only to notice a missing value; parseSimArgs has its own chain of names. A new
// option belongs in both, otherwise it could be swallowed as the value of the option before it.
const char* const kOptionsWithValue[] = {"--package", "--level",  "--mode",     "--pictures", "--save-dir", "--seed",
                                         "--dt",      "--max-time", "--script", "--timeline", "--record",
                                         "--analytics"};
const char* const kFlags[] = {"--json", "--autopilot", "--all", "--trace-hash", "--brute-force"};

bool isOptionName(const std::string& text) {
    auto same = [&](const char* name) { return text == name; };
    return std::any_of(std::begin(kOptionsWithValue), std::end(kOptionsWithValue), same) ||
           std::any_of(std::begin(kFlags), std::end(kFlags), same);
}

}  // namespace

namespace {

// Installs the analytics log for one command and puts the previous sink back after it.
class AnalyticsScope {
public:
    // The raw pointer is taken before the sink is moved away. From then on the service owns the
    // log, and `log` stays usable only while that sink is installed.
    explicit AnalyticsScope(const std::string& path) {
        if (path.empty()) return;
        this->path = path;
        auto sink = std::make_unique<AnalyticsLog>(path);
        log = sink.get();
        previous = ServicePlugin::shared().setSink(std::move(sink));
        installed = true;
    }
    ~AnalyticsScope() {
        // The flag is needed because the previous sink may itself be null, and null then has to be
        // put back.
        if (installed) ServicePlugin::shared().setSink(std::move(previous));
    }
    // The exit status, 2 when lines could not be written.
    int finish(int status, std::string& err) const {
        // Must be called while the scope is alive and after the run, so that failures during play
        // are seen. A failed log turns 0 into 2, but a status of 3 is kept since it tells of lost
        // progress.
        if (!log || log->ok()) return status;
        err += "bulwarkia-sim: cannot write the analytics [" + path + "]\n";
        return status == 0 ? 2 : status;
    }

private:
    std::string path;
    AnalyticsLog* log = nullptr;
    std::unique_ptr<ServiceSink> previous;
    bool installed = false;
};

}  // namespace

const char* simUsage() {
    return "usage: bulwarkia-sim --package DIR [--pictures DIR] (--level N | --all) [--mode normal|hard] [--save-dir DIR] [--seed S] "
           "[--dt SECONDS] [--max-time SECONDS] [--script FILE | --autopilot] [--trace-hash] [--timeline FILE.svg] "
           "[--record FILE] [--analytics FILE] [--brute-force] [--json]";
}

// Reads the arguments from left to right. A repeated option overwrites the earlier value, except
// --pictures, which adds another folder. Rules about combinations are checked after the loop, so
// the order of the options does not matter. The first problem found ends the parsing.
std::optional<SimOptions> parseSimArgs(const std::vector<std::string>& args, std::string& error) {
    SimOptions options;
    bool haveLevel = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Flags take no value: the chain picks the field to set, and null means the name must be
        // an option with a value.
        if (bool* flag = name == "--json"          ? &options.json
                         : name == "--autopilot"   ? &options.autopilot
                         : name == "--all"         ? &options.all
                         : name == "--trace-hash"  ? &options.traceHash
                         : name == "--brute-force" ? &options.bruteForce
                                                   : nullptr) {
            *flag = true;
            continue;
        }
        // rfind with start position 0 can match only at the beginning, so this tests for a leading
        // "--".
        if (name.rfind("--", 0) != 0) {
            error = "unexpected argument [" + name + "]";
            return std::nullopt;
        }
        // The next option in place of a value means the value was left out ("--record
        // --json" would otherwise write a file named "--json").
        if (i + 1 >= args.size() || isOptionName(args[i + 1])) {
            error = "option [" + name + "] needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        // Fills the message and returns nullopt, so that each check below can refuse its value in
        // a single statement.
        auto bad = [&](const char* what) {
            error = "option [" + name + "]: " + what + " [" + value + "]";
            return std::nullopt;
        };
        double number = 0;
        uint64_t whole = 0;
        if (name == "--package") {
            if (value.empty()) return bad("empty folder");
            options.package = value;
        } else if (name == "--level") {
            // The upper bound keeps the cast to int in range.
            if (!parseUnsigned(value, whole) || whole > 1000000) return bad("not a level index");
            options.level = static_cast<int>(whole);
            haveLevel = true;
        } else if (name == "--mode") {
            if (!strToGameMode(value, options.mode)) return bad("not normal or hard");
        } else if (name == "--pictures") {
            if (value.empty()) return bad("empty folder");
            options.pictureFolders.push_back(value);
        } else if (name == "--save-dir") {
            if (value.empty()) return bad("empty folder");
            options.saveDir = value;
        } else if (name == "--seed") {
            if (!parseUnsigned(value, whole)) return bad("not a whole number");
            options.seed = whole;
        } else if (name == "--dt") {
            if (!parseNumber(value, number) || number < kMinStep || number > kMaxStep)
                return bad("not a step between 0.0001 and 1 seconds");
            options.dt = number;
        } else if (name == "--max-time") {
            // Zero is refused as well as negative numbers, so a run has some battle time to play.
            if (!parseNumber(value, number) || !(number > 0) || number > kMaxBattleSeconds)
                return bad("not a number of seconds above 0 and up to 86400");
            options.maxTime = number;
        } else if (name == "--script") {
            if (value.empty()) return bad("empty file name");
            options.scriptPath = value;
        } else if (name == "--timeline") {
            if (value.empty()) return bad("empty file name");
            options.timelinePath = value;
        } else if (name == "--record") {
            if (value.empty()) return bad("empty file name");
            options.recordPath = value;
        } else if (name == "--analytics") {
            if (value.empty()) return bad("empty file name");
            options.analyticsPath = value;
        } else {
            // Reached only when something follows the unknown name. As the last argument it is
            // reported above as needing a value.
            error = "unknown option [" + name + "]";
            return std::nullopt;
        }
    }
    if (options.package.empty()) {
        error = "--package is required";
        return std::nullopt;
    }
    // --mode is let through, but playCampaign overwrites it with both modes in turn.
    if (options.all && (haveLevel || !options.scriptPath.empty() || options.autopilot)) {
        error = "--all plays every level with its own script or the autopilot; --level, --script and --autopilot "
                "cannot be given with it";
        return std::nullopt;
    }
    // haveLevel is needed because level 0 is a valid choice.
    if (!haveLevel && !options.all) {
        error = "--level is required";
        return std::nullopt;
    }
    if (options.autopilot && !options.scriptPath.empty()) {
        error = "--script and --autopilot cannot be given together";
        return std::nullopt;
    }
    if (!options.recordPath.empty() && !options.autopilot && !options.all) {
        error = "--record writes what the autopilot played; it needs --autopilot (or --all)";
        return std::nullopt;
    }
    return options;
}

// In a campaign the options passed in are those of the single run, whose saveDir is the shared
// folder. The scratch wording therefore appears only for a single level played without --save-dir.
std::string simUnsavedError(const SimResult& result, const SimOptions& options) {
    const std::string folder = options.saveDir.empty() ? std::string("a scratch folder") : "[" + options.saveDir + "]";
    return "level " + std::to_string(result.level) + " (" + gameModeToStr(result.mode) + "): the result [" +
           result.result + "] could not be recorded in the save folder " + folder;
}

int runSimCommand(const std::vector<std::string>& args, std::string& out, std::string& err,
                  const std::string& fallbackPictures) {
    std::string error;
    std::optional<SimOptions> options = parseSimArgs(args, error);
    if (!options) {
        err = "bulwarkia-sim: " + error + "\n" + simUsage() + "\n";
        return 2;
    }
    // Done before the branch for --all, so that campaign runs copy the same picture folders. The
    // fallback is not added to folders the user named.
    if (options->pictureFolders.empty() && !fallbackPictures.empty()) options->pictureFolders.push_back(fallbackPictures);
    // The game's analytics events of every run, appended as JSON lines.
    AnalyticsScope analytics(options->analyticsPath);
    // The campaign is played while the argument is evaluated, so finish looks at the log after the
    // last run. `err` is passed by reference and already holds the campaign's lines.
    if (options->all) return analytics.finish(runSimAll(*options, out, err), err);
    SimScript script;
    // Without a script file the script stays empty and the level is played with no scripted
    // actions.
    if (!options->scriptPath.empty()) {
        std::optional<SimScript> read = readSimScriptFile(options->scriptPath, error);
        if (!read) {
            err = "bulwarkia-sim: " + error + "\n";
            return 2;
        }
        script = std::move(*read);
    }
    const std::optional<SimResult> result = runSimulation(*options, script, error);
    if (!result) {
        err = "bulwarkia-sim: " + error + "\n";
        return 2;
    }
    // The summary is filled in before the problems are looked at, so it is there for statuses 2
    // and 3 too.
    out = options->json ? simResultJson(*result) + "\n" : simResultText(*result);
    for (const std::string& problem : result->outputErrors) err += "bulwarkia-sim: " + problem + "\n";
    // A lost save outranks an output file that could not be written: with both, the status is 3
    // and `err` holds both messages.
    if (result->saved == SimSaved::failed) {
        err += "bulwarkia-sim: " + simUnsavedError(*result, *options) + "\n";
        return analytics.finish(3, err);
    }
    return analytics.finish(result->outputErrors.empty() ? 0 : 2, err);
}
