#pragma once
// Running the real program from a test: a copy of the build's data folder to
// start it in, and the program's run with what it wrote and how it ended.

#include "tests/support/scratch_folder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace startuptest {

struct Outcome {
    int status = -1;  // exit status; -1 when it did not end by itself in time
    std::string out;
    std::string err;
};

// Runs program in folder with the environment changed by assignments
// ("NAME=value" sets, "NAME" alone unsets) and, when addressLimit is not 0,
// its address space limited to that many bytes; gives what it wrote and its
// end.
inline Outcome runProgram(const std::string& program, const std::string& folder,
                          const std::vector<std::string>& assignments,
                          unsigned long long addressLimit = 0) {
    Outcome outcome;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return outcome;
    const pid_t child = fork();
    if (child == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        for (const std::string& a : assignments) {
            const size_t equals = a.find('=');
            if (equals == std::string::npos)
                unsetenv(a.c_str());
            else
                setenv(a.substr(0, equals).c_str(), a.c_str() + equals + 1, 1);
        }
        if (addressLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(addressLimit),
                               static_cast<rlim_t>(addressLimit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        if (chdir(folder.c_str()) == 0)
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    pollfd ends[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* texts[2] = {&outcome.out, &outcome.err};
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (poll(ends, 2, 200) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || !(ends[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<size_t>(got));
            } else {
                close(ends[i].fd);
                ends[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& end : ends)
        if (end.fd >= 0)
            close(end.fd);
    int status = 0;
    if (open > 0)
        kill(child, SIGKILL);
    waitpid(child, &status, 0);
    if (open == 0 && WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    return outcome;
}

// The bytes of the build's resource archive.
inline std::string builtArchive() {
    const std::filesystem::path archive =
        std::filesystem::path(QUORVEL_BINARY_DIR) / "data" / "Quorvel.bin";
    std::ifstream in(archive, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 32-bit word of the archive, least significant byte first.
inline uint32_t archiveWord(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// One entry of the archive's directory: its name and where its bytes lie.
struct ArchiveEntry {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// The archive's directory, in its order: after a 12-byte header (the count
// in its last word), each name's length in a byte, the name, its offset and
// its size.
inline std::vector<ArchiveEntry> archiveEntries(const std::string& bytes) {
    std::vector<ArchiveEntry> entries;
    const int32_t count = static_cast<int32_t>(archiveWord(bytes, 8));
    size_t at = 12;
    for (int32_t i = 0; i < count; ++i) {
        ArchiveEntry entry;
        const size_t length = static_cast<unsigned char>(bytes[at]);
        entry.name = bytes.substr(at + 1, length);
        at += 1 + length;
        entry.offset = archiveWord(bytes, at);
        entry.size = archiveWord(bytes, at + 4);
        at += 8;
        entries.push_back(entry);
    }
    return entries;
}

// A copy of the build's data folder (links to its files) in the scratch
// folder, with its file at `replaced` (a path inside the folder) written with
// the given bytes instead, or left out when bytes is null; gives the copy's
// path.
inline std::string dataCopy(const testsupport::ScratchFolder& scratch, const std::string& replaced,
                            const std::string* bytes) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(QUORVEL_BINARY_DIR) / "data";
    const fs::path copy = scratch.file("data-copy");
    fs::create_directories(copy);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        const fs::path relative = fs::relative(entry.path(), source);
        if (entry.is_directory())
            fs::create_directories(copy / relative);
        else if (relative != replaced)
            fs::create_symlink(entry.path(), copy / relative);
    }
    if (bytes)
        scratch.write("data-copy/" + replaced, *bytes);
    return copy.string();
}

// Every file under the folder with its bytes.
inline std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    for (const std::string& relative : testsupport::listTree(folder)) {
        const std::filesystem::path file = folder / relative;
        if (!std::filesystem::is_regular_file(file))
            continue;
        std::ifstream in(file, std::ios::binary);
        contents[relative] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return contents;
}

// Starts the real program on a copy of the build's data folder whose file at
// `damaged` (a path inside the folder) holds `bytes`, for a player with
// progress saved well into both modes, and expects it to refuse: status 1,
// nothing on stdout, one line on stderr holding each of `says`, and the
// settings store left as it was. Safe to call from several threads at once.
inline void expectRefusedStartUp(const std::string& damaged, const std::string& bytes,
                                 const std::vector<std::string>& says) {
    namespace fs = std::filesystem;
    testsupport::ScratchFolder scratch("refused-start");
    fs::create_directories(scratch.file("runtime"));
    fs::permissions(scratch.file("runtime"), fs::perms::owner_all);
    const std::string store = "settings/Software/Dorrowby/Quorvel/";
    scratch.write(store + "highestLevelNormal", "100");
    scratch.write(store + "highestLevelBreakout", "97");
    scratch.write(store + "beatAceNormal", "0|1|1|0|1");
    const std::map<std::string, std::string> saved = folderContents(scratch.file("settings"));
    const std::string data = dataCopy(scratch, damaged, &bytes);
    const Outcome outcome = runProgram(QUORVEL_PROGRAM, data,
                                       {"QUORVEL_RUNTIME_DIR=" + scratch.file("runtime"),
                                        "QUORVEL_SETTINGS_DIR=" + scratch.file("settings"),
                                        "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(outcome.err.empty());
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    for (const std::string& text : says)
        EXPECT_NE(outcome.err.find(text), std::string::npos)
            << "without " << text << ": " << outcome.err;
    EXPECT_EQ(folderContents(scratch.file("settings")), saved);
}

}  // namespace startuptest
