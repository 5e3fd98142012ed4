#include "ui/debugger_window.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/debug/disassembler.h"

namespace k8::ui {

DebuggerWindow::DebuggerWindow(Machine& m) : m_(m), d_(debuggerOf(m)) {
    setWindowTitle("Debugger");
    setObjectName("DebuggerWindow");
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    const std::vector<std::pair<QString, void (DebuggerWindow::*)()>> commands = {
        {"Continue", &DebuggerWindow::continueRunning},
        {"Step into", &DebuggerWindow::stepInto},
        {"Step over", &DebuggerWindow::stepOver},
        {"Step out", &DebuggerWindow::stepOut},
        {"Frame", &DebuggerWindow::runFrame},
        {"Slice", &DebuggerWindow::runSlice},
        {"Run to cursor", &DebuggerWindow::runToCursor},
    };
    for (const auto& [caption, command] : commands) {
        auto* button = new QPushButton(caption, this);
        connect(button, &QPushButton::clicked, this, command);
        buttons->addWidget(button);
        buttons_.push_back(button);
    }
    auto* symbols = new QPushButton("Symbols...", this);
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

    refreshTimer_.setInterval(kDebuggerRefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            refresh();
        }
    });
    refreshTimer_.start();
    resize(1000, 640);
}

QPushButton* DebuggerWindow::button(const QString& caption) const {
    for (QPushButton* b : buttons_) {
        if (b->text() == caption) {
            return b;
        }
    }
    return nullptr;
}

void DebuggerWindow::refresh() {
    if (d_.held) {
        stopLine_->setText(QString::fromStdString(k8::stopLine(d_, m_)));
    } else if (d_.engaged) {
        stopLine_->setText("running, watched");
    } else {
        stopLine_->setText("running");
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
    refresh();
    stopLine_->setText(QString("%1 labels").arg(d_.symbols.byName.size()));
    return true;
}

}  // namespace k8::ui
