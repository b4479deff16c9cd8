/*
 * Records lives, gold and living creeps during a battle and draws them as an SVG picture. Sampling
 * expects repeated calls with times that do not go back; it notes new waves and stores the
 * counters at intervals, at wave starts and at the end. Drawing only reads what was stored, and
 * puts three stacked panels over one time axis; writing sends that text to a file. The counters
 * and the wave index come from shared objects, so samples must be taken while those still hold
 * this battle's values.
 */
#include "battle/sim/Timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "battle/GameBoard.h"
#include "battle/ScoreCounter.h"
#include "battle/WaveGenerator.h"

namespace {

// Layout in SVG units. Three panels and two gaps give a height of 76 + 450 + 80 + 44 = 650, and
// the plot is 1000 - 70 - 24 = 906 wide.
constexpr double kWidth = 1000, kLeft = 70, kRight = 24, kTop = 76, kPanel = 150, kGap = 40, kBottom = 44;

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// A round step that puts three to six ticks over `span`.
double tickStep(double span) {
    // Written as a negation so that NaN is caught too; log10 below needs a positive value.
    if (!(span > 0)) return 1;
    const double raw = span / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // Takes the first of 1, 2, 5 or 10 times the power of ten that reaches a fifth of the span.
    // For 21.6 the fifth is 4.32 and the power 1, so the step is 5 and the ticks are 0, 5, 10, 15
    // and 20.
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (raw <= f * magnitude) return f * magnitude;
    return 10 * magnitude;
}

struct Panel {
    const char* name;
    const char* colour;
    // A pointer to the member to plot, so one drawing loop serves all the panels.
    int Timeline::Sample::*field;
};

}  // namespace

void Timeline::sample(double time, const GameBoard& board, bool last) {
    const unsigned waves = WaveGenerator::shared().getWaveIndex();
    // Must be worked out before _waves is raised below, or a new wave would never force a sample.
    const bool waveStarted = waves > _waves;
    // If the index jumps by more than one between calls, each wave passed gets its own mark at the
    // same time.
    for (unsigned w = _waves + 1; w <= waves; ++w) _waveStarts.push_back({time, w});
    _waves = std::max(_waves, waves);
    if (!last && !waveStarted && time < _nextAt) return;
    // Counted from this sample and not from a fixed grid, so a sample forced by a wave also
    // postpones the next regular one.
    _nextAt = time + _interval;
    Sample s;
    s.time = time;
    const ScoreCounter& counters = ScoreCounter::shared();
    s.lives = counters.getMoney(ScoreCounter::kLives);
    s.gold = counters.getMoney(ScoreCounter::kBattleGold);
    s.creeps = static_cast<int>(std::count_if(board.units().begin(), board.units().end(),
                                              [](const UnitPointer& u) { return u->getType() == UnitType::creep; }));
    _samples.push_back(s);
}

std::string Timeline::svg(const std::string& title) const {
    const Panel panels[] = {{"lives", "#c0392b", &Sample::lives},
                            {"battle gold", "#b7950b", &Sample::gold},
                            {"creeps alive", "#1e8449", &Sample::creeps}};
    const double height = kTop + 3 * kPanel + 2 * kGap + kBottom;
    const double plotWidth = kWidth - kLeft - kRight;
    // At least one second, so that xOf never divides by zero, even without samples.
    const double endTime = _samples.empty() ? 1.0 : std::max(1.0, _samples.back().time);
    auto xOf = [&](double t) { return kLeft + plotWidth * t / endTime; };

    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << kWidth << " " << height << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#fdfdf8\"/>\n"
        << "<text x=\"" << kLeft << "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">" << escaped(title) << "</text>\n";

    for (size_t p = 0; p < 3; ++p) {
        const Panel& panel = panels[p];
        const double top = kTop + static_cast<double>(p) * (kPanel + kGap);
        // Zero is always within the range, and a highest value of at least 1 keeps the span above
        // zero when a counter stays at 0.
        int highest = 1, lowest = 0;
        for (const Sample& s : _samples) {
            highest = std::max(highest, s.*panel.field);
            lowest = std::min(lowest, s.*panel.field);
        }
        // Headroom, so that a line at its highest value stays clear of the frame.
        const double span = static_cast<double>(highest - lowest) * 1.08;
        // SVG's y grows downwards, so values are subtracted from the panel's bottom edge. With
        // values from 0 to 20 the span is 21.6, and 20 lands 138.9 above the bottom of the 150
        // high panel.
        auto yOf = [&](double v) { return top + kPanel - kPanel * (v - lowest) / span; };
        out << "<rect x=\"" << kLeft << "\" y=\"" << top << "\" width=\"" << plotWidth << "\" height=\"" << kPanel
            << "\" fill=\"#ffffff\" stroke=\"#888\"/>\n"
            << "<text x=\"" << kLeft << "\" y=\"" << top - 7 << "\" fill=\"" << panel.colour
            << "\" font-weight=\"bold\">" << panel.name << "</text>\n";
        const double step = tickStep(span);
        // Starts at the first multiple of the step that is not below the lowest value. The small
        // tolerance keeps a last tick that repeated addition has pushed slightly over the end.
        for (double v = std::ceil(lowest / step) * step; v <= lowest + span + 1e-9; v += step)
            out << "<line x1=\"" << kLeft - 4 << "\" y1=\"" << number(yOf(v)) << "\" x2=\"" << kLeft + plotWidth
                << "\" y2=\"" << number(yOf(v)) << "\" stroke=\"#eee\"/>"
                << "<text x=\"" << kLeft - 8 << "\" y=\"" << number(yOf(v) + 4) << "\" text-anchor=\"end\">" << v
                << "</text>\n";
        if (_samples.empty()) continue;
        // Counters change in steps: each value holds until the next sample.
        out << "<polyline fill=\"none\" stroke=\"" << panel.colour << "\" stroke-width=\"1.6\" points=\"";
        double previous = _samples.front().*panel.field;
        // Each sample adds two points at its own time, the old value and then the new one, which
        // draws a flat line followed by a vertical step.
        for (const Sample& s : _samples) {
            const double v = s.*panel.field;
            out << number(xOf(s.time)) << "," << number(yOf(previous)) << " " << number(xOf(s.time)) << ","
                << number(yOf(v)) << " ";
            previous = v;
        }
        out << "\"/>\n";
    }

    // Wave starts across every panel.
    const double bottom = kTop + 3 * kPanel + 2 * kGap;
    for (const WaveStart& w : _waveStarts) {
        // A wave start also stores a sample at the same time, so with rising times its mark never
        // falls to the right of the plot.
        const double x = xOf(w.time);
        out << "<line x1=\"" << number(x) << "\" y1=\"" << kTop - 36 << "\" x2=\"" << number(x) << "\" y2=\"" << bottom
            << "\" stroke=\"#2e4053\" stroke-dasharray=\"4 3\" stroke-opacity=\"0.6\"/>"
            << "<text x=\"" << number(x + 2) << "\" y=\"" << kTop - 26 << "\" fill=\"#2e4053\">W" << w.wave
            << "</text>\n";
    }
    // The time axis.
    const double step = tickStep(endTime);
    for (double t = 0; t <= endTime + 1e-9; t += step)
        out << "<text x=\"" << number(xOf(t)) << "\" y=\"" << bottom + 16 << "\" text-anchor=\"middle\">" << t
            << "</text>\n";
    out << "<text x=\"" << kLeft + plotWidth / 2 << "\" y=\"" << bottom + 34
        << "\" text-anchor=\"middle\">battle time (s); dashed lines: waves started</text>\n"
        << "</svg>\n";
    return out.str();
}

bool Timeline::write(const std::string& path, const std::string& title, std::string& error) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file << svg(title);
    // The flush comes before success is reported, because buffered text may fail to reach the file
    // only then. A file that did not open fails the first test, and no picture is built for it.
    if (!file || !file.flush()) {
        error = "cannot write the timeline [" + path + "]";
        return false;
    }
    return true;
}
