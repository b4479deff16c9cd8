// Every sound recipe under assets/sound/ was synthesised by the build into a valid Ogg
// Vorbis file as long as its recipe says, and every sound and music file the catalogue
// names exists.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdlib>

#include <set>

#include <pugixml.hpp>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#include <stb_vorbis.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

namespace {

const std::string kGenerated = BW_GENERATED_DIR;

// Seconds of audio in an Ogg Vorbis file, decoding every packet; -1 when it is not one.
double decodedSeconds(const std::string& path) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    if (!v) return -1;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    std::vector<float> buffer(4096 * static_cast<size_t>(info.channels));
    long samples = 0;
    for (int n; (n = stb_vorbis_get_samples_float_interleaved(v, info.channels, buffer.data(),
                                                                static_cast<int>(buffer.size()))) > 0;)
        samples += n;
    stb_vorbis_close(v);
    return info.sample_rate ? static_cast<double>(samples) / info.sample_rate : -1;
}

// Seconds of an Ogg Vorbis file as its last page states them, without decoding.
double statedSeconds(const std::string& path) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    if (!v) return -1;
    const double seconds = stb_vorbis_stream_length_in_seconds(v);
    stb_vorbis_close(v);
    return seconds;
}

TEST(SoundRecipes, EachBecomesAnOggOfItsLength) {
    size_t recipes = 0;
    for (const auto& entry : fs::directory_iterator(std::string(BW_ASSETS_DIR) + "/sound")) {
        if (entry.path().extension() != ".txt") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        std::ifstream in(entry.path());
        double length = -1;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("length ", 0) == 0) length = std::strtod(line.c_str() + 7, nullptr);
        ASSERT_GT(length, 0) << "the recipe states its length";
        EXPECT_NEAR(decodedSeconds(kGenerated + "/audio/sound/" + name + ".ogg"), length, 0.001);
        ++recipes;
    }
    // The sounds a battle and its screens need: shots, hits, deaths, building, the wave
    // horn, the result, the button.
    EXPECT_GE(recipes, 15u);
}

TEST(SoundRecipes, TheCatalogueNamesOnlyFilesTheBuildMakes) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((std::string(BW_ASSETS_DIR) + "/ini/sounds.xml").c_str()));
    std::set<std::string> names;
    for (pugi::xml_node n : doc.document_element().children()) {
        const std::string name = n.attribute("name").value(), value = n.attribute("value").value();
        names.insert(name);
        SCOPED_TRACE(name);
        EXPECT_GT(statedSeconds(kGenerated + "/" + value), 0.0) << value;
    }
    for (const char* macro : {"music_map", "music_battle1", "music_battle2", "wave_start", "sound_button"})
        EXPECT_TRUE(names.count(macro)) << macro;
}

}  // namespace
