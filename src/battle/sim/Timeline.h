#pragma once
// The course of a simulated battle for designers: lives, battle gold and creeps alive
// over time, with the moments the waves started, drawn as a plain SVG picture that any
// browser opens.
#include <string>
#include <vector>

class GameBoard;

class Timeline {
public:
    struct Sample {
        double time = 0;
        int lives = 0;
        int gold = 0;
        int creeps = 0;
    };
    struct WaveStart {
        double time = 0;
        unsigned wave = 0;  // 1 for the first wave
    };

    // Seconds of battle between two samples.
    explicit Timeline(double interval = 0.25) : _interval(interval) {}

    // The battle after a frame that ended at `time`; kept when a sample is due, and
    // always when a wave has started since the last frame. `last` forces a sample.
    void sample(double time, const GameBoard& board, bool last = false);
    const std::vector<Sample>& samples() const { return _samples; }
    const std::vector<WaveStart>& waveStarts() const { return _waveStarts; }

    // The picture, `title` above it.
    std::string svg(const std::string& title) const;
    // Writes the picture; false with `error` when the file cannot be written.
    bool write(const std::string& path, const std::string& title, std::string& error) const;

private:
    double _interval;
    double _nextAt = 0;
    unsigned _waves = 0;
    std::vector<Sample> _samples;
    std::vector<WaveStart> _waveStarts;
};
