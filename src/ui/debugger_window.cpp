/*
 * Puts the debugger's panels, command buttons and shortcuts into one window and keeps them in step
 * with the machine. A run button or its key calls a member that passes the command to the core
 * debugger, after which afterCommand makes the disassembly follow PC again and redraws. A timer
 * repeats the redraw while the window is visible, so changes made elsewhere appear too. The window
 * and its panels work on the same Machine and Debugger by reference, so both must outlive them.
 */
#include "ui/debugger_window.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/debug/disassembler.h"

namespace k8::ui {

DebuggerWindow::DebuggerWindow(Machine& m) : m_(m), d_(debuggerOf(m)) {
    setWindowTitle("Debugger");
    setObjectName("DebuggerWindow");
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    struct Command {
        QString caption;
        // A pointer to a member without arguments, so that one loop can connect every row; a new
        // command needs only its method and a row in the table.
        void (DebuggerWindow::*run)();
        QKeySequence key;
    };
    const Command commands[] = {
        {"Continue", &DebuggerWindow::continueRunning, Qt::Key_F5},
        {"Step into", &DebuggerWindow::stepInto, Qt::Key_F7},
        {"Step over", &DebuggerWindow::stepOver, Qt::Key_F8},
        {"Step out", &DebuggerWindow::stepOut, QKeySequence(Qt::SHIFT | Qt::Key_F8)},
        {"Frame", &DebuggerWindow::runFrame, {}},
        {"Slice", &DebuggerWindow::runSlice, {}},
        {"Run to cursor", &DebuggerWindow::runToCursor, Qt::Key_F4},
    };
    for (const Command& command : commands) {
        auto* button = new QPushButton(command.caption, this);
        // Frame and Slice have an empty key sequence, which leaves their buttons without a
        // shortcut.
        button->setShortcut(command.key);
        connect(button, &QPushButton::clicked, this, command.run);
        buttons->addWidget(button);
        buttons_.push_back(button);
    }
    auto* symbols = new QPushButton("Symbols...", this);
    symbols->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(symbols, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, "Symbols", QString(),
                                                          "pasmo symbols (*.sym);;All files (*)");
        if (!path.isEmpty()) {
            loadSymbols(path);
        }
    });
    buttons->addWidget(symbols);
    buttons_.push_back(symbols);
    layout->addLayout(buttons);
    stopLine_ = new QLabel(this);
    stopLine_->setObjectName("StopLine");
    stopLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(stopLine_);

    auto* body = new QHBoxLayout;
    disassembly_ = new DisassemblyPanel(m_, this);
    body->addWidget(disassembly_, 3);
    auto* tabs = new QTabWidget(this);
    registers_ = new RegistersPanel(m_, tabs);
    memory_ = new MemoryPanel(m_, d_, tabs);
    points_ = new PointsPanel(m_, d_, tabs);
    trace_ = new TracePanel(d_, tabs);
    tabs->addTab(registers_, "Registers");
    tabs->addTab(memory_, "Memory");
    tabs->addTab(points_, "Breakpoints");
    tabs->addTab(trace_, "Trace and profile");
    body->addWidget(tabs, 4);
    layout->addLayout(body);
    // Ctrl+B: the address field of a new breakpoint; Ctrl+G: the disassembly's go-to field.
    auto* newBreakpoint = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), this);
    connect(newBreakpoint, &QShortcut::activated, this, [this, tabs] {
        tabs->setCurrentWidget(points_);
        points_->breakAddress().setFocus();
    });
    auto* goTo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    connect(goTo, &QShortcut::activated, this, [this] { disassembly_->goTo().setFocus(); });

    refreshTimer_.setInterval(kDebuggerRefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] {
        // A hidden window skips the work; showEvent refreshes at once, so it does not open with
        // old contents.
        if (isVisible()) {
            refresh();
        }
    });
    refreshTimer_.start();
    resize(1000, 640);
}

// Compares the whole caption, dots included: "Symbols..." is found, "Symbols" gives null.
QPushButton* DebuggerWindow::button(const QString& caption) const {
    for (QPushButton* b : buttons_) {
        if (b->text() == caption) {
            return b;
        }
    }
    return nullptr;
}

void DebuggerWindow::refresh() {
    // The title says the stop too, so that it shows in the task bar.
    if (d_.held) {
        // The k8:: is needed because the member stopLine() hides the free function of that name;
        // the step commands below need it for the same reason.
        const QString line = QString::fromStdString(k8::stopLine(d_, m_));
        stopLine_->setText(line);
        setWindowTitle("Debugger: " + line);
    } else {
        stopLine_->setText(d_.engaged ? "running, watched" : "running");
        setWindowTitle("Debugger");
    }
    disassembly_->refresh();
    registers_->refresh();
    memory_->refresh();
    points_->refresh();
    trace_->refresh();
}

void DebuggerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// Following is switched on before the refresh so that this very redraw can already go by it, even
// if the user had looked at another address.
void DebuggerWindow::afterCommand() {
    disassembly_->followPc().setChecked(true);
    refresh();
}

void DebuggerWindow::continueRunning() {
    k8::continueRunning(d_);
    afterCommand();
}

void DebuggerWindow::stepInto() {
    k8::stepInto(d_);
    afterCommand();
}

void DebuggerWindow::stepOver() {
    k8::stepOver(d_, m_);
    afterCommand();
}

void DebuggerWindow::stepOut() {
    k8::stepOut(d_, m_);
    afterCommand();
}

void DebuggerWindow::runFrame() {
    runOneFrame(d_);
    afterCommand();
}

void DebuggerWindow::runSlice() {
    runOneSlice(d_);
    afterCommand();
}

void DebuggerWindow::runToCursor() {
    const int32_t address = disassembly_->cursorAddress();
    // cursorAddress gives -1 when there is no line under the cursor; then nothing runs and the
    // view stays as it is.
    if (address >= 0) {
        runTo(d_, address);
        afterCommand();
    }
}

bool DebuggerWindow::loadSymbols(const QString& path) {
    std::string problem;
    if (!loadPasmoSymbols(path.toStdString(), d_.symbols, problem)) {
        stopLine_->setText(QString::fromStdString(problem));
        return false;
    }
    // Redraws the panels with the new labels. refresh writes the stop line itself, so the label
    // count has to be set after it.
    refresh();
    stopLine_->setText(QString("%1 labels").arg(d_.symbols.byName.size()));
    return true;
}

}  // namespace k8::ui
