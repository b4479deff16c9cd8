// The simulator's command line, script file and output.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "battle/sim/BattleSim.h"
#include "battle/sim/SimAll.h"

namespace {

bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

bool parseUnsigned(const std::string& text, uint64_t& value) {
    if (text.empty() || text.size() > 19) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

}  // namespace

const char* simUsage() {
    return "usage: bulwarkia-sim --package DIR [--pictures DIR] (--level N | --all) [--mode normal|hard] [--save-dir DIR] [--seed S] "
           "[--dt SECONDS] [--max-time SECONDS] [--script FILE | --autopilot] [--trace-hash] [--timeline FILE.svg] "
           "[--record FILE] [--brute-force] [--json]";
}

std::optional<SimOptions> parseSimArgs(const std::vector<std::string>& args, std::string& error) {
    SimOptions options;
    bool haveLevel = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (bool* flag = name == "--json"          ? &options.json
                         : name == "--autopilot"   ? &options.autopilot
                         : name == "--all"         ? &options.all
                         : name == "--trace-hash"  ? &options.traceHash
                         : name == "--brute-force" ? &options.bruteForce
                                                   : nullptr) {
            *flag = true;
            continue;
        }
        if (name.rfind("--", 0) != 0) {
            error = "unexpected argument [" + name + "]";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = "option [" + name + "] needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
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
            if (!parseNumber(value, number) || !(number > 0) || number > 1) return bad("not a step of (0, 1] seconds");
            options.dt = number;
        } else if (name == "--max-time") {
            if (!parseNumber(value, number) || !(number > 0)) return bad("not a positive number of seconds");
            options.maxTime = number;
        } else if (name == "--script") {
            options.scriptPath = value;
        } else if (name == "--timeline") {
            if (value.empty()) return bad("empty file name");
            options.timelinePath = value;
        } else if (name == "--record") {
            if (value.empty()) return bad("empty file name");
            options.recordPath = value;
        } else {
            error = "unknown option [" + name + "]";
            return std::nullopt;
        }
    }
    if (options.package.empty()) {
        error = "--package is required";
        return std::nullopt;
    }
    if (options.all && (haveLevel || !options.scriptPath.empty() || options.autopilot)) {
        error = "--all plays every level with its own script or the autopilot; --level, --script and --autopilot "
                "cannot be given with it";
        return std::nullopt;
    }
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

int runSimCommand(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::string error;
    const std::optional<SimOptions> options = parseSimArgs(args, error);
    if (!options) {
        err = "bulwarkia-sim: " + error + "\n" + simUsage() + "\n";
        return 2;
    }
    if (options->all) return runSimAll(*options, out, err);
    SimScript script;
    if (!options->scriptPath.empty()) {
        std::ifstream in(options->scriptPath, std::ios::binary);
        if (!in) {
            err = "bulwarkia-sim: cannot read the script [" + options->scriptPath + "]\n";
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::optional<SimScript> parsed = parseSimScript(text.str(), error);
        if (!parsed) {
            err = "bulwarkia-sim: " + error + "\n";
            return 2;
        }
        script = std::move(*parsed);
    }
    const std::optional<SimResult> result = runSimulation(*options, script, error);
    if (!result) {
        err = "bulwarkia-sim: " + error + "\n";
        return 2;
    }
    out = options->json ? simResultJson(*result) + "\n" : simResultText(*result);
    for (const std::string& problem : result->outputErrors) err += "bulwarkia-sim: " + problem + "\n";
    return result->outputErrors.empty() ? 0 : 2;
}
