#pragma once
// The record of what one generator wrote into the archive's staging folder:
// the packer stores exactly the entries listed in the manifests.

#include <string>
#include <vector>

namespace art {

class Manifest {
public:
    // Writes STAGE/NAME.manifest when saved.
    Manifest(std::string stageFolder, std::string name);

    // The file to write for an archive entry such as "fonts\font.png"
    // (backslashes become folders), recorded in the manifest.
    std::string add(const std::string& entry);
    bool save() const;

private:
    std::string stage_, name_;
    std::vector<std::string> entries_;
};

}  // namespace art
