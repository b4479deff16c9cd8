// Cost of the data-file container and of the save path.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/Container.h"
#include "storage/Scramble.h"
#include "storage/UserData.h"

namespace {

CryptoData bytesOf(size_t n) {
    CryptoData d;
    // A repeatable pattern: byte i is (31 * i + 7) modulo 256, so 7, 38, 69 and so on, with i = 9
    // giving 286, stored as 30. As 31 is odd, 256 successive bytes take every value once.
    for (size_t i = 0; i < n; ++i) d.push_back(static_cast<uint8_t>(i * 31 + 7));
    return d;
}

void BM_ScrambleRoundTrip(benchmark::State& state) {
    const CryptoData plain = bytesOf(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        CryptoData back = decode(encode(plain));
        benchmark::DoNotOptimize(back.data());
    }
    // Counts the plain size once per pass, though each pass both encodes and decodes it, so the
    // rate is for the round trip.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScrambleRoundTrip)->Arg(64)->Arg(16 << 10)->Arg(1 << 20);

void BM_ReadContainerFromMemory(benchmark::State& state) {
    // Built before the loop, so only reading is timed; the rate below is per payload byte, not per
    // byte of the container.
    const CryptoData file = makeContainer("savedata.xml", bytesOf(static_cast<size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(readFromBuffer(file, "savedata.xml", "bench").size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReadContainerFromMemory)->Arg(16 << 10)->Arg(1 << 20);

// A save of a store with `range(0)` keys: serialise, scramble, write aside, fsync, rename.
void BM_SaveUserData(benchmark::State& state) {
    bw::setLogSink([](const std::string&) {});
    // The process id keeps two runs at the same time out of each other's folder.
    const std::string folder = std::filesystem::temp_directory_path().string() + "/bw-bench-" +
                               std::to_string(::getpid()) + "/";
    bw::FileUtils::instance().setWritablePath(folder);
    UserData& ud = UserData::shared();
    __userdata::reset();
    for (int i = 0; i < state.range(0); ++i) ud.write("key_" + std::to_string(i), i);
    // Nothing is written between passes, so each save() gets the same contents; if it came to skip
    // an unchanged store, this row would stop measuring the write.
    for (auto _ : state) benchmark::DoNotOptimize(ud.save());
    __userdata::reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    bw::setLogSink(nullptr);
}
BENCHMARK(BM_SaveUserData)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Opening the store as at start-up: read and check the primary, refresh the backup.
void BM_OpenUserData(benchmark::State& state) {
    bw::setLogSink([](const std::string&) {});
    const std::string folder = std::filesystem::temp_directory_path().string() + "/bw-bench-open-" +
                               std::to_string(::getpid()) + "/";
    bw::FileUtils::instance().setWritablePath(folder);
    UserData& ud = UserData::shared();
    __userdata::reset();
    for (int i = 0; i < state.range(0); ++i) ud.write("key_" + std::to_string(i), i);
    ud.save();
    for (auto _ : state) {
        // Dropping the loaded state makes the next get() open the file saved above, and the reset
        // itself is timed too. The reference ud is used again after each reset, which therefore
        // has to leave the shared object in place.
        __userdata::reset();
        benchmark::DoNotOptimize(ud.get<int>("key_1", 0));
    }
    __userdata::reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    bw::setLogSink(nullptr);
}
BENCHMARK(BM_OpenUserData)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
