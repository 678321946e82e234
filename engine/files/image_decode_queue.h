#pragma once
// Decodes a list of pictures ahead on worker threads while one consumer takes
// them in the list's order. Decoding makes no SDL call, so the workers may
// run while another thread owns SDL; the consumer turns each picture into a
// surface itself. The consumer decodes too: a picture no worker has started
// when it is wanted is decoded on the consumer's own thread, so that with no
// workers (one core) the list is decoded one after another as before.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/image_codec.h"

class ArchiveChain;

// Reads and decodes one picture of a queue's list, on a worker or on the
// consumer, so on any thread. It leaves the picture empty when it fails; it
// may also throw (out of memory), and the picture then fails the same way.
class PictureReader {
public:
    virtual ~PictureReader() = default;
    // scratch: a block of the calling thread's, kept for its next picture.
    virtual void read(const std::string& path, DecodedImage* image,
                      std::vector<unsigned char>* scratch) = 0;
};

class ImageDecodeQueue {
public:
    // Starts decoding the pictures at the paths (routed as loadImageFrom
    // routes them; the archive may be null). workers: threads beside the
    // consumer; negative: the default below. opaqueBytes: the layout of the
    // opaque pictures (DecodedImage::opaqueBytes).
    ImageDecodeQueue(ArchiveChain* archive, std::vector<std::string> paths, int workers = -1,
                     int opaqueBytes = 3);
    // The same with another reader of the pictures (not owned; it outlives
    // the queue).
    ImageDecodeQueue(PictureReader* reader, std::vector<std::string> paths, int workers = -1,
                     int opaqueBytes = 3);
    // Stops the workers; pictures not taken are dropped.
    ~ImageDecodeQueue();
    ImageDecodeQueue(const ImageDecodeQueue&) = delete;
    ImageDecodeQueue& operator=(const ImageDecodeQueue&) = delete;

    // The picture of path index, decoded (empty where loadImageFrom would
    // give null, or where reading it threw); waits for it when a worker is still at it. Each index
    // is taken once, in increasing order.
    DecodedImage take(size_t index);
    // Gives back a taken picture once it is no longer needed: its memory
    // serves a later picture (fresh memory is slow to fill on some
    // machines, and handing it back to the system stalls every thread).
    void recycle(DecodedImage&& image);

    size_t size() const { return jobs_.size(); }
    size_t workerCount() const { return workers_.size(); }

    // The decoding threads a queue makes when asked for the default: one
    // fewer than the cores this process may use.
    static int defaultWorkers();

private:
    enum class State { kWaiting, kDecoding, kDone, kTaken };
    struct Job {
        std::string path;
        State state = State::kWaiting;
        DecodedImage image;
    };

    // Makes the jobs and starts the workers.
    void start(std::vector<std::string> paths, int workers);
    void work();
    // Claims the next waiting picture for a worker; false when there is none
    // to claim (all claimed, or stopping). Waits while the workers are far
    // enough ahead of the consumer.
    bool claim(size_t* index);
    void decode(size_t index, std::vector<unsigned char>* scratch);

    std::unique_ptr<PictureReader> ownReader_;  // the archive's and the disk's
    PictureReader* reader_;
    int opaqueBytes_;
    std::vector<Job> jobs_;
    std::vector<std::thread> workers_;
    std::mutex lock_;
    std::condition_variable changed_;
    size_t nextJob_ = 0;                  // the next one a worker looks at
    size_t taken_ = 0;                    // pictures the consumer has taken
    size_t ahead_ = 0;                    // how far the workers may run ahead of the consumer
    std::vector<PixelBlock> spares_;      // memory given back
    std::vector<unsigned char> scratch_;  // the consumer's archive reads
    size_t spareBytes_ = 0;
    bool stopping_ = false;
};
