// The folder listing under the level loader: sorted by name whatever order
// the file system keeps, hidden files and folders left out, the suffix
// matched without regard to case.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/folder_listing.h"
#include "tests/support/scratch_folder.h"

namespace {

using Names = std::vector<std::string>;

TEST(FolderListing, SortsByNameAndKeepsOnlyVisibleFilesWithTheSuffix) {
    testsupport::ScratchFolder folder("listing");
    // Written out of order so that creation order cannot pass for sorting.
    for (const char* name :
         {"c.xml", "a.xml", "B.xml", "b.XML", ".hidden.xml", "notes.txt", "xml", "a.xml.bak"})
        folder.write(name, "<levels/>");
    std::filesystem::create_directory(folder.file("folder.xml"));

    // Byte order puts capitals first.
    EXPECT_EQ((Names{"B.xml", "a.xml", "b.XML", "c.xml"}),
              platform::listFolder(folder.path(), ".xml"));
    EXPECT_EQ((Names{"B.xml", "a.xml", "b.XML", "c.xml"}),
              platform::listFolder(folder.path() + "/", ".xml"));
}

TEST(FolderListing, MissingOrEmptyFolderGivesNothing) {
    testsupport::ScratchFolder folder("listing");
    EXPECT_TRUE(platform::listFolder(folder.path(), ".xml").empty());
    EXPECT_TRUE(platform::listFolder(folder.file("absent"), ".xml").empty());
    folder.write("file.xml", "");
    EXPECT_TRUE(platform::listFolder(folder.file("file.xml"), ".xml").empty())
        << "a file is not a folder";
}

}  // namespace
