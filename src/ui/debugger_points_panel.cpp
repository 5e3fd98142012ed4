// The Debugger window's breakpoints panel (breakpoints and watchpoints, enabled by their check
// box, made from the fields, removed) and its trace and profile panel.

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/debug/disassembler.h"
#include "core/debug/expression.h"
#include "ui/debugger_window.h"

namespace k8::ui {

namespace {

// Limits for the panel's view only: refresh passes them to traceText and profileText, while
// saveTrace and saveProfile leave that argument out.
constexpr std::size_t kTraceLinesShown = 200;
constexpr std::size_t kProfileLinesShown = 40;

// One list row for a breakpoint. The hit count is part of the text, so a new hit makes the row
// differ and refresh rebuilds the list.
QString pointText(const Debugger& d, const Breakpoint& b) {
    const std::string label = labelNear(d.symbols, b.address);
    QString text =
        QString("%1  break %2").arg(b.id).arg(QString::fromStdString(hexWordText(b.address)));
    if (!label.empty()) {
        text += " (" + QString::fromStdString(label) + ")";
    }
    // A condition without steps means an unconditional breakpoint, which is what
    // addBreakpointFromFields makes from an empty condition field.
    if (!b.condition.steps.empty()) {
        text += " if " + QString::fromStdString(b.condition.text);
    }
    // The hits are filled into a string of their own: arg() on the whole text would also replace a
    // "%1" that happened to stand in the label or the condition.
    return text + QString("  hits %1").arg(b.hits);
}

QString pointText(const Watchpoint& w) {
    // The same five words as the entries of watchKind_, so a row reads as it was entered: a port
    // that is not read is "out", memory both read and written is "rw".
    const QString kind = w.port ? (w.onRead ? "in" : "out")
                                : (w.onRead && w.onWrite ? "rw"
                                   : w.onRead            ? "read"
                                                         : "write");
    QString range = QString::fromStdString(w.port ? hexByteText(w.first) : hexWordText(w.first));
    // A single address is shown once, a longer range as "first..last", the form the range field
    // takes. Ports made from the fields have equal ends and never get here.
    if (w.last != w.first) {
        range += ".." + QString::fromStdString(hexWordText(w.last));
    }
    return QString("%1  watch %2 %3  hits %4").arg(w.id).arg(kind).arg(range).arg(w.hits);
}

}  // namespace

PointsPanel::PointsPanel(Machine& m, Debugger& d, QWidget* parent) : QWidget(parent), m_(m), d_(d) {
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    // itemChanged also fires when code alters an item, so filling_ keeps refresh's own changes
    // from being taken for a click on a check box.
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_) {
            enableById(d_, item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
        }
    });
    layout->addWidget(list_);
    auto* remove = new QPushButton("Remove", this);
    connect(remove, &QPushButton::clicked, this, &PointsPanel::removeSelected);
    layout->addWidget(remove);
    auto* breakRow = new QHBoxLayout;
    breakAddress_ = new QLineEdit(this);
    breakAddress_->setPlaceholderText("address or label");
    connect(breakAddress_, &QLineEdit::returnPressed, this, &PointsPanel::addBreakpointFromFields);
    condition_ = new QLineEdit(this);
    condition_->setPlaceholderText("condition, such as a == 0x20 && (hl) != 0");
    connect(condition_, &QLineEdit::returnPressed, this, &PointsPanel::addBreakpointFromFields);
    auto* addBreak = new QPushButton("Add breakpoint", this);
    connect(addBreak, &QPushButton::clicked, this, &PointsPanel::addBreakpointFromFields);
    breakRow->addWidget(breakAddress_);
    breakRow->addWidget(condition_);
    breakRow->addWidget(addBreak);
    layout->addLayout(breakRow);
    auto* watchRow = new QHBoxLayout;
    watchKind_ = new QComboBox(this);
    // addWatchFromFields compares these very words, so a change here has to be made there and in
    // pointText too.
    watchKind_->addItems({"write", "read", "rw", "in", "out"});
    watchRange_ = new QLineEdit(this);
    watchRange_->setPlaceholderText("address[..end] or port");
    auto* addWatch = new QPushButton("Add watch", this);
    connect(addWatch, &QPushButton::clicked, this, &PointsPanel::addWatchFromFields);
    watchRow->addWidget(watchKind_);
    watchRow->addWidget(watchRange_);
    watchRow->addWidget(addWatch);
    layout->addLayout(watchRow);
    breakOnInterrupt_ = new QCheckBox("Break on interrupt entry", this);
    // clicked comes from the user alone; the setChecked in refresh does not raise it, so showing
    // the state never writes it back.
    connect(breakOnInterrupt_, &QCheckBox::clicked, this, [this](bool on) {
        d_.breakOnInterrupt = on;
        refreshDebugger(d_);
    });
    layout->addWidget(breakOnInterrupt_);
    note_ = new QLabel(this);
    layout->addWidget(note_);
}

// Builds the wanted rows first and touches the list only when they differ from what it shows. The
// window calls this on every timer tick, and a rebuild each time would disturb the selection and
// the scrolling. Entry k of texts and of states is the same point, breakpoints before watchpoints.
void PointsPanel::refresh() {
    QStringList texts;
    std::vector<std::pair<int, bool>> states;
    for (const Breakpoint& b : d_.breakpoints) {
        texts << pointText(d_, b);
        states.emplace_back(b.id, b.enabled);
    }
    for (const Watchpoint& w : d_.watchpoints) {
        texts << pointText(w);
        states.emplace_back(w.id, w.enabled);
    }
    // Equal counts are required before the loop, so item(k) exists for each k it visits. The ids
    // need no comparison of their own, as each text begins with one.
    bool same = list_->count() == texts.size();
    for (int k = 0; same && k < texts.size(); ++k) {
        same = list_->item(k)->text() == texts[k] &&
               (list_->item(k)->checkState() == Qt::Checked) == states[k].second;
    }
    if (!same) {
        // clear() loses the current row, so its number is kept and limited to the new length: with
        // row 4 current and four rows left, min(4, 3) selects row 3. An empty list gives -1, no
        // row.
        const int row = list_->currentRow();
        // Set until the last item has its data: the flags, the check mark and the id are stored
        // one by one, and each may raise itemChanged before the id is there.
        filling_ = true;
        list_->clear();
        for (int k = 0; k < texts.size(); ++k) {
            auto* item = new QListWidgetItem(texts[k], list_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(states[k].second ? Qt::Checked : Qt::Unchecked);
            item->setData(Qt::UserRole, states[k].first);
        }
        filling_ = false;
        list_->setCurrentRow(std::min(row, list_->count() - 1));
    }
    breakOnInterrupt_->setChecked(d_.breakOnInterrupt);
}

// Both fields are parsed before the debugger is touched, so a bad address or condition adds
// nothing and only puts the reason in the note. The address is tried first; if it fails, the
// condition is not parsed.
bool PointsPanel::addBreakpointFromFields() {
    int32_t address = 0;
    std::string problem;
    Expression condition;
    const std::string conditionText = condition_->text().trimmed().toStdString();
    if (!parseAddress(breakAddress_->text().trimmed().toStdString(), d_.symbols, address,
                      problem) ||
        (!conditionText.empty() &&
         !parseExpression(conditionText, d_.symbols, condition, problem))) {
        note_->setText(QString::fromStdString(problem));
        return false;
    }
    addBreakpoint(d_, address, std::move(condition));
    note_->clear();
    refresh();
    return true;
}

bool PointsPanel::addWatchFromFields() {
    Watchpoint w;
    const QString kind = watchKind_->currentText();
    // "in" sets port and onRead, "rw" sets onRead and onWrite without port, so at least one of the
    // two directions is set for each word in the box.
    w.port = kind == "in" || kind == "out";
    w.onRead = kind == "read" || kind == "rw" || kind == "in";
    w.onWrite = kind == "write" || kind == "rw" || kind == "out";
    // Splitting yields at least one part, even from an empty field, so ends[0] is there. With one
    // part, ends[0] and ends.back() are the same text and the range is a single address; three
    // parts or more are refused.
    const QStringList ends = watchRange_->text().trimmed().split("..");
    std::string problem;
    const bool read = ends.size() <= 2 &&
                      parseAddress(ends[0].toStdString(), d_.symbols, w.first, problem) &&
                      parseAddress(ends.back().toStdString(), d_.symbols, w.last, problem);
    // A range must not run backwards, and a port takes one number up to 0xFF: even "10..10" is
    // refused for a port because it has two parts.
    if (!read || w.last < w.first || (w.port && (w.last > 0xFF || ends.size() > 1))) {
        // An empty problem means the addresses themselves gave no complaint, so the note states
        // the general rule instead.
        note_->setText(problem.empty() ? "watch: a range from low to high, a port 0..FF"
                                       : QString::fromStdString(problem));
        return false;
    }
    addWatchpoint(d_, w);
    note_->clear();
    refresh();
    return true;
}

// The id is read before refresh, which may clear the list and delete the item; the pointer must
// not be used after that. Without a current row nothing happens.
void PointsPanel::removeSelected() {
    QListWidgetItem* item = list_->currentItem();
    if (item != nullptr) {
        removeById(d_, item->data(Qt::UserRole).toInt());
        refresh();
    }
}

TracePanel::TracePanel(Debugger& d, QWidget* parent) : QWidget(parent), d_(d) {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    trace_ = new QCheckBox("Trace (last 100,000 instructions)", this);
    profile_ = new QCheckBox("Profile", this);
    // Switched on: started empty, written nowhere until saved; off: kept for showing and saving.
    const auto onClick = [this](QCheckBox* box, auto start, bool& on) {
        // The handler outlives this call, so start is copied; on refers to the flag inside the
        // debugger, not to a local. It is set after start(), so the box has the last word on it.
        connect(box, &QCheckBox::clicked, this, [this, start, &on](bool checked) {
            if (checked) {
                start();
            }
            on = checked;
            refreshDebugger(d_);
            refresh();
        });
    };
    onClick(
        trace_, [this] { startTrace(d_.trace, ""); }, d_.trace.on);
    onClick(
        profile_, [this] { startProfile(d_.profile, ""); }, d_.profile.on);
    auto* saveTraceButton = new QPushButton("Save trace...", this);
    connect(saveTraceButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Save trace", "trace.txt");
        if (!path.isEmpty()) {
            saveTrace(path);
        }
    });
    auto* saveProfileButton = new QPushButton("Save profile...", this);
    connect(saveProfileButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Save profile", "profile.txt");
        if (!path.isEmpty()) {
            saveProfile(path);
        }
    });
    row->addWidget(trace_);
    row->addWidget(profile_);
    row->addWidget(saveTraceButton);
    row->addWidget(saveProfileButton);
    layout->addLayout(row);
    view_ = new QPlainTextEdit(this);
    view_->setReadOnly(true);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(view_);
    note_ = new QLabel(this);
    layout->addWidget(note_);
}

void TracePanel::refresh() {
    // The boxes follow the debugger even while the machine runs, hence before the return below.
    trace_->setChecked(d_.trace.on);
    profile_->setChecked(d_.profile.on);
    // The text is made only while the machine stands still: while it runs, it changes anyway.
    if (!d_.held) {
        return;
    }
    std::string text;
    // The recorded data decides, not the switch, so a trace that was turned off stays in view.
    if (d_.trace.count > 0) {
        text += traceText(d_.trace, d_.symbols, kTraceLinesShown);
    }
    if (!d_.profile.instructions.empty()) {
        text += profileText(d_.profile, d_.symbols, kProfileLinesShown);
    }
    const QString shown = QString::fromStdString(text);
    // Setting the text again would reset the scroll position and the selection on every timer
    // tick, so an unchanged text is left alone.
    if (view_->toPlainText() != shown) {
        view_->setPlainText(shown);
    }
}

// Makes its text afresh from the debugger instead of taking it from the view, so it does not
// depend on the machine being held. The note tells the outcome either way.
bool TracePanel::saveTrace(const QString& path) {
    std::string problem;
    const bool saved = saveDebugText(path.toStdString(), traceText(d_.trace, d_.symbols), problem);
    note_->setText(saved ? "trace saved" : QString::fromStdString(problem));
    return saved;
}

bool TracePanel::saveProfile(const QString& path) {
    std::string problem;
    const bool saved =
        saveDebugText(path.toStdString(), profileText(d_.profile, d_.symbols), problem);
    note_->setText(saved ? "profile saved" : QString::fromStdString(problem));
    return saved;
}

}  // namespace k8::ui
