// Where a new content may go: a FIFO, a socket or a device at the name, or at the end of a link
// there, is never replaced and the save says why; a link to a regular file of this user is
// written through where that is asked for (the link stays a link), replaced by a new file
// where it is not; a full disk leaves the old file whole. Device nodes are copies this test
// makes in its own directory (skipped where mknod is not allowed).

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/host/files.h"
#include "core/media/snapshot.h"
#include "support/machines.h"
#include "support/small_disk.h"
#include "support/test_support.h"

namespace k8 {
namespace {

namespace fs = std::filesystem;

// A character device like /dev/null, made here; false where this process may not make one.
bool makeDeviceCopy(const fs::path& at) {
    // Needs the right to make device nodes, so an unprivileged run gets false here and the tests
    // pass over the device rows instead of failing.
    return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// Binding a Unix socket to a path is what creates the socket entry there. The entry outlives the
// descriptor, so the socket can be closed at once and nothing has to listen on it.
bool makeSocket(const fs::path& at) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed array that must also hold the closing null, hence >= and not >: a path
    // exactly as long as the array would lose its last character. A temporary directory with too
    // long a name makes this row skipped.
    if (at.string().size() >= sizeof address.sun_path) {
        ::close(socket);
        return false;
    }
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", at.c_str());
    const bool made = ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return made;
}

class WriteTargets : public ::testing::Test {
protected:
    // Puts a thing that is no regular file at `at`; false when this one cannot be made here.
    using Maker = std::function<bool(const fs::path& at)>;
    struct Odd {
        const char* label;
        Maker make;
    };
    // Each maker reports failure by its result and asserts nothing, so a kind that this host
    // refuses drops out alone and the other kinds are still tested.
    std::vector<Odd> oddThings() const {
        return {
            {"a FIFO", [](const fs::path& at) { return ::mkfifo(at.c_str(), 0600) == 0; }},
            {"a socket", makeSocket},
            {"a device", makeDeviceCopy},
        };
    }
    test::TempDir dir_;
};

// Three kinds, each direct or behind a link, each under both link policies: up to 12 rounds.
// ReplaceLink is refused too, although replacing the link would leave the thing behind it
// untouched.
TEST_F(WriteTargets, NothingThatIsNoRegularFileIsEverATarget) {
    for (const Odd& odd : oddThings()) {
        for (const bool linked : {false, true}) {
            for (const LinkedTarget links :
                 {LinkedTarget::ReplaceLink, LinkedTarget::WriteThrough}) {
                SCOPED_TRACE(std::string(odd.label) + (linked ? " behind a link" : "") +
                             (links == LinkedTarget::WriteThrough ? ", written through" : ""));
                // Clears the last round's entries first: mkfifo, bind and mknod all fail on a name
                // that exists, and the round would then pass as skipped. Removing "name" takes
                // away the link itself, not what it points to.
                fs::remove_all(dir_ / "odd");
                fs::remove(dir_ / "name");
                const fs::path thing = linked ? dir_ / "odd" : dir_ / "name";
                if (!odd.make(thing)) {
                    GTEST_LOG_(INFO) << "skipped: cannot make " << odd.label << " here";
                    continue;
                }
                if (linked) {
                    fs::create_symlink(thing, dir_ / "name");
                }
                // Taken before the calls under test, for the name and for the thing. Without a
                // link both are the same path; with one, a change to either the link or its target
                // shows up as another inode or mode.
                const struct stat before = test::entryOf(dir_ / "name");
                const struct stat thingBefore = test::entryOf(thing);
                std::error_code error;
                EXPECT_FALSE(replacementTarget(dir_ / "name", links, error));
                EXPECT_EQ(error, make_error_code(FileError::NotRegularFile)) << error.message();
                const std::vector<uint8_t> bytes(100, 7);
                EXPECT_FALSE(replaceWholeFile(dir_ / "name", bytes, links, error));
                // True means refused here, the opposite sense to the two calls above.
                EXPECT_TRUE(checkReplaceable(dir_ / "name", links));
                const struct stat after = test::entryOf(dir_ / "name");
                EXPECT_EQ(after.st_ino, before.st_ino) << "the entry is as it was";
                EXPECT_EQ(after.st_mode, before.st_mode);
                EXPECT_EQ(test::entryOf(thing).st_ino, thingBefore.st_ino);
                EXPECT_EQ(test::entryOf(thing).st_mode, thingBefore.st_mode);
            }
        }
    }
    std::error_code error;
    fs::create_directory(dir_ / "folder");
    // A directory is refused with the system's own error, not with NotRegularFile.
    EXPECT_FALSE(replacementTarget(dir_ / "folder", LinkedTarget::WriteThrough, error));
    EXPECT_EQ(error, std::errc::is_a_directory);
}

TEST_F(WriteTargets, ALinkIsWrittenThroughOrReplacedAsAsked) {
    // In a subdirectory, so the link and its file have different parent directories.
    const fs::path target = dir_ / "dotfiles" / "real.conf";
    fs::create_directory(dir_ / "dotfiles");
    test::writeFile(target, {1, 2, 3});
    ::chmod(target.c_str(), 0640);
    const std::vector<uint8_t> fresh = {9, 8, 7, 6};

    fs::create_symlink(target, dir_ / "linked.conf");
    std::error_code error;
    ASSERT_TRUE(replaceWholeFile(dir_ / "linked.conf", fresh, LinkedTarget::WriteThrough, error))
        << error.message();
    EXPECT_TRUE(fs::is_symlink(dir_ / "linked.conf")) << "the link stays a link";
    EXPECT_EQ(test::readFile(target), fresh);
    EXPECT_EQ(test::entryOf(target).st_mode & 07777, 0640u) << "the file keeps its mode";

    const std::vector<uint8_t> other = {5, 5};
    // Relies on the link left in place by the step above. The target must still hold `fresh`
    // afterwards, which shows that `other` did not pass through the link.
    ASSERT_TRUE(replaceWholeFile(dir_ / "linked.conf", other, LinkedTarget::ReplaceLink, error));
    EXPECT_FALSE(fs::is_symlink(dir_ / "linked.conf")) << "replaced by a new file";
    EXPECT_EQ(test::readFile(dir_ / "linked.conf"), other);
    EXPECT_EQ(test::readFile(target), fresh) << "the link's file is left alone";

    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling.conf");
    EXPECT_FALSE(
        replaceWholeFile(dir_ / "dangling.conf", fresh, LinkedTarget::WriteThrough, error));
    EXPECT_EQ(error, make_error_code(FileError::LinkToNothing));
    EXPECT_FALSE(fs::exists(dir_ / "nowhere")) << "no file is made where a link points";
}

TEST_F(WriteTargets, ASnapshotIsNotSavedOverAFifoASocketOrADeviceNorThroughALinkToOne) {
    auto m = test::ramMachine();
    m->directory = dir_.str();
    for (const Odd& odd : oddThings()) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(odd.label) + (linked ? " behind a link" : ""));
            fs::remove_all(dir_ / "odd");
            fs::remove(dir_ / "game.tvs");
            const fs::path thing = linked ? dir_ / "odd" : dir_ / "game.tvs";
            if (!odd.make(thing)) {
                continue;
            }
            if (linked) {
                fs::create_symlink(thing, dir_ / "game.tvs");
            }
            const struct stat before = test::entryOf(dir_ / "game.tvs");
            saveSnapshot(*m, "game");
            // Exactly one notice per refused save; the queue is emptied at the end of each round
            // so that the count starts again from zero.
            ASSERT_EQ(m->notices.queue.size(), 1u);
            EXPECT_EQ(m->notices.queue[0].text,
                      "Cannot write \"game.tvs\": not a regular file. The old file is kept.");
            m->notices.queue.clear();
            const struct stat after = test::entryOf(dir_ / "game.tvs");
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
    }
}

TEST_F(WriteTargets, AFullDiskLeavesTheOldFileWhole) {
    test::SmallDisk disk("64k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "skipped: no tmpfs can be mounted here (needs root)";
    }
    const fs::path file = disk.dir() / "settings.conf";
    const std::vector<uint8_t> old(3000, 0x41);
    test::writeFile(file, old);
    // The order matters: the old file is written while there is still room, and only then is the
    // rest of the disk used up.
    disk.fillUp("filler");
    for (const LinkedTarget links : {LinkedTarget::ReplaceLink, LinkedTarget::WriteThrough}) {
        std::error_code error;
        // The new content is far longer than the old 3000 bytes, and both policies must fail
        // without having touched them.
        EXPECT_FALSE(replaceWholeFile(file, std::vector<uint8_t>(20000, 0x42), links, error));
        EXPECT_EQ(error, std::errc::no_space_on_device) << error.message();
        EXPECT_EQ(test::readFile(file), old);
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(disk.dir().path())) {
        ++entries;
    }
    // The two are settings.conf and the filler; a third would be a leftover of one of the failed
    // writes.
    EXPECT_EQ(entries, 2u) << "no temporary file is left behind";
}

}  // namespace
}  // namespace k8
