#include "engine/files/image_decode_queue.h"

#include "engine/files/file_access.h"
#include "platform/thread.h"

#include <cstddef>
#include <exception>
#include <system_error>
#include <utility>

namespace {

constexpr size_t kSpareBytes = 96u << 20;

// The pictures as loadImageFrom routes them: the archive, then the disk.
class ArchiveAndDiskReader final : public PictureReader {
public:
    explicit ArchiveAndDiskReader(ArchiveChain* archive) : archive_(archive) {}
    void read(const std::string& path, DecodedImage* image,
              std::vector<unsigned char>* scratch) override {
        readImagePixels(archive_, path.c_str(), image, scratch);
    }

private:
    ArchiveChain* archive_;
};

}  // namespace

int ImageDecodeQueue::defaultWorkers() {
    // The caller is one of the decoders: on one core (or bound to one) it
    // decodes alone, as the loader always did.
    return platform::usableCores() - 1;
}

ImageDecodeQueue::ImageDecodeQueue(ArchiveChain* archive, std::vector<std::string> paths,
                                   int workers, int opaqueBytes)
    : ownReader_(new ArchiveAndDiskReader(archive)),
      reader_(ownReader_.get()),
      opaqueBytes_(opaqueBytes) {
    start(std::move(paths), workers);
}

ImageDecodeQueue::ImageDecodeQueue(PictureReader* reader, std::vector<std::string> paths,
                                   int workers, int opaqueBytes)
    : reader_(reader), opaqueBytes_(opaqueBytes) {
    start(std::move(paths), workers);
}

void ImageDecodeQueue::start(std::vector<std::string> paths, int workers) {
    jobs_.resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        jobs_[i].path = std::move(paths[i]);
    if (workers < 0)
        workers = defaultWorkers();
    if (static_cast<size_t>(workers) > jobs_.size())
        workers = static_cast<int>(jobs_.size());
    // Far enough ahead that the workers go on while the consumer is busy
    // with a few large pictures, near enough that the pictures waiting stay
    // a part of what the list holds.
    ahead_ = 8 * (static_cast<size_t>(workers) + 1);
    for (int i = 0; i < workers; ++i) {
        try {
            workers_.emplace_back(&ImageDecodeQueue::work, this);
        } catch (const std::system_error&) {
            // Fewer threads: the consumer decodes whatever is left itself.
            break;
        }
    }
}

ImageDecodeQueue::~ImageDecodeQueue() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

void ImageDecodeQueue::work() {
    // Each worker reads the archive into one block of its own.
    std::vector<unsigned char> scratch;
    size_t index = 0;
    while (claim(&index))
        decode(index, &scratch);
}

bool ImageDecodeQueue::claim(size_t* index) {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] {
            return stopping_ || nextJob_ >= jobs_.size() || nextJob_ < taken_ + ahead_;
        });
        if (stopping_ || nextJob_ >= jobs_.size())
            return false;
        const size_t next = nextJob_++;
        // The consumer may have got there first.
        if (jobs_[next].state != State::kWaiting)
            continue;
        jobs_[next].state = State::kDecoding;
        *index = next;
        return true;
    }
}

void ImageDecodeQueue::decode(size_t index, std::vector<unsigned char>* scratch) {
    // The path does not change once the queue is made; the picture is
    // handed over under the lock, in the largest block given back.
    DecodedImage image;
    {
        std::lock_guard<std::mutex> hold(lock_);
        size_t largest = spares_.size();
        for (size_t i = 0; i < spares_.size(); ++i)
            if (largest == spares_.size() || spares_[i].capacity() > spares_[largest].capacity())
                largest = i;
        if (largest < spares_.size()) {
            spareBytes_ -= spares_[largest].capacity();
            image.pixels.swap(spares_[largest]);
            spares_.erase(spares_.begin() + static_cast<std::ptrdiff_t>(largest));
        }
    }
    image.opaqueBytes = opaqueBytes_;
    try {
        reader_->read(jobs_[index].path, &image, scratch);
    } catch (const std::exception&) {
        // Out of memory, or any other failure of this one picture: it comes
        // back to the consumer as a picture that failed (not out of this
        // thread, which would end the program), and its memory goes back.
        image = DecodedImage();
        std::vector<unsigned char>().swap(*scratch);
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        jobs_[index].image = std::move(image);
        jobs_[index].state = State::kDone;
    }
    changed_.notify_all();
}

DecodedImage ImageDecodeQueue::take(size_t index) {
    if (index >= jobs_.size())
        return DecodedImage();
    std::unique_lock<std::mutex> hold(lock_);
    Job& job = jobs_[index];
    if (job.state == State::kWaiting) {
        // No worker has started it: decoding it here is no slower than
        // waiting for one.
        job.state = State::kDecoding;
        hold.unlock();
        decode(index, &scratch_);
        hold.lock();
    }
    changed_.wait(hold, [&job] { return job.state != State::kDecoding; });
    DecodedImage image = std::move(job.image);
    job.image = DecodedImage();
    job.state = State::kTaken;
    if (index + 1 > taken_)
        taken_ = index + 1;
    hold.unlock();
    changed_.notify_all();
    return image;
}

void ImageDecodeQueue::recycle(DecodedImage&& image) {
    PixelBlock pixels;
    pixels.swap(image.pixels);
    image.reset();
    std::lock_guard<std::mutex> hold(lock_);
    // Enough for the pictures in flight, not the whole list.
    if (pixels.capacity() == 0 || spareBytes_ + pixels.capacity() > kSpareBytes)
        return;
    spareBytes_ += pixels.capacity();
    spares_.push_back(std::move(pixels));
}
