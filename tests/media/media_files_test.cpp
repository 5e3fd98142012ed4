// Media file names from the user, the panel's file list, and replacing a file whole.

#include <gtest/gtest.h>

#include "core/media/media_files.h"
#include "media_test_support.h"

namespace k8 {
namespace {

// These tests cover the file layer below the media loaders: which names a user may give, which
// files the panel lists, and how files are read and replaced. A name passes isPlainFileName before
// mediaPath joins it to the machine's directory; a refused one gives no path and an error box.
// Replacing and reading work on real files in a temporary directory, where the tests also look for
// side effects such as leftover temporary files and open descriptors.
TEST(MediaNames, OnlyPlainNamesInTheDirectoryAreAccepted) {
    struct Case {
        // A std::string and not a C string, because one case contains a NUL. With its length of 12
        // given, the whole name is tested; without it the name would end at "nul" and count as
        // plain.
        std::string name;
        bool plain;
    };
    // Two dots in a row are refused anywhere, even inside "name..tvs", while a single "." and the
    // empty name pass. Both slash and backslash are refused.
    const Case cases[] = {
        {"game.cas", true},      {"", true},
        {".cas", true},          {"ALAP.TVS", true},
        {"two words.tvs", true}, {".hidden.tvs", true},
        {"..", false},           {".", true},
        {"../game.cas", false},  {"sub/game.cas", false},
        {"/etc/passwd", false},  {"a\\b.cas", false},
        {"name..tvs", false},    {std::string("nul\0byte.cas", 12), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPlainFileName(c.name), c.plain) << "\"" << c.name << "\"";
    }
}

TEST(MediaNames, ARefusedNameIsAnErrorBoxThatNamesIt) {
    auto m = makeMachine();
    EXPECT_FALSE(mediaPath(*m, "../x.tvs").has_value());
    ASSERT_EQ(m->notices.queue.size(), 1u);
    EXPECT_EQ(m->notices.queue[0].kind, NoticeKind::ErrorBox);
    EXPECT_EQ(m->notices.queue[0].title, "Error");
    EXPECT_NE(m->notices.queue[0].text.find("../x.tvs"), std::string::npos);

    m->directory = "/some/where";
    EXPECT_EQ(mediaPath(*m, "x.tvs"), std::filesystem::path("/some/where/x.tvs"));
}

TEST(MediaList, ListsMatchingFilesSortedWithoutCase) {
    test::TempDir dir;
    for (const char* name :
         {"b.cas", "A.CAS", "c.tvs", "ALAP.TVS", "alap.tvs", "x.cas.bak", ".h.cas", "game.crt"}) {
        test::writeFile(dir / name, {1});
    }
    // The directory matches "*.cas" by name but must not be listed, as only files count.
    std::filesystem::create_directory(dir / "folder.cas");
    // The dot sorts before letters, so ".h.cas" comes first. "x.cas.bak" is left out because the
    // pattern must match the whole name.
    EXPECT_EQ(listMediaFiles(dir.str(), "*.cas"),
              (std::vector<std::string>{".h.cas", "A.CAS", "b.cas"}));
    // The first two names are equal without case, so a further rule must order them: the
    // upper-case one comes first.
    EXPECT_EQ(listMediaFiles(dir.str(), "*.tvs"),
              (std::vector<std::string>{"ALAP.TVS", "alap.tvs", "c.tvs"}));
    EXPECT_EQ(listMediaFiles(dir.str(), "*.crt"), (std::vector<std::string>{"game.crt"}));
    EXPECT_EQ(listMediaFiles(dir.str(), "?.tvs"), (std::vector<std::string>{"c.tvs"}));
    // A directory that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(listMediaFiles((dir / "missing").string(), "*.cas").empty());
}

TEST(ReplaceFile, WritesTheWholeNewContentAndKeepsThePermissions) {
    test::TempDir dir;
    auto m = makeMachine();
    m->directory = dir.str();
    // The old content is longer than the new (5000 bytes against 3), so any remainder of it would
    // show in the comparison.
    test::writeFile(dir / "game.tvs", std::vector<uint8_t>(5000, 0x11));
    std::filesystem::permissions(dir / "game.tvs", std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write |
                                                       std::filesystem::perms::group_read);
    // A file that happens to carry the first temporary name is not touched.
    test::writeFile(dir / ".kestrel8-save-0.tmp", {9, 9});
    const std::vector<uint8_t> content = {1, 2, 3};
    ASSERT_TRUE(replaceFile(*m, "game.tvs", content));
    EXPECT_EQ(test::readFile(dir / "game.tvs"), content);
    EXPECT_EQ(std::filesystem::status(dir / "game.tvs").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_EQ(test::readFile(dir / ".kestrel8-save-0.tmp"), (std::vector<uint8_t>{9, 9}));
    // The complete listing shows that the replacement leaves no temporary file of its own behind.
    EXPECT_EQ(test::filesIn(dir.path()),
              (std::vector<std::string>{".kestrel8-save-0.tmp", "game.tvs"}));
    EXPECT_TRUE(m->notices.queue.empty());
}

// Linux only, through /proc. The iterator's own descriptor is counted too, but equally in both
// calls, so before and after can still be compared.
std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Every load reads its file through readFileBytes: a descriptor left open by each read ran the
// process out of descriptors after about a thousand loads, and every later load and save failed.
TEST(ReadFileBytes, ReadsARegularFileAndLeavesNoDescriptorOpen) {
    test::TempDir dir;
    test::writeFile(dir / "game.cas", {1, 2, 3, 4, 5});
    std::filesystem::create_directory(dir / "folder.cas");
    const std::size_t before = openDescriptors();
    for (int k = 0; k < 50; ++k) {
        // The limit of 3 cuts only the bytes returned; length still reports the full 5, so a
        // caller can tell that the file was longer.
        const FileBytes read = readFileBytes(dir / "game.cas", 3);
        ASSERT_TRUE(read.readable);
        EXPECT_EQ(read.length, 5u);
        EXPECT_EQ(read.bytes, (std::vector<uint8_t>{1, 2, 3}));
        // The failing reads are inside the loop too, so a descriptor lost on an error path would
        // also raise the final count.
        EXPECT_FALSE(readFileBytes(dir / "folder.cas", 3).readable);
        const FileBytes missing = readFileBytes(dir / "missing.cas", 3);
        EXPECT_FALSE(missing.readable);
        EXPECT_EQ(missing.error, std::errc::no_such_file_or_directory);
    }
    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
}  // namespace k8
