// Damaged pictures: a header that claims too many pixels is refused before anything is
// allocated, and a body that ends early decodes to nothing, each with one line naming it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/ImageWriter.h"
#include "engine/Log.h"
#include "render_test_support.h"

using namespace bw;
using namespace bw::testing;

namespace {

namespace fs = std::filesystem;

class DamagedImageTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        _dir = fs::temp_directory_path() / ("bw_images_" + std::to_string(::getpid()));
        fs::create_directories(_dir);
        // A 16 × 8 picture of noise, so that its compressed body is long enough to cut.
        std::vector<uint8_t> rgba(16 * 8 * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7919 % 251);
        ASSERT_TRUE(writePng(path("good.png"), 16, 8, rgba));
        std::ifstream in(path("good.png"), std::ios::binary);
        good.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void TearDown() override {
        fs::remove_all(_dir);
        RenderTest::TearDown();
    }
    std::string path(const std::string& name) const { return (_dir / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    // The header's width and height (big-endian, right after the "IHDR" tag), with the
    // header's checksum made to match, so that only the size is wrong.
    static std::string withSize(std::string png, uint32_t w, uint32_t h) {
        auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) png[at + static_cast<size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
        };
        put(16, w);
        put(20, h);
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = 12; i < 29; ++i) {
            crc ^= static_cast<unsigned char>(png[i]);
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        put(29, ~crc);
        return png;
    }

    std::string good;

private:
    fs::path _dir;
};

TEST_F(DamagedImageTest, HeadersClaimingTooManyPixelsAreRefused) {
    struct Case {
        const char* name;
        uint32_t w, h;
        const char* why;  // nullptr: loads
    };
    const Case cases[] = {
        {"wide.png", 100000, 8, "(larger than"},
        {"tall.png", 16, kMaxImageSide + 1, "(larger than"},
        {"huge.png", 0x7FFFFFFF, 0x7FFFFFFF, "(not a PNG"},  // beyond what the format allows
        {"largest.png", kMaxImageSide, 1, nullptr},         // the limit itself is still a picture
    };
    for (const auto& c : cases) {
        std::string file = write(c.name, withSize(good, c.w, c.h));
        LogCapture log;
        auto t = TextureCache::instance().addImage(file);
        EXPECT_EQ(static_cast<bool>(t), c.why == nullptr) << c.name;
        if (!c.why) continue;
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_TRUE(log.contains("[" + file + "] " + c.why)) << log.lines()[0];
    }
}

TEST_F(DamagedImageTest, ABodyThatEndsEarlyDecodesToNothingWithOneLine) {
    for (size_t keep : {good.size() - 20, size_t{60}}) {
        TextureCache::instance().removeAllTextures();
        std::string file = write("cut" + std::to_string(keep) + ".png", good.substr(0, keep));
        auto t = TextureCache::instance().addImage(file);
        ASSERT_TRUE(t) << keep;  // the header alone is whole
        EXPECT_EQ(t->getPixelsWide(), 16);
        LogCapture log;
        EXPECT_TRUE(t->pixels().empty()) << keep;
        EXPECT_EQ(log.count("cannot decode texture [" + file + "]"), 1u) << keep;
    }
    auto whole = TextureCache::instance().addImage(path("good.png"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->pixels().size(), 16u * 8u * 4u);
}

TEST_F(DamagedImageTest, JpegPicturesDecodeWholeOrNotAtAll) {
    std::vector<uint8_t> rgb(40 * 30 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7919 % 251);
    ASSERT_TRUE(writeJpg(path("map.jpg"), 40, 30, rgb));
    auto map = TextureCache::instance().addImage(path("map.jpg"));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getPixelsWide(), 40);
    ASSERT_EQ(map->pixels().size(), 40u * 30u * 4u);
    EXPECT_EQ(map->pixels()[3], 255);

    std::ifstream in(path("map.jpg"), std::ios::binary);
    std::string jpg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string cut = write("cut.jpg", jpg.substr(0, jpg.size() / 2));
    auto t = TextureCache::instance().addImage(cut);
    ASSERT_TRUE(t);  // the header is whole
    LogCapture log;
    EXPECT_TRUE(t->pixels().empty());
    EXPECT_EQ(log.count("cannot decode texture [" + cut + "]"), 1u);

    // A Huffman table with more codes than symbols (once an out-of-bounds write).
    log.clear();
    EXPECT_FALSE(TextureCache::instance().addImage("bad_huffman.jpg"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("[bad_huffman.jpg] (not a PNG or JPEG picture)")) << log.lines()[0];
}

TEST_F(DamagedImageTest, PictureWritersRefuseSizesNoReaderAccepts) {
    std::vector<uint8_t> row(static_cast<size_t>(kMaxImageSide + 1) * 4);
    EXPECT_FALSE(writePng(path("w.png"), kMaxImageSide + 1, 1, row));
    EXPECT_FALSE(writeJpg(path("w.jpg"), kMaxImageSide + 1, 1, row));
    EXPECT_FALSE(fs::exists(path("w.png")));
}

}  // namespace
