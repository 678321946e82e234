// A picture whose reading fails on a decoding thread, out of memory included,
// comes back to the consumer as a failed picture in its place in the list:
// the other pictures are unharmed and the program does not end.

#include "engine/files/image_decode_queue.h"

#include "engine/files/file_access.h"
#include "tests/support/files_support.h"

#include <gtest/gtest.h>

#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every path is an 8 by 4 picture, but for those that throw.
class ThrowingReader final : public PictureReader {
public:
    explicit ThrowingReader(std::set<std::string> throwing) : throwing_(std::move(throwing)) {}
    void read(const std::string& path, DecodedImage* image,
              std::vector<unsigned char>* scratch) override {
        // Memory taken before the failure, as a read that runs out would.
        scratch->assign(4096, 1);
        if (throwing_.count(path)) {
            if (path[0] == 'm')
                throw std::bad_alloc();
            throw std::length_error("picture too long");
        }
        decodeImagePixels(reinterpret_cast<const unsigned char*>(png_.data()), png_.size(), image);
    }

private:
    std::set<std::string> throwing_;
    const std::string png_ = files_test::solidPng(8, 4, 10, 20, 30);
};

TEST(ImageDecodeQueue, AReaderThatThrowsGivesAFailedPictureInItsPlace) {
    std::vector<std::string> paths;
    std::set<std::string> throwing;
    for (int i = 0; i < 40; ++i) {
        // Out of memory ("m") and another failure ("x") here and there, the
        // first and last pictures among them.
        const bool fails = i % 3 == 0 || i == 39;
        paths.push_back((fails ? (i % 2 ? "x" : "m") : "p") + std::to_string(i));
        if (fails)
            throwing.insert(paths.back());
    }
    for (int workers : {0, 1, 3}) {
        SCOPED_TRACE(workers);
        ThrowingReader reader(throwing);
        ImageDecodeQueue queue(&reader, paths, workers);
        for (size_t i = 0; i < paths.size(); ++i) {
            DecodedImage image = queue.take(i);
            if (throwing.count(paths[i])) {
                EXPECT_TRUE(image.empty()) << paths[i];
            } else {
                ASSERT_FALSE(image.empty()) << paths[i];
                EXPECT_EQ(image.width, 8);
                EXPECT_EQ(image.height, 4);
            }
            queue.recycle(std::move(image));
        }
    }
}

}  // namespace
