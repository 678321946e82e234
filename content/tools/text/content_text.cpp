// Text steps of the content build:
//   gbk IN OUT                 converts a UTF-8 file to GBK bytes
//   strings LIST STAGE         writes each "NAME=text" line of LIST as the
//                              archive entry NAME (GBK, ending in a zero byte)
//                              and STAGE/strings.manifest
//   join OUT MANIFEST...       joins manifests into the packer's list, refusing
//                              names that are equal ignoring the case of a-z
//                              (the archive reader capitalises them)

#include <iconv.h>

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

// UTF-8 to GBK; false (with the offending byte offset) for text GBK cannot hold.
bool toGBK(const std::string& utf8, std::string& gbk, size_t& badOffset) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == (iconv_t)-1)
        return false;
    gbk.assign(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* out = &gbk[0];
    size_t outLeft = gbk.size();
    bool ok = iconv(cd, &in, &inLeft, &out, &outLeft) != (size_t)-1;
    badOffset = utf8.size() - inLeft;
    gbk.resize(gbk.size() - outLeft);
    iconv_close(cd);
    return ok;
}

int convert(const std::string& in, const std::string& out) {
    std::string text, gbk;
    if (!readFile(in, text)) {
        std::fprintf(stderr, "content_text: cannot read %s\n", in.c_str());
        return 1;
    }
    // A byte-order mark would reach the XML reader as text before the root.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    size_t bad = 0;
    if (!toGBK(text, gbk, bad)) {
        std::fprintf(stderr, "content_text: %s: no GBK form for the text at byte %zu\n", in.c_str(),
                     bad);
        return 1;
    }
    if (!writeFile(out, gbk)) {
        std::fprintf(stderr, "content_text: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

int strings(const std::string& list, const std::string& stage) {
    std::ifstream in(list, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "content_text: cannot read %s\n", list.c_str());
        return 1;
    }
    std::string line, manifest;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "content_text: %s: expected NAME=text: %s\n", list.c_str(),
                         line.c_str());
            return 1;
        }
        std::string name = line.substr(0, eq), gbk;
        size_t bad = 0;
        if (!toGBK(line.substr(eq + 1), gbk, bad)) {
            std::fprintf(stderr, "content_text: %s: no GBK form for %s\n", list.c_str(),
                         name.c_str());
            return 1;
        }
        // The game reads the entry as a zero-terminated text.
        gbk.push_back('\0');
        if (!writeFile(stage + "/" + name, gbk))
            return 1;
        manifest += name + "\n";
    }
    return writeFile(stage + "/strings.manifest", manifest) ? 0 : 1;
}

int join(int count, char** manifests, const std::string& out) {
    std::set<std::string> seen;
    std::string joined;
    for (int i = 0; i < count; ++i) {
        std::string text;
        if (!readFile(manifests[i], text)) {
            std::fprintf(stderr, "content_text: cannot read %s\n", manifests[i]);
            return 1;
        }
        std::istringstream lines(text);
        std::string name;
        while (std::getline(lines, name)) {
            if (name.empty())
                continue;
            std::string key = name;
            for (char& c : key)
                if (c >= 'a' && c <= 'z')
                    c = char(c - 'a' + 'A');
            if (!seen.insert(key).second) {
                std::fprintf(stderr, "content_text: two archive entries named %s\n", name.c_str());
                return 1;
            }
            joined += name + "\n";
        }
    }
    return writeFile(out, joined) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "gbk" && argc == 4)
        return convert(argv[2], argv[3]);
    if (mode == "strings" && argc == 4)
        return strings(argv[2], argv[3]);
    if (mode == "join" && argc >= 3)
        return join(argc - 3, argv + 3, argv[2]);
    std::fprintf(stderr, "usage: %s gbk IN OUT | strings LIST STAGE | join OUT MANIFEST...\n",
                 argv[0]);
    return 2;
}
