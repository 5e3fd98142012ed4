// The file panel: what each menu item opens, the list by pattern, click and double click, the
// editable name in Save mode, the action button, the frame click that cancels, and the small
// program's "Load cas" that restores the default machine first.

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "core/media/cassette.h"
#include "core/media/default_snapshot.h"
#include "core/media/snapshot.h"
#include "ui/file_panel.h"
#include "ui/main_window.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

using k8::test::patternBytes;
using k8::test::readFile;
using k8::test::writeFile;

// Works the panel as a user would: choose() picks a File menu item, which sets the pattern and the
// mode and shows the panel, then a list item is clicked and the action button pressed. The outcome
// is read from the machine, from the files in dir() and from the notices. The name box keeps its
// text from one menu choice to the next, so a test that opens the panel twice carries the name
// over.
class FilePanelTest : public UiTest {
protected:
    FilePanel& panel() { return emulator().mainWindow().filePanel(); }
    // Keeps the order of the list, so comparing the result also checks the sorting.
    QStringList listed() {
        QStringList names;
        for (int k = 0; k < panel().fileList().count(); ++k) {
            names << panel().fileList().item(k)->text();
        }
        return names;
    }
    // Gives nullptr for a name that is not listed, and callers have to check for it.
    QListWidgetItem* itemNamed(const QString& name) {
        const auto found = panel().fileList().findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    void clickItem(const QString& name) {
        QListWidgetItem* item = itemNamed(name);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_NE(item, nullptr) << name.toStdString();
        // Emitting the signal does not select the item as a real click would, so the selection is
        // made first.
        panel().fileList().setCurrentItem(item);
        emit panel().fileList().itemClicked(item);
    }
    void doubleClickItem(const QString& name) {
        QListWidgetItem* item = itemNamed(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        // No item is made current here, so the panel has to work from the item that comes with the
        // signal.
        emit panel().fileList().itemDoubleClicked(item);
    }
};

TEST_F(FilePanelTest, StartsHiddenInOpenMode) {
    EXPECT_TRUE(panel().isHidden());
    EXPECT_EQ(panel().title(), "Open");
    // Capitals only until the first menu choice, which puts the mode's own spelling, "Open" or
    // "Save", on the button.
    EXPECT_EQ(panel().actionButton().text(), "OPEN");
    EXPECT_EQ(panel().patternBox().text(), "*.*");
    EXPECT_TRUE(panel().patternBox().isReadOnly());
    EXPECT_TRUE(panel().nameBox().isReadOnly());
    EXPECT_EQ(panel().geometry(), QRect(0, 0, 289, 361));
}

TEST_F(FilePanelTest, EachMenuItemOpensItsPatternAndMode) {
    const struct {
        const char* item;
        const char* pattern;
        const char* mode;
        const char* colour;
    } rows[] = {
        {"Load cas", "*.cas", "Open", "rgb(0, 255, 0)"},
        {"Save cas", "*.cas", "Save", "rgb(255, 0, 0)"},
        {"Load Snap", "*.tvs", "Open", "rgb(0, 255, 0)"},
        {"Save Snap", "*.tvs", "Save", "rgb(255, 0, 0)"},
        {"Load CRT", "*.crt", "Open", "rgb(0, 255, 0)"},
    };
    // All rows use the same panel one after another, so the change from Open to Save and back is
    // tested too.
    for (const auto& row : rows) {
        choose("File", row.item);
        EXPECT_FALSE(panel().isHidden()) << row.item;
        EXPECT_EQ(panel().pattern(), row.pattern) << row.item;
        EXPECT_EQ(panel().patternBox().text(), row.pattern) << row.item;
        EXPECT_EQ(panel().title(), row.mode) << row.item;
        EXPECT_EQ(panel().actionButton().text(), row.mode) << row.item;
        EXPECT_TRUE(panel().actionButton().styleSheet().contains(row.colour)) << row.item;
        EXPECT_EQ(panel().nameBox().isReadOnly(), QString(row.mode) == "Open") << row.item;
        // Dropping the star leaves the extension with its dot: "*.cas" gives ".cas".
        EXPECT_EQ(panel().extension(), QString(row.pattern).mid(1)) << row.item;
    }
}

TEST_F(FilePanelTest, ListShowsTheFilesOfThePatternWithoutCase) {
    // The names mix upper and lower case, and note.txt fits none of the patterns.
    for (const char* name : {"game.cas", "demo.cas", "ALAP.TVS", "x.tvs", "y.crt", "note.txt"}) {
        writeFile(dir() / name, {1, 2, 3});
    }
    choose("File", "Load cas");
    EXPECT_EQ(listed(), QStringList({"demo.cas", "game.cas"}));
    choose("File", "Save Snap");
    // The small program's "Load cas" has written the default machine as alap.tvs.
    EXPECT_EQ(listed(), kFullBuild ? QStringList({"ALAP.TVS", "x.tvs"})
                                   : QStringList({"ALAP.TVS", "alap.tvs", "x.tvs"}));
    choose("File", "Load CRT");
    EXPECT_EQ(listed(), QStringList({"y.crt"}));
}

TEST_F(FilePanelTest, ClickPutsTheNameWithoutExtensionAndSaveWritesItAgain) {
    // Longer than the 144-byte header, so there is an old header to keep and old data after it.
    std::vector<uint8_t> old = patternBytes(200, 0x40);
    writeFile(dir() / "game.cas", old);
    choose("File", "Save cas");
    clickItem("game.cas");
    EXPECT_EQ(panel().nameBox().text(), "game");
    m().state.memory.bytes[0x1722] = 0xEF;  // the TVC's first address to save: 0x19EF (RAM U0)
    m().state.memory.bytes[0x1723] = 0x19;
    panel().actionButton().click();
    EXPECT_TRUE(panel().isHidden());
    const std::vector<uint8_t> saved = readFile(dir() / "game.cas");
    // Has to stop the test here, because the comparison below reads 144 bytes of the saved file.
    ASSERT_GE(saved.size(), 144u);
    EXPECT_TRUE(std::equal(old.begin(), old.begin() + 144, saved.begin()))
        << "the header of the old file is kept";
}

TEST_F(FilePanelTest, SaveSnapKeepsTheNameFromACassettePickedBefore) {
    writeFile(dir() / "game.cas", patternBytes(300, 1));
    choose("File", "Load cas");
    clickItem("game.cas");
    choose("File", "Save Snap");
    // Only the bare name is carried over. The extension follows the new mode, so game.cas leads to
    // game.tvs.
    EXPECT_EQ(panel().nameBox().text(), "game");
    panel().actionButton().click();
    EXPECT_EQ(readFile(dir() / "game.tvs").size(), static_cast<std::size_t>(kSnapshotSize));
}

TEST_F(FilePanelTest, TypedNameInSaveMode) {
    choose("File", "Save Snap");
    panel().nameBox().clear();
    // Sends real key events, which a read-only box would ignore, so this also shows that Save mode
    // lets the user type.
    QTest::keyClicks(&panel().nameBox(), "mine");
    panel().actionButton().click();
    EXPECT_TRUE(std::filesystem::exists(dir() / "mine.tvs"));
}

TEST_F(FilePanelTest, DoubleClickLoadsTheCassette) {
    // A blank 144-byte header; the program bytes follow and land at kCassetteStart.
    std::vector<uint8_t> file(144, 0);
    for (uint8_t b : {0xDE, 0xAD, 0xBE, 0xEF}) {
        file.push_back(b);
    }
    writeFile(dir() / "prog.cas", file);
    choose("File", "Load cas");
    // Set after the menu choice, since in the small program "Load cas" restores the default
    // machine and would wipe the mark.
    m().state.memory.bytes[kCassetteStart + 4] = 0x77;
    doubleClickItem("prog.cas");
    EXPECT_TRUE(panel().isHidden());
    EXPECT_EQ(m().state.memory.bytes[kCassetteStart], 0xDE);
    EXPECT_EQ(m().state.memory.bytes[kCassetteStart + 3], 0xEF);
    EXPECT_EQ(m().state.memory.bytes[kCassetteStart + 4], 0x77) << "nothing after the program";
}

TEST_F(FilePanelTest, FrameClickCancelsWithoutAction) {
    choose("File", "Save Snap");
    panel().nameBox().setText("never");
    // Four pixels from the left edge, so the click lands on the panel's own frame and not on a
    // control inside it.
    QTest::mouseClick(&panel(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 200));
    EXPECT_TRUE(panel().isHidden());
    EXPECT_FALSE(std::filesystem::exists(dir() / "never.tvs"));
    choose("File", "Save Snap");
    EXPECT_EQ(panel().nameBox().text(), "never") << "the name box keeps its text";
}

TEST_F(FilePanelTest, OpenWithNothingSelected) {
    // An old name is put in first, so the empty result shows that it was really cleared.
    m().cartridgeFile = "old.crt";
    choose("File", "Load CRT");
    panel().actionButton().click();
    EXPECT_EQ(m().cartridgeFile, "") << "an empty name is the same as Unload";

    const CpuState before = m().state.cpu;
    choose("File", "Load Snap");
    panel().actionButton().click();
    // ASSERT, because front() on an empty queue is undefined.
    ASSERT_EQ(m().notices.queue.size(), 1u);
    EXPECT_EQ(m().notices.queue.front().text, "Snapshot not valid!");
    // A refused snapshot must leave the processor as it was, hence the copy taken before.
    EXPECT_EQ(m().state.cpu.pc, before.pc);
    EXPECT_EQ(m().state.cpu.sp, before.sp);
}

TEST_F(FilePanelTest, LoadCrtRecordsTheNameAndUnloadForgetsIt) {
    writeFile(dir() / "game.crt", patternBytes(0x4000, 9));
    choose("File", "Load CRT");
    clickItem("game.crt");
    panel().actionButton().click();
    EXPECT_EQ(m().cartridgeFile, "game.crt");
    EXPECT_EQ(m().state.memory.bytes[kCart], 0) << "nothing is read before the next cold start";
    choose("File", "Load CRT");
    // The panel is open at this point, so Unload has to close it as well as clear the name.
    choose("File", "Unload");
    EXPECT_TRUE(panel().isHidden());
    EXPECT_EQ(m().cartridgeFile, "");
}

TEST_F(FilePanelTest, LoadCasRestoresTheDefaultMachineOnlyInTheSmallProgram) {
    // Built before the marks below are set, so they cannot find their way into the expected state.
    const std::optional<std::vector<uint8_t>> standard = buildDefaultSnapshot(m());
    ASSERT_TRUE(standard.has_value());
    // A second machine takes the snapshot and serves as the reference, so no fixed register or
    // memory values are needed here.
    auto expected = makeMachine();
    expected->directory = m().directory;
    ASSERT_TRUE(applySnapshot(*expected, *standard));
    // Marks in pc and memory: the full program must keep both, the small one must replace both
    // when the menu item is chosen, before any file is picked.
    m().state.cpu.pc = 0x4321;
    m().state.memory.bytes[0x2000] = 0xA5;
    choose("File", "Load cas");
    EXPECT_FALSE(panel().isHidden());
    if constexpr (kFullBuild) {
        EXPECT_EQ(m().state.cpu.pc, 0x4321);
        EXPECT_EQ(m().state.memory.bytes[0x2000], 0xA5);
    } else {
        EXPECT_EQ(m().state.cpu.pc, expected->state.cpu.pc);
        EXPECT_EQ(m().state.memory.bytes[0x2000], expected->state.memory.bytes[0x2000]);
        EXPECT_EQ(readFile(dir() / "alap.tvs").size(), kDefaultSnapshotSize);
    }
}

}  // namespace
}  // namespace k8::ui::test
