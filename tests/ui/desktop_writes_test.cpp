// What the desktop program writes, against odd targets and a full disk: the settings file (a
// FIFO there is never opened, a device behind a link never replaced, a link to the user's own
// file written through, a full disk leaving the old file whole, every value read bounded), the
// F12 screenshot on a full disk, and a session recording that cannot be written where it was
// named. Full disks are small tmpfs mounts (skipped where none can be mounted); the device is a
// copy made by the test.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "core/host/notices.h"
#include "core/session/recording.h"
#include "support/small_disk.h"
#include "ui/desktop_settings.h"
#include "ui/main_window.h"
#include "ui/session_actions.h"
#include "ui/settings_file.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

namespace fs = std::filesystem;

// The settings folder of each test: XDG_CONFIG_HOME points at `config`.
class DesktopWrites : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The base fixture is set up first; a test may call useConfig() again to move its settings
        // elsewhere, and TearDown still restores the value from before the test.
        useConfig(config_.path().toStdString());
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", saved_);
        UiTest::TearDown();
    }
    void useConfig(const fs::path& folder) {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.string()));
        // The program's folder is made in advance, so that a test can put a FIFO, a link or a
        // prepared file at file_ before the program first writes there.
        fs::create_directories(folder / "kestrel8");
        file_ = folder / "kestrel8" / (std::string(programName()) + ".conf");
    }
    // Scale, volume and recent files all differ from the defaults, so reading back a volume of 40
    // proves that the file was read.
    static DesktopSettings someSettings() {
        DesktopSettings settings;
        settings.scale = 2;
        settings.volume = 40;
        settings.recentFiles = {"/games/a.cas"};
        return settings;
    }
    QTemporaryDir config_;
    // Taken while the fixture is constructed, before SetUp points the variable at the test's
    // folder.
    QByteArray saved_ = qgetenv("XDG_CONFIG_HOME");
    fs::path file_;
};

// Opening a FIFO normally blocks until its other end is opened as well, so a program that opened
// this one could hang at its start or its end. The kind of the entry therefore has to be found out
// without opening it.
TEST_F(DesktopWrites, ASettingsFileThatIsAFifoIsNeitherOpenedNorReplaced) {
    const WatchedFifo fifo(file_);
    QString problem;
    // A file that is refused gives the default settings, and the reason comes back through the
    // pointer.
    const DesktopSettings read = readDesktopSettings(&problem);
    EXPECT_EQ(read.scale, 1);
    EXPECT_EQ(problem, "not a regular file");
    // writeDesktopSettings() returns an error text, and an empty one means success.
    EXPECT_FALSE(writeDesktopSettings(someSettings()).isEmpty());
    // Leaves time for an open to be noticed before the FIFO is asked about it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(fifo.opened()) << "the FIFO was opened";
    EXPECT_TRUE(S_ISFIFO(k8::test::entryOf(file_).st_mode)) << "the FIFO is still there";
}

TEST_F(DesktopWrites, ASettingsLinkToADeviceIsRefusedAndTheDeviceKept) {
    const fs::path device = dir() / "null-copy";
    // The test makes its own node with the numbers Linux gives /dev/null, so a failure here would
    // replace only this copy and not the system's device.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "skipped: no device node can be made here (needs root)";
    }
    fs::create_symlink(device, file_);
    const struct stat before = k8::test::entryOf(device);
    EXPECT_EQ(writeDesktopSettings(someSettings()), "not a regular file");
    const struct stat after = k8::test::entryOf(device);
    // Saving by renaming a new file over the target would leave another inode in its place; the
    // same inode that is still a character device rules that out.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(S_ISCHR(after.st_mode)) << "the device node is not replaced";
    EXPECT_TRUE(fs::is_symlink(file_));
}

TEST_F(DesktopWrites, ASettingsLinkToAFileOfTheUserIsWrittenThrough) {
    const fs::path dotfiles = dir() / "dotfiles";
    fs::create_directory(dotfiles);
    // The target starts empty, so a size above 0 afterwards shows that the settings went through
    // the link into the user's file.
    k8::test::writeFile(dotfiles / "kestrel8.conf", {});
    fs::create_symlink(dotfiles / "kestrel8.conf", file_);
    ASSERT_EQ(writeDesktopSettings(someSettings()), "");
    EXPECT_TRUE(fs::is_symlink(file_)) << "the link stays a link";
    EXPECT_GT(fs::file_size(dotfiles / "kestrel8.conf"), 0u);
    EXPECT_EQ(readDesktopSettings().volume, 40);
}

TEST_F(DesktopWrites, SettingsOnAFullDiskKeepTheOldFileAndSaySo) {
    k8::test::SmallDisk disk("64k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "skipped: no tmpfs can be mounted here (needs root)";
    }
    // The settings move to the small disk before anything is written. The first save happens while
    // there is still room and makes the old file that the failed save must leave alone.
    useConfig(disk.dir().path());
    ASSERT_EQ(writeDesktopSettings(someSettings()), "");
    const std::vector<uint8_t> old = k8::test::readFile(file_);
    disk.fillUp("filler");
    DesktopSettings changed = someSettings();
    changed.volume = 75;
    EXPECT_EQ(writeDesktopSettings(changed), "No space left on device");
    // The contents are compared byte for byte: a save that emptied the file before writing would
    // fail here, even though it reported the full disk correctly.
    EXPECT_EQ(k8::test::readFile(file_), old) << "the old settings are whole";
    EXPECT_EQ(readDesktopSettings().volume, 40);
}

TEST_F(DesktopWrites, EveryValueReadFromTheSettingsIsBounded) {
    {
        // The file is opened by its path and not by organization name, since this fixture sets
        // only the environment variable. The end of the block writes the values out before they
        // are read.
        QSettings settings(QString::fromStdString(file_.string()), QSettings::IniFormat);
        settings.setValue("view/scale", 2147483647);
        settings.setValue("sound/volume", -5);
        settings.setValue("keyboard/mode", QString(100000, 'x'));
        QStringList recent;
        // 1 << 20 is 1,048,576 characters for the folder name alone.
        recent.append("/long/" + QString(1 << 20, 'a') + ".cas");
        for (int k = 0; k < 20; ++k) {
            recent.append("/games/" + QString::number(k) + ".cas");
        }
        settings.setValue("files/recent", recent);
    }
    const DesktopSettings read = readDesktopSettings();
    EXPECT_EQ(read.scale, 1);
    EXPECT_EQ(read.volume, 100);
    EXPECT_EQ(read.keyboardMode, KeyboardMode::ByLabel);
    // 21 paths were stored. The long one is dropped without using up a place, so the list is still
    // full and begins with the first ordinary path.
    ASSERT_EQ(read.recentFiles.size(), kRecentFileCount) << "the 1 MB path is no path";
    EXPECT_EQ(read.recentFiles.front(), "/games/0.cas");
}

TEST_F(DesktopWrites, ALongRecentPathIsShortenedInTheMenu) {
    MainWindow& window = emulator().mainWindow();
    const QString longPath = "/" + QString(3000, 'd') + "/end-of-it.cas";
    window.setRecentFiles({longPath});
    QMenu* recent = window.menuItem("File", "Recent")->menu();
    ASSERT_EQ(recent->actions().size(), 1);
    const QString caption = recent->actions()[0]->text();
    // The width is measured in pixels in the menu's own font, because a limit on characters would
    // not tell whether the menu fits the screen.
    EXPECT_LT(recent->fontMetrics().horizontalAdvance(caption), 600);
    EXPECT_TRUE(caption.endsWith("end-of-it.cas")) << "the file's name stays";
    EXPECT_LT(recent->sizeHint().width(), 800);
}

TEST_F(DesktopWrites, AScreenshotOnAFullDiskIsABoxAndNoFile) {
    k8::test::SmallDisk disk("64k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "skipped: no tmpfs can be mounted here (needs root)";
    }
    disk.fillUp("filler");
    // Screenshots go to the machine's directory, so pointing it at the full disk makes the write
    // fail.
    m().directory = disk.dir().str();
    EXPECT_TRUE(emulator().mainWindow().takeScreenshot().isEmpty());
    // The failure is queued as a notice and no box opens until the notices are shown, so the test
    // can look at the text without anyone answering a dialog.
    ASSERT_EQ(m().notices.queue.size(), 1u);
    EXPECT_NE(m().notices.queue[0].text.find("No space left on device"), std::string::npos)
        << m().notices.queue[0].text;
    EXPECT_TRUE(QDir(QString::fromStdString(disk.dir().str()))
                    .entryList({"kestrel8-*"}, QDir::Files | QDir::Hidden)
                    .isEmpty())
        << "no empty picture is left";
}

TEST_F(DesktopWrites, ARecordingThatCannotBeWrittenIsRefusedAtItsStart) {
    // The directory was never made, so record() itself has to fail; otherwise the user would learn
    // of it only after playing a whole session.
    m().directory = (dir() / "not-there").string();
    SessionActions& sessions = emulator().sessionActions();
    EXPECT_FALSE(sessions.record("game"));
    EXPECT_FALSE(recording(m()));
    ASSERT_EQ(m().notices.queue.size(), 1u);
    // rfind() with position 0 tests for a beginning; what follows the colon is the reason and is
    // left open here.
    EXPECT_EQ(m().notices.queue[0].text.rfind("Cannot record to \"game.k8r\": ", 0), 0u)
        << m().notices.queue[0].text;
}

TEST_F(DesktopWrites, ARecordingWhoseWriteFailsIsKeptAndWrittenWhereTheUserSays) {
    const fs::path room = dir() / "room";
    fs::create_directory(room);
    m().directory = room.string();
    SessionActions& sessions = emulator().sessionActions();
    ASSERT_TRUE(sessions.record("game"));
    // Recording has started successfully by now, so the failure comes at the end, when there is a
    // session to lose.
    fs::remove_all(room);  // the directory goes while the session is recorded
    const fs::path instead = dir() / "instead.k8r";
    QString asked;
    QTimer answer;
    answer.setInterval(5);
    // stopRecording() does not return while its dialog waits for an answer. This timer runs in the
    // dialog's event loop, looks for it every 5 ms, notes the question and answers as the user
    // would; it has to be started before the call.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            asked = dialog->labelText();
            dialog->setTextValue(QString::fromStdString(instead.string()));
            dialog->accept();
        }
    });
    answer.start();
    sessions.stopRecording();
    EXPECT_TRUE(asked.contains("game.k8r")) << asked.toStdString();
    EXPECT_TRUE(fs::exists(instead)) << "the recording is written where the user said";
    EXPECT_FALSE(recording(m()));
}

TEST_F(DesktopWrites, TheProgramsEndFinishesARecording) {
    SessionActions& sessions = emulator().sessionActions();
    ASSERT_TRUE(sessions.record("game"));
    // Closing the window only asks for the end; finish() then ends the recording and writes its
    // file.
    emulator().mainWindow().close();
    EXPECT_TRUE(emulator().quitRequested());
    emulator().finish();
    EXPECT_FALSE(recording(m()));
    EXPECT_TRUE(fs::exists(dir() / "game.k8r"));
}

TEST_F(DesktopWrites, SigtermClosesABoxEndsTheLoopAndTheRecordingIsWritten) {
    // This must come before the signal is raised, since the default action of SIGTERM would end
    // the whole test process.
    emulator().watchQuitSignals();
    SessionActions& sessions = emulator().sessionActions();
    ASSERT_TRUE(sessions.record("game"));
    postNotice(m().notices, NoticeKind::ErrorBox, "Error", "a box open when the signal comes");
    // The timer fires once an event loop runs, which here is that of the box opened by
    // showNotices(), so the signal arrives while the box is open.
    QTimer::singleShot(50, [] { ::raise(SIGTERM); });
    // Were the box not closed by the signal, this one would close it after a while. (A timer
    // of this test's own: it goes with the test.)
    bool closedByHand = false;
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            closedByHand = true;
            box->close();
        }
    });
    // Without this limit, a box that ignored the signal would keep showNotices() from returning
    // and the test would hang; after 5 seconds it is closed and the flag makes the test fail.
    fallback.start(5000);
    emulator().showNotices();
    EXPECT_FALSE(closedByHand) << "the box stayed open after the signal";
    EXPECT_TRUE(emulator().quitRequested());
    EXPECT_TRUE(emulator().quitRequestedBySignal());
    emulator().finish();
    EXPECT_TRUE(fs::exists(dir() / "game.k8r"));
}

// The program itself on the offscreen platform, ended by a signal after its start: a normal quit
// that writes the settings.
TEST_F(DesktopWrites, SigtermAndSigintEndTheProgramNormally) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // Removed in each round, so the file found at the end was written by this round's program
        // and not by the one before.
        fs::remove(file_);
        // Everything the child needs is made before the fork: between fork and exec it only
        // makes system calls (another thread may hold the allocator's lock).
        const std::string program = std::string(K8_BIN_DIR) + "/" + programName();
        // The two fixed values go in first and inherited entries of the same names are left out,
        // so neither name appears twice. The rest is passed on, including XDG_CONFIG_HOME, which
        // is how the child comes to write its settings to file_.
        std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen",
                                                "SDL_AUDIODRIVER=dummy"};
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string entry = *variable;
            if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 &&
                entry.rfind("SDL_AUDIODRIVER=", 0) != 0) {
                environment.push_back(entry);
            }
        }
        // These pointers lead into the strings of `environment`, which must not change from here
        // until the exec. The list ends with a null pointer, as execle() requires.
        std::vector<char*> envp;
        for (std::string& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        const int null = ::open("/dev/null", O_RDWR);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            // The codes 99 and 98 tell a failed change of directory and a failed exec apart from
            // the program's own end. _exit() is used so that the child does not run the exit
            // handlers or flush the buffers it shares with the test process.
            if (::chdir(K8_BIN_DIR) != 0) {
                ::_exit(99);
            }
            ::execle(program.c_str(), program.c_str(), static_cast<char*>(nullptr), envp.data());
            ::_exit(98);
        }
        ::close(null);
        // Gives the program time to start and set up its signal handling; a signal that came
        // earlier would kill it by default.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ::kill(child, signal);
        int status = 0;
        bool ended = false;
        // Asks without blocking, up to 1000 times 10 ms apart, so a program that ignores the
        // signal costs about 10 seconds and not a hung test.
        for (int k = 0; k < 1000 && !ended; ++k) {
            ended = ::waitpid(child, &status, WNOHANG) == child;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A child that is still running is killed and waited for before the assertion leaves the
        // test, so no process stays behind.
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        ASSERT_TRUE(ended) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        // The exit status has a meaning only after a normal exit; otherwise -1 is compared, which
        // can never equal 0.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
        EXPECT_TRUE(fs::exists(file_)) << "the settings are written";
    }
}

}  // namespace
}  // namespace k8::ui::test
