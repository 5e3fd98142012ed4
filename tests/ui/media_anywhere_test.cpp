// Media files from anywhere: a file chosen by its path (as the command line, a drop or Recent
// give it) loads as the panel would, a cartridge cold-starts and names itself in the title,
// File / Recent keeps the last eight, and a file that has gone is said and taken off the list.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "core/machine.h"
#include "ui/file_panel.h"
#include "ui/main_window.h"
#include "ui/recent_files.h"
#include "ui/screen_message.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

using k8::test::patternBytes;
using k8::test::writeFile;

// Drives the main window through media loading, then reads the result back from the machine's
// memory, the notice queue, the recent list and the title. Most tests write a small made-up file,
// open it by path, in the panel, from a Recent entry, by a drop or at start-up, and look at one
// known address: 0x19EF for a cassette, kCart for a cartridge. The value planted there tells which
// file was loaded. The captions come from the live Recent menu, so the stored list and the menu
// are checked against each other.
QString pathOf(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The 144 zero bytes put the given value at file offset 144, and a load brings that byte to
// 0x19EF. With 0x3C the file is 145 bytes long and memory holds 0x3C at that address afterwards.
std::vector<uint8_t> cassetteWith(uint8_t first) {
    std::vector<uint8_t> file(144, 0);
    file.push_back(first);
    return file;
}

class MediaAnywhereTest : public UiTest {
protected:
    MainWindow& window() { return emulator().mainWindow(); }
    QStringList recentCaptions() {
        QStringList captions;
        // Captions are taken in menu order and unprocessed, so they can be compared entry by entry
        // with paths(), and a doubled ampersand stays doubled.
        for (const QAction* action : window().recentMenu().actions()) {
            captions << action->text();
        }
        return captions;
    }
    k8::test::TempDir elsewhere_;
};

TEST_F(MediaAnywhereTest, ACassetteFromAnotherDirectoryLoadsAndIsRecent) {
    writeFile(elsewhere_ / "game.cas", cassetteWith(0x3C));
    window().openChosenFile(pathOf(elsewhere_ / "game.cas"));
    EXPECT_EQ(m().state.memory.bytes[0x19EF], 0x3C);
    EXPECT_EQ(window().recentFiles().paths(), QStringList({pathOf(elsewhere_ / "game.cas")}));
    EXPECT_EQ(recentCaptions(), QStringList({pathOf(elsewhere_ / "game.cas")}));
    EXPECT_TRUE(m().notices.queue.empty());
}

TEST_F(MediaAnywhereTest, ACartridgeColdStartsAndAMessageOverThePictureNamesIt) {
    writeFile(elsewhere_ / "game.crt", patternBytes(0x4000, 0x6B));
    // A mark in RAM: plugging the cartridge in would leave 0x99 here, so finding 0 below shows
    // that a cold start took place as well.
    m().state.memory.bytes[0x0100] = 0x99;
    window().openChosenFile(pathOf(elsewhere_ / "game.crt"));
    EXPECT_EQ(m().state.memory.bytes[kCart], 0x6B) << "plugged and cold-started";
    EXPECT_EQ(m().state.memory.bytes[0x0100], 0) << "the cold start cleared RAM";
    EXPECT_EQ(window().screenMessage().message(), "cartridge: game.crt");
    EXPECT_EQ(window().windowTitle(), "KESTREL8") << "the caption names nothing else";
    window().showSpeedCaption("KESTREL8   cpu: 3.12");
    EXPECT_EQ(window().windowTitle(), "KESTREL8   cpu: 3.12");
    choose("File", "Unload");
    EXPECT_EQ(window().windowTitle(), "KESTREL8   cpu: 3.12");
    // Restarting the timer with 1 ms replaces its normal wait; qWait then runs the event loop,
    // without which the timeout would not be delivered.
    window().screenMessage().messageTimer().start(1);  // its time is up at once
    QTest::qWait(30);
    EXPECT_TRUE(window().screenMessage().message().isEmpty()) << "the message goes after a while";
    EXPECT_TRUE(window().screenMessage().isHidden());
}

TEST_F(MediaAnywhereTest, ACartridgeChosenInThePanelIsNamedToo) {
    writeFile(dir() / "demo.crt", patternBytes(0x4000, 0x01));
    choose("File", "Load CRT");
    window().filePanel().fileList().setCurrentRow(0);
    window().filePanel().pressAction();
    window().redraw();
    EXPECT_EQ(window().screenMessage().message(), "cartridge: demo.crt");
    EXPECT_EQ(window().windowTitle(), "KESTREL8");
    EXPECT_EQ(window().recentFiles().paths(), QStringList({pathOf(dir() / "demo.crt")}));
}

TEST_F(MediaAnywhereTest, RecentKeepsTheLastEightNewestFirstWithoutRepeats) {
    QStringList loaded;
    for (int k = 0; k < 10; ++k) {
        const std::filesystem::path file = elsewhere_ / ("game" + std::to_string(k) + ".cas");
        writeFile(file, cassetteWith(static_cast<uint8_t>(k)));
        window().openChosenFile(pathOf(file));
        loaded.prepend(pathOf(file));
    }
    EXPECT_EQ(window().recentFiles().paths(), loaded.mid(0, 8));
    // After ten loads the list runs from game9 down to game2, so game5 is already in it. Opening
    // it again must move it, not add it: 5, 9, 8, 7, 6, 4, 3, 2, still eight entries.
    window().openChosenFile(pathOf(elsewhere_ / "game5.cas"));
    const QStringList paths = window().recentFiles().paths();
    ASSERT_EQ(paths.size(), 8);
    EXPECT_EQ(paths.front(), pathOf(elsewhere_ / "game5.cas"));
    EXPECT_EQ(paths.count(pathOf(elsewhere_ / "game5.cas")), 1);
    EXPECT_EQ(recentCaptions(), paths);
}

TEST_F(MediaAnywhereTest, AFileThatHasGoneIsSaidAndTakenOffTheList) {
    writeFile(elsewhere_ / "kept.cas", cassetteWith(1));
    writeFile(elsewhere_ / "gone.cas", cassetteWith(2));
    window().openChosenFile(pathOf(elsewhere_ / "kept.cas"));
    window().openChosenFile(pathOf(elsewhere_ / "gone.cas"));
    std::filesystem::remove(elsewhere_ / "gone.cas");
    // The newest entry comes first, so the front action is gone.cas, whose file has just been
    // deleted while its entry is still in the menu.
    window().recentMenu().actions().front()->trigger();
    ASSERT_EQ(m().notices.queue.size(), 1u);
    EXPECT_EQ(m().notices.queue[0].kind, NoticeKind::ErrorBox);
    EXPECT_NE(m().notices.queue[0].text.find((elsewhere_ / "gone.cas").string()),
              std::string::npos);
    EXPECT_EQ(window().recentFiles().paths(), QStringList({pathOf(elsewhere_ / "kept.cas")}));
    EXPECT_EQ(recentCaptions(), QStringList({pathOf(elsewhere_ / "kept.cas")}));
    // The actions are fetched again because the list has changed, and the front one is now
    // kept.cas. Memory still holds the 2 from gone.cas, so reading 1 proves a fresh load.
    window().recentMenu().actions().front()->trigger();
    EXPECT_EQ(m().state.memory.bytes[0x19EF], 1) << "the entry left loads";
}

TEST_F(MediaAnywhereTest, RememberedPathsAreCheckedAndAmpersandsShown) {
    // Of the five paths, the relative one and the second /a/one.cas are dropped, and
    // /a/x/../two.crt is reduced to /a/two.crt. In the menu the ampersand is doubled because Qt
    // takes a single one in an action's text as a shortcut marker.
    window().setRecentFiles(
        {"/a/one.cas", "relative.cas", "/a/one.cas", "/a/b&c.tvs", "/a/x/../two.crt"});
    EXPECT_EQ(window().recentFiles().paths(),
              QStringList({"/a/one.cas", "/a/b&c.tvs", "/a/two.crt"}));
    EXPECT_EQ(recentCaptions(), QStringList({"/a/one.cas", "/a/b&&c.tvs", "/a/two.crt"}));
}

TEST_F(MediaAnywhereTest, ADroppedMediaFileLoadsAndOtherFilesAreRefused) {
    writeFile(elsewhere_ / "drop.cas", cassetteWith(0x42));
    writeFile(elsewhere_ / "notes.txt", {1, 2});
    const struct {
        const char* file;
        bool accepted;
    } rows[] = {{"notes.txt", false}, {"drop.cas", true}};
    for (const auto& row : rows) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(pathOf(elsewhere_ / row.file))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event and its mime data
        // can live on the stack. A drop is sent only after an accepted enter, as Qt itself would
        // do.
        QApplication::sendEvent(&window(), &enter);
        EXPECT_EQ(enter.isAccepted(), row.accepted) << row.file;
        if (row.accepted) {
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window(), &drop);
        }
    }
    EXPECT_EQ(m().state.memory.bytes[0x19EF], 0x42);
    EXPECT_EQ(window().recentFiles().paths(), QStringList({pathOf(elsewhere_ / "drop.cas")}));
}

TEST_F(MediaAnywhereTest, AFileGivenAtStartUpLoadsAfterTheColdStart) {
    writeFile(elsewhere_ / "start.cas", cassetteWith(0x5D));
    // A cold start clears RAM, so the cassette's byte can be found afterwards only if the load
    // came second.
    ASSERT_TRUE(emulator().startUp((elsewhere_ / "start.cas").string()));
    EXPECT_EQ(m().state.memory.bytes[0x19EF], 0x5D);
}

}  // namespace
}  // namespace k8::ui::test
