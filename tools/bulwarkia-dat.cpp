// Content and support tool for data-file containers:
//   bulwarkia-dat pack <folder> [<out>]             ini/**.xml -> dat/**.dat twins
//   bulwarkia-dat unpack <folder> [<out>] [--force] dat/**.dat -> ini/**.xml
//   bulwarkia-dat dump <file> [<entry>]             print the XML inside any container,
//                                                   a save file included
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "storage/DataPack.h"

namespace {

int usage() {
    std::cerr << "usage:\n"
                 "  bulwarkia-dat pack <folder> [<out>]              ini/**.xml -> dat/**.dat\n"
                 "  bulwarkia-dat unpack <folder> [<out>] [--force]  dat/**.dat -> ini/**.xml\n"
                 "  bulwarkia-dat dump <file> [<entry>]              print the XML inside a container\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Messages go to stderr so that dump output stays clean.
    bw::setLogSink([](const std::string& line) { std::cerr << line << "\n"; });
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool force = std::find(args.begin(), args.end(), "--force") != args.end();
    std::erase(args, "--force");
    if (args.size() < 2 || args.size() > 3) return usage();
    const std::string& command = args[0];
    const std::string& first = args[1];
    const std::string second = args.size() == 3 ? args[2] : "";
    if (command == "pack") return packFolder(first, second.empty() ? first : second, std::cout).ok() ? 0 : 1;
    if (command == "unpack")
        return unpackFolder(first, second.empty() ? first : second, force, std::cout).ok() ? 0 : 1;
    if (command == "dump") return dumpContainer(first, second, std::cout) ? 0 : 1;
    return usage();
}
