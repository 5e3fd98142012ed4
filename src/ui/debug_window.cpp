/*
 * Builds the debugger's window and keeps it in step with the running machine. The constructor lays
 * out one of two sets of panels, chosen by kFullBuild, then wires the buttons and starts two
 * timers. On a refresh, refreshDebugView brings view_ up to date from the machine and the cells
 * copy from view_, while the logs are merged into their lists straight from the machine. In the
 * other direction, buttons act on the emulator or the machine, and the check boxes, address field
 * and speed bar write into m_.settings.
 */
#include "ui/debug_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLocale>
#include <QPainter>
#include <QRandomGenerator>

#include "core/log/logs.h"
#include "core/machine.h"
#include "core/run/interrupts.h"
#include "core/session/recording.h"
#include "ui/emulator.h"
#include "ui/main_window.h"

namespace k8::ui {

namespace {

QColor qColour(const Rgb& rgb) {
    return QColor(rgb.r, rgb.g, rgb.b);
}

constexpr int kCellHeight = 16;
// The logs are numbered message, port write, port read, floppy. logs_, the "log" property of the
// Clear buttons and both arrays of LogList pointers use this index, so a new order has to be made
// in all of them.
constexpr int kLogCount = 4;

// The rows follow the order of the sound array in refreshPanels; a caption moved here alone would
// stand beside another row's value.
const char* const kSoundCaptions[6] = {"Sound IT", "Reset",       "Pitch",
                                       "Volume",   " Out Enable", " Counter"};

}  // namespace

CellLabel::CellLabel(QWidget* parent) : QLabel(parent) {
    // A cell shows the machine's bytes as characters: never as markup.
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::Box);
    // A label does not fill its background by itself, so without this the Window colour set in
    // showCell would not appear.
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
    QFont small = font();
    small.setPixelSize(10);
    setFont(small);
}

// Leaves a cell alone when it equals the one already shown, so a refresh sets text and palette
// only where something changed. painted_ lets the first call through even if the cell equals the
// initial shown_, which would otherwise leave the label in its default colours.
void CellLabel::showCell(const Cell& cell) {
    if (painted_ && cell == shown_) {
        return;
    }
    painted_ = true;
    shown_ = cell;
    setText(QString::fromStdString(cell.text));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, qColour(cell.background));
    palette.setColor(QPalette::WindowText, qColour(cell.foreground));
    setPalette(palette);
}

// Read back from the palette that showCell fills, so before the first showCell it is the inherited
// colour.
QColor CellLabel::background() const {
    return palette().color(QPalette::Window);
}

QColor CellLabel::foreground() const {
    return palette().color(QPalette::WindowText);
}

WaveView::WaveView(QWidget* parent) : QWidget(parent) {
    setFixedSize(180, 29);
    // Qt does not erase the widget before a paint event with this attribute, so paintEvent has to
    // cover the whole area; its black fillRect does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WaveView::showPoints(const std::vector<WavePoint>& points) {
    points_ = points;
    // Only schedules a paint: several calls before the event loop gets to it end in one paint of
    // the newest points.
    update();
}

void WaveView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(QColor(0, 255, 0));
    // Each line joins a point to the one before it, so the loop starts at 1, and with no point or
    // a single one the view stays black.
    for (std::size_t k = 1; k < points_.size(); ++k) {
        painter.drawLine(QPointF(points_[k - 1].x, points_[k - 1].y),
                         QPointF(points_[k].x, points_[k].y));
    }
}

// Without a parent widget this is a window of its own. CustomizeWindowHint turns off the default
// title bar hints, which leaves the title and the close button. The widgets must all exist before
// nameControls and the connections run, because those find the buttons by caption.
DebugWindow::DebugWindow(Emulator& emulator)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::CustomizeWindowHint),
      emulator_(emulator),
      m_(emulator.machine()) {
    setObjectName("z80mon");
    setWindowTitle("Z80 EMU DEBUG");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, qColour(kWindowGrey));
    setPalette(palette);

    // Members whose widgets only the full build makes are not to be used in the other without a
    // test, as showSliceTime and blinkTape do it.
    if constexpr (kFullBuild) {
        // The window's listed outer size as its client area, so that every panel fits whole
        // whatever frame the desktop adds.
        setFixedSize(659, 682);
        buildCpuPanel(panel("CPU", 8, 8, 209, 353), true);
        QGroupBox* debug = panel("Debug", 8, 360, 209, 313);
        logs_[0] = addLog(debug, 8, 18, 193, 100);
        // Each Clear button must be added in the order of the logs_ indices, because addButton
        // numbers it by counting those made earlier.
        addButton(debug, "Clear", 8, 120, 60);
        sliceTime_ = cell(debug, 76, 121, 125, 20);
        QFont bold = sliceTime_->font();
        bold.setBold(true);
        sliceTime_->setFont(bold);
        caption(debug, "OUT", 8, 146);
        logs_[1] = addLog(debug, 8, 162, 94, 118);
        addButton(debug, "Clear", 8, 283, 94);
        caption(debug, "IN", 107, 146);
        logs_[2] = addLog(debug, 107, 162, 94, 118);
        addButton(debug, "Clear", 107, 283, 94);
        buildMemoryPanel(panel("Memory Bank", 224, 8, 209, 185), true);
        buildFullOnlyPanels();
        buildCrtPanel(panel("CRT", 440, 8, 209, 313));
        QGroupBox* sound = panel("SOUND", 440, 328, 209, 209);
        buildSoundRows(sound);
        caption(sound, "22KHz / 8bit", 14, 146, 120);
        buildWave(sound, 14, 164);
        logs_[3] = addLog(this, 440, 544, 113, 101);
        addButton(this, "Clear", 440, 647, 113);
    } else {
        setFixedSize(657, 380);
        QGroupBox* wave = panel("WAVE", 224, 8, 209, 110);
        caption(wave, "22KHz / 8bit", 14, 18, 120);
        buildWave(wave, 14, 36);
        caption(wave, "CPU Speed", 14, 70, 120);
        buildSpeedBar(wave, 14, 86, 181);
        buildMemoryPanel(panel("Memory Paging", 224, 124, 209, 110), false);
        buildCpuPanel(panel("", 8, 8, 209, 120), false);
        addButton(this, "Warm RESET", 8, 134, 100);
        addButton(this, "Cold RESET", 116, 134, 100);
        logs_[0] = addLog(this, 8, 168, 209, 176);
        addButton(this, "Clear", 8, 348, 60);
        buildCrtPanel(panel("CRT", 440, 8, 209, 313));
        buildSoundRows(panel("SOUND", 224, 240, 209, 134));
    }

    nameControls();
    for (QPushButton* clear : findChildren<QPushButton*>()) {
        if (clear->text() != "Clear") {
            continue;
        }
        // The Clear buttons were made in the order of the logs they clear.
        const int index = static_cast<int>(clear->property("log").toInt());
        // The index is captured by value because the local is gone when the click comes. The
        // refresh empties the list on screen at once, without waiting for the timer.
        connect(clear, &QPushButton::clicked, this, [this, index] {
            LogList* logs[kLogCount] = {&m_.logs.message, &m_.logs.portWrite, &m_.logs.portRead,
                                        &m_.logs.floppy};
            clearLog(*logs[index]);
            refreshPanels();
        });
    }
    if (QPushButton* warm = button("Warm RESET")) {
        connect(warm, &QPushButton::clicked, this, [this] { emulator_.warmReset(); });
    }
    if (QPushButton* cold = button("Cold RESET")) {
        connect(cold, &QPushButton::clicked, this, [this] { emulator_.coldStart(); });
    }
    // Start, INT and NMI exist only in the full build; in the other, button() returns null and the
    // connection is left out.
    if (QPushButton* start = button("Start")) {
        connect(start, &QPushButton::clicked, this, [this] { emulator_.start(); });
    }
    if (QPushButton* interrupt = button("INT")) {
        // Changes to the machine's state from this window go through editMachine, while the
        // settings controls write their values directly.
        connect(interrupt, &QPushButton::clicked, this,
                [this] { editMachine(m_, [this] { m_.state.loop.intRequest = 1; }); });
    }
    if (QPushButton* nmi = button("NMI")) {
        connect(nmi, &QPushButton::clicked, this,
                [this] { editMachine(m_, [this] { nonMaskableInterrupt(); }); });
    }

    // Until the first refresh the mnemonic cell shows its placeholder.
    mnemonic_->showCell(view_.mnemonic);

    // As a child of the window the timer can be found by its object name. It is also a member, so
    // it is destroyed, and leaves the child list, before QWidget's destructor deletes the
    // remaining children.
    refreshTimer_.setParent(this);
    refreshTimer_.setObjectName("Timer3");
    refreshTimer_.setInterval(kPanelRefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &DebugWindow::refreshPanels);
    refreshTimer_.start();
    readoutTimer_.setParent(this);
    readoutTimer_.setObjectName("Timer4");
    readoutTimer_.setInterval(kSpeedReadoutMs);
    // A coarse timer may fire 5 % early or late, which would count 24 or 26 slices as often as 25.
    readoutTimer_.setTimerType(Qt::PreciseTimer);
    connect(&readoutTimer_, &QTimer::timeout, this, &DebugWindow::speedReadout);
    readoutTimer_.start();
}

// Qt already reports the window as visible when this event arrives, so refreshPanels fills the
// cells now and the user does not see old values until the next tick.
void DebugWindow::showEvent(QShowEvent* event) {
    refreshPanels();
    QWidget::showEvent(event);
}

void DebugWindow::nonMaskableInterrupt() {
    // The member hides the free function of the same name, so the namespace has to be written out
    // to reach it.
    k8::nonMaskableInterrupt(m_);
}

// Gives the controls fixed object names for lookups by name. Captions that this build lacks are
// passed over. The list names count from 1, so logs_[0] becomes "List1".
void DebugWindow::nameControls() {
    const struct {
        const char* caption;
        const char* name;
    } buttons[] = {{"Warm RESET", "Command1"},
                   {"Cold RESET", "Command11"},
                   {"Start", "Command3"},
                   {"INT", "Command5"},
                   {"NMI", "Command6"}};
    for (const auto& entry : buttons) {
        if (QPushButton* found = button(entry.caption)) {
            found->setObjectName(entry.name);
        }
    }
    const char* const clearNames[kLogCount] = {"Command2", "Command4", "Command7", "Command8"};
    for (QPushButton* clear : findChildren<QPushButton*>()) {
        if (clear->text() == "Clear") {
            clear->setObjectName(clearNames[clear->property("log").toInt()]);
        }
    }
    for (int k = 0; k < kLogCount; ++k) {
        if (logs_[k] != nullptr) {
            logs_[k]->setObjectName(QString("List%1").arg(k + 1));
        }
    }
}

// The box belongs to the window, which deletes it. Controls placed in it use coordinates measured
// from the box's own corner.
QGroupBox* DebugWindow::panel(const QString& caption, int x, int y, int width, int height) {
    auto* box = new QGroupBox(caption, this);
    box->setGeometry(x, y, width, height);
    return box;
}

CellLabel* DebugWindow::cell(QWidget* parent, int x, int y, int width, int height) {
    auto* label = new CellLabel(parent);
    label->setGeometry(x, y, width, height);
    return label;
}

QLabel* DebugWindow::caption(QWidget* parent, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, kCellHeight);
    return label;
}

QPushButton* DebugWindow::addButton(QWidget* parent, const QString& text, int x, int y, int width) {
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setGeometry(x, y, width, 22);
    if (text == "Clear") {
        int made = 0;
        // Counts the Clear buttons already in the window, in whatever panel they are. The one
        // under IN finds two others, gets 2 and so clears portRead. The new button is already
        // among the children and must not count itself.
        for (QPushButton* other : findChildren<QPushButton*>()) {
            made += other != pushButton && other->text() == "Clear" ? 1 : 0;
        }
        pushButton->setProperty("log", made);
    }
    return pushButton;
}

QListWidget* DebugWindow::addLog(QWidget* parent, int x, int y, int width, int height) {
    auto* list = new QListWidget(parent);
    list->setGeometry(x, y, width, height);
    QFont small = list->font();
    small.setPixelSize(10);
    list->setFont(small);
    // The caller stores the list only after this returns, so the first list made still finds
    // logs_[0] null and alone gets the pink background.
    if (logs_[0] == nullptr) {
        QPalette palette = list->palette();
        palette.setColor(QPalette::Base, qColour(kMessageLogPink));
        list->setPalette(palette);
    }
    return list;
}

// Makes the cells that both builds share, then for the full build the buttons, the breakpoint
// controls and the speed bar. The constructor places the other build's reset buttons and speed bar
// in different spots.
void DebugWindow::buildCpuPanel(QWidget* cpu, bool full) {
    interrupt_ = cell(cpu, 10, 20, 40, kCellHeight);
    caption(cpu, "IFF1", 60, 20, 30);
    iff1_ = cell(cpu, 92, 20, 30, kCellHeight);
    caption(cpu, "PC", 10, 42, 24);
    pc_ = cell(cpu, 36, 42, 60, kCellHeight);
    mnemonic_ = cell(cpu, 10, 64, 189, kCellHeight);
    caption(cpu, "MHZ", 10, 86, 34);
    mhz_ = cell(cpu, 46, 86, 60, kCellHeight);
    if (!full) {
        return;
    }
    addButton(cpu, "Warm RESET", 10, 112, 92);
    addButton(cpu, "Cold RESET", 107, 112, 92);
    addButton(cpu, "Start", 10, 142, 92);
    addButton(cpu, "INT", 107, 142, 44);
    addButton(cpu, "NMI", 155, 142, 44);
    stepByStep_ = new QCheckBox("Step by step", cpu);
    stepByStep_->setGeometry(10, 174, 180, 20);
    connect(stepByStep_, &QCheckBox::toggled, this,
            [this](bool on) { m_.settings.stepByStep = on; });
    breakPoint_ = new QCheckBox("BreakPoint", cpu);
    breakPoint_->setGeometry(10, 200, 100, 20);
    connect(breakPoint_, &QCheckBox::toggled, this,
            [this](bool on) { m_.settings.breakpoint = on; });
    bpAddress_ = new QLineEdit("0", cpu);
    bpAddress_->setGeometry(112, 200, 87, 20);
    // Runs at each edit, so a half-typed address already counts: typing 258 into an empty field
    // sets 2, 25 and then 258. The initial "0" was set before the connection and writes nothing.
    connect(bpAddress_, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_.settings.breakpointAddress = breakPointValue(text); });
    caption(cpu, "CPU Speed", 10, 236, 120);
    buildSpeedBar(cpu, 10, 256, 189);
}

void DebugWindow::buildSpeedBar(QWidget* parent, int x, int y, int width) {
    speed_ = new QScrollBar(Qt::Horizontal, parent);
    speed_->setObjectName("HScroll1");
    speed_->setGeometry(x, y, width, 17);
    // The range comes first because setValue clamps to it. The connection comes last, so that
    // placing the slider does not write a clamped value back into the settings.
    speed_->setRange(kSpeedScrollMin, kSpeedScrollMax);
    speed_->setSingleStep(10);
    speed_->setPageStep(500);
    speed_->setValue(m_.settings.speedValue);
    connect(speed_, &QScrollBar::valueChanged, this,
            [this](int value) { m_.settings.speedValue = value; });
}

void DebugWindow::buildMemoryPanel(QWidget* memory, bool full) {
    // Cells per page from top to bottom, filled in the same order by showGroup. The lowest of four
    // starts at 34 + 3 * 18 = 88 and ends at 104, just above the rows that the full build adds at
    // 108.
    const int sizes[4] = {4, 2, 2, 4};
    for (int page = 0; page < 4; ++page) {
        const int x = 10 + page * 48;
        caption(memory, QString::number(page), x + 18, 16, 12);
        for (int k = 0; k < sizes[page]; ++k) {
            pages_[page].push_back(cell(memory, x, 34 + k * 18, 44, kCellHeight));
        }
    }
    if (!full) {
        return;
    }
    // The order gives the height: 108, 126 and 144. The two text cells at 162 continue the same
    // spacing of 18.
    std::vector<CellLabel*>* rows[3] = {&videoBank_, &expansionSlot_, &floppyRomBank_};
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 4; ++k) {
            rows[row]->push_back(cell(memory, 10 + k * 48, 108 + row * 18, 44, kCellHeight));
        }
    }
    extText_ = cell(memory, 10, 162, 92, kCellHeight);
    hbfRomText_ = cell(memory, 106, 162, 92, kCellHeight);
}

void DebugWindow::buildFullOnlyPanels() {
    QGroupBox* cas = panel("CAS", 224, 192, 209, 129);
    tapeA_ = cell(cas, 10, 24, 24, kCellHeight);
    tapeBlinker_ = cell(cas, 38, 24, 14, kCellHeight);
    tapeB_ = cell(cas, 10, 48, 24, kCellHeight);
    for (int k = 0; k < 2; ++k) {
        // The tapes are fixed drawings that no refresh touches, so no member keeps them; the panel
        // owns and deletes them.
        auto* tape = new QLabel(cas);
        tape->setFrameShape(QFrame::Box);
        tape->setText("( o  o )");
        tape->setAlignment(Qt::AlignCenter);
        tape->setGeometry(64 + k * 70, 24, 64, 40);
    }
    QGroupBox* fdd = panel("FDD", 224, 328, 209, 345);
    hbf_ = cell(fdd, 10, 20, 50, kCellHeight);
    const char* letters[4] = {"A", "B", "C", "D"};
    for (int drive = 0; drive < 4; ++drive) {
        // Each drive takes 66 pixels: the last starts at 44 + 3 * 66 = 242 and its captions end at
        // 298, within the box height of 345.
        const int y = 44 + drive * 66;
        drives_[drive] = cell(fdd, 10, y, 24, kCellHeight);
        drives_[drive]->setToolTip(letters[drive]);
        auto* picture = new QLabel(fdd);
        picture->setFrameShape(QFrame::Box);
        picture->setGeometry(40, y, 40, 28);
        caption(fdd, "Track", 90, y, 50);
        track_[drive] = cell(fdd, 150, y, 44, kCellHeight);
        caption(fdd, "Sector", 90, y + 20, 50);
        sector_[drive] = cell(fdd, 150, y + 20, 44, kCellHeight);
        const char* fixed[4] = {"M", "H", "DD", "SS"};
        for (int k = 0; k < 4; ++k) {
            caption(fdd, fixed[k], 10 + k * 20, y + 40, 20);
        }
    }
}

void DebugWindow::buildCrtPanel(QWidget* crt) {
    for (int r = 0; r < 18; ++r) {
        // Cells 14 high stand 15 apart, so the last of the 18 rows starts at 18 + 17 * 15 = 273
        // and ends at 287, within the box height of 313. refreshPanels runs over the same 18 rows
        // of view_.crt.
        const int y = 18 + r * 15;
        crtCaptions_[r] = cell(crt, 6, y, 80, 14);
        crtValues_[r] = cell(crt, 88, y, 28, 14);
    }
    caption(crt, "Palette", 124, 18);
    for (int k = 0; k < 4; ++k) {
        palette_[k] = cell(crt, 124, 34 + k * 18, 76, kCellHeight);
    }
    caption(crt, "Border", 124, 110);
    border_ = cell(crt, 124, 126, 76, kCellHeight);
    caption(crt, "Mode", 124, 148);
    mode_ = cell(crt, 124, 164, 76, kCellHeight);
    framePeriod_ = cell(crt, 124, 190, 76, kCellHeight);
    videoPage_ = cell(crt, 124, 214, 76, kCellHeight);
}

void DebugWindow::buildSoundRows(QWidget* sound) {
    for (int k = 0; k < 6; ++k) {
        // The sixth row ends at 20 + 5 * 19 + 16 = 131. The smaller box is 134 high and the larger
        // has its next caption at 146, so a seventh row would fit in neither.
        const int y = 20 + k * 19;
        caption(sound, kSoundCaptions[k], 8, y, 90);
        sound_[k] = cell(sound, 100, y, 60, kCellHeight);
    }
}

void DebugWindow::buildWave(QWidget* parent, int x, int y) {
    wave_ = new WaveView(parent);
    // Only the position is set, as WaveView fixes its own size.
    wave_->move(x, y);
}

void DebugWindow::showGroup(std::vector<CellLabel*>& cells, const IndicatorGroup& group) {
    // The shorter of the two ends the loop: spare cells keep what they showed, and spare
    // indicators are not drawn.
    for (std::size_t k = 0; k < cells.size() && k < group.indicators.size(); ++k) {
        cells[k]->showCell(group.indicators[k]);
    }
}

void DebugWindow::showLog(QListWidget* list, const LogList& log, std::size_t& seen) {
    // seen holds the count from the last call, so the difference is the number of lines added
    // since. If the count ever fell below seen, the unsigned difference would wrap to a huge
    // value, fail the test against kept and lead to a full listing.
    const std::size_t fresh = log.added - seen;
    seen = log.added;
    const std::size_t kept = log.lines.size();
    const std::size_t listed = static_cast<std::size_t>(list->count());
    // Both tests are needed: a log that was cleared and got no new line has nothing fresh, yet its
    // list still holds rows.
    if (fresh == 0 && listed == kept) {
        return;
    }
    // New lines at the end and, past the log's cap, the oldest gone from the front; anything
    // else (a cleared log) is listed again from the start.
    if (fresh <= kept && listed + fresh >= kept && listed + fresh - kept <= listed) {
        for (std::size_t k = listed + fresh - kept; k > 0; --k) {
            delete list->takeItem(0);
        }
        for (std::size_t k = kept - fresh; k < kept; ++k) {
            list->addItem(QString::fromStdString(log.lines[k]));
        }
    } else {
        // Also reached when more lines came than the log kept, say 150 with 100 kept: no row in
        // the list is current any more.
        list->clear();
        for (const std::string& line : log.lines) {
            list->addItem(QString::fromStdString(line));
        }
    }
    list->scrollToBottom();
}

void DebugWindow::refreshPanels() {
    if (isMinimized()) {
        return;
    }
    // The model moves on every tick, so that what a refresh keeps (the EXT bytes) is the same
    // when the window is shown; only a visible window paints it.
    refreshDebugView(view_, m_);
    if (!isVisible()) {
        return;
    }
    interrupt_->showCell(view_.interrupt);
    iff1_->showCell(view_.iff1);
    pc_->showCell(view_.pc);
    mnemonic_->showCell(view_.mnemonic);
    mhz_->showCell(view_.mhz);
    for (int page = 0; page < 4; ++page) {
        showGroup(pages_[page], view_.pages[page]);
    }
    for (int r = 0; r < 18; ++r) {
        crtCaptions_[r]->showCell(view_.crt[r].caption);
        crtValues_[r]->showCell(view_.crt[r].value);
    }
    for (int k = 0; k < 4; ++k) {
        palette_[k]->showCell(view_.palette[k]);
    }
    border_->showCell(view_.border);
    mode_->showCell(view_.mode);
    framePeriod_->showCell(view_.framePeriod);
    videoPage_->showCell(view_.videoPage);
    const Cell* sound[6] = {&view_.soundIt, &view_.soundReset, &view_.pitch,
                            &view_.volume,  &view_.outEnable,  &view_.counter};
    for (int k = 0; k < 6; ++k) {
        sound_[k]->showCell(*sound[k]);
    }
    wave_->showPoints(view_.waveform);
    const LogList* logs[kLogCount] = {&m_.logs.message, &m_.logs.portWrite, &m_.logs.portRead,
                                      &m_.logs.floppy};
    for (int k = 0; k < kLogCount; ++k) {
        // The other build has one list only; the pointers of the remaining logs are null and their
        // logSeen_ counts do not move.
        if (logs_[k] != nullptr) {
            showLog(logs_[k], *logs[k], logSeen_[k]);
        }
    }
    if constexpr (kFullBuild) {
        sliceTime_->showCell(view_.sliceTime);
        showGroup(videoBank_, view_.videoBank);
        showGroup(expansionSlot_, view_.expansionSlot);
        showGroup(floppyRomBank_, view_.floppyRomBank);
        extText_->showCell(view_.extText);
        hbfRomText_->showCell(view_.hbfRomText);
        tapeA_->showCell(view_.tapeA);
        tapeB_->showCell(view_.tapeB);
        hbf_->showCell(view_.hbf);
        for (int drive = 0; drive < 4; ++drive) {
            drives_[drive]->showCell(view_.drives[drive]);
            track_[drive]->showCell(view_.track[drive]);
            sector_[drive]->showCell(view_.sector[drive]);
        }
    }
}

void DebugWindow::speedReadout() {
    // The user's decimal separator (one character in every locale that has a Latin-1 one).
    const char separator = QLocale().decimalPoint().at(0).toLatin1();
    // toLatin1 gives 0 for a character outside Latin-1, such as the Arabic decimal separator, and
    // the readout then uses a point. The speed cell is painted right after, without waiting for
    // the refresh timer.
    const std::string caption = takeSpeedReadout(view_, m_, separator != 0 ? separator : '.');
    mhz_->showCell(view_.mhz);
    emulator_.mainWindow().showSpeedCaption(QString::fromStdString(caption));
}

void DebugWindow::showSliceTime(double microseconds) {
    // The cast drops the fraction, so 19999.7 shows as 19999. The text is stored in view_ even
    // without a cell; where there is one, refreshPanels paints from the same place.
    view_.sliceTime.text = std::to_string(static_cast<long long>(microseconds));
    if (sliceTime_ != nullptr) {
        sliceTime_->showCell(view_.sliceTime);
    }
}

void DebugWindow::blinkTape() {
    if (tapeBlinker_ == nullptr) {
        return;
    }
    Cell blink;
    // generateDouble gives 0 up to but not including 1, so the argument runs from 0 to just below
    // 15. The colour goes to the label directly and not into view_, so it stays until the next
    // blink.
    blink.background = tapeBlinkerRgb(QRandomGenerator::global()->generateDouble() * 15.0);
    tapeBlinker_->showCell(blink);
    // Paints at once, where update would wait for control to return to the event loop.
    tapeBlinker_->repaint();
}

// Searches all panels and returns the first button with exactly this caption, so it suits only
// captions used once. The Clear buttons are told apart by their "log" property instead.
QPushButton* DebugWindow::button(const QString& caption) const {
    for (QPushButton* candidate : findChildren<QPushButton*>()) {
        if (candidate->text() == caption) {
            return candidate;
        }
    }
    return nullptr;
}

// Reads decimal digits only: "4096" with spaces around it gives 4096, while an empty field, "1F"
// or a number too large for an int gives 0.
int32_t DebugWindow::breakPointValue(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

void DebugWindow::closeEvent(QCloseEvent* event) {
    // Refusing the event keeps the window alive, so closing only hides it. Both timers run on, and
    // the speed readout still reaches the main window's caption. The setting is cleared before
    // showMarks is called, so that the main window finds the new value.
    event->ignore();
    hide();
    m_.settings.debug = false;
    emulator_.mainWindow().showMarks();
}

}  // namespace k8::ui
