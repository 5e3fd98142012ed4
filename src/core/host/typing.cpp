/*
 * Converts characters to key strokes and plays them into the machine over time. typedKeysOf looks
 * up each character through typedKeyOf, and its keys go to Typist::add, which only appends them.
 * Typist::poll then moves between three states kept in `held_` and `resting_`: a key down, the
 * rest after its release, and ready for the next key. Each call makes at most one such step,
 * measured from `phaseStart_`, so the typing advances only as often as poll is called.
 */
#include "core/host/typing.h"

#include "core/hardware/keyboard.h"
#include "core/run/emulation.h"

namespace k8 {

namespace {

struct CharacterKey {
    char32_t character;
    TypedKey key;
};

constexpr int digit(char c) {
    return vk::Digit0 + (c - '0');
}

// The characters besides the letters, digits and Enter, row by row of firmware/keymap.asm.
constexpr CharacterKey kSymbols[] = {
    {'\'', {digit('1'), true}},
    {'"', {digit('2'), true}},
    {'+', {digit('3'), true}},
    {'!', {digit('4'), true}},
    {'%', {digit('5'), true}},
    {'/', {digit('6'), true}},
    {'=', {digit('7'), true}},
    {'(', {digit('8'), true}},
    {')', {digit('9'), true}},
    {'#', {digit('0'), true}},
    {'*', {vk::KeypadMultiply, false}},
    {'^', {vk::KeypadMultiply, true}},
    {'@', {vk::KeypadDivide, false}},
    {'~', {vk::KeypadDivide, true}},
    {'[', {vk::F6, false}},
    {'{', {vk::F6, true}},
    {']', {vk::F7, false}},
    {'}', {vk::F7, true}},
    {'<', {vk::F8, false}},
    {'>', {vk::F8, true}},
    {'\\', {vk::F9, false}},
    {'|', {vk::F9, true}},
    {',', {vk::OemComma, false}},
    {'?', {vk::OemComma, true}},
    {'.', {vk::OemPeriod, false}},
    {':', {vk::OemPeriod, true}},
    {'-', {vk::KeypadMinus, false}},
    {'_', {vk::KeypadMinus, true}},
    {' ', {vk::Space, false}},
};

std::optional<TypedKey> anyKeyOf(char32_t c) {
    if (c >= 'A' && c <= 'Z') {
        return TypedKey{vk::LetterA + static_cast<int>(c - 'A'), false};
    }
    if (c >= 'a' && c <= 'z') {
        return TypedKey{vk::LetterA + static_cast<int>(c - 'a'), true};
    }
    if (c >= '0' && c <= '9') {
        return TypedKey{vk::Digit0 + static_cast<int>(c - '0'), false};
    }
    if (c == '\r' || c == '\n') {
        return TypedKey{vk::Enter, false};
    }
    for (const CharacterKey& symbol : kSymbols) {
        if (symbol.character == c) {
            return symbol.key;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<TypedKey> typedKeyOf(char32_t c) {
    const std::optional<TypedKey> key = anyKeyOf(c);
    if (key && keyPositionOf(key->code).row < 0) {
        return std::nullopt;  // the small build has no key on F9
    }
    return key;
}

TypedText typedKeysOf(std::u32string_view text) {
    TypedText typed;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // The text "a", CR, LF, "b" thus gives three keys and skips nothing; a CR at the end or
        // before another character falls through and is an Enter itself.
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') {
            continue;  // the line feed after it makes the one Enter
        }
        if (const std::optional<TypedKey> key = typedKeyOf(text[k])) {
            typed.keys.push_back(*key);
        } else {
            ++typed.skipped;
        }
    }
    return typed;
}

void Typist::add(const std::vector<TypedKey>& keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
}

void Typist::poll(Machine& m) {
    const int64_t now = m.state.loop.totalCycles;
    // With phaseSlices_ at 2, the phase ends at the first poll that finds 2 * kSliceLength
    // T-states gone by, so a late poll lengthens a phase and never shortens it.
    const bool phaseOver = now - phaseStart_ >= int64_t{phaseSlices_} * kSliceLength;
    if (held_) {
        if (phaseOver) {
            release(m);
            resting_ = true;
            phaseStart_ = now;
        }
        // Returning here keeps a release and the next press in separate polls; with the rest
        // between them, a doubled letter such as "ll" reads as two strokes.
        return;
    }
    if (resting_ && !phaseOver) {
        return;
    }
    resting_ = false;
    // By now no rest is running, so a key added after an idle time goes down at the next poll
    // without a wait.
    if (keys_.empty()) {
        return;
    }
    held_ = keys_.front();
    keys_.pop_front();
    // Shift goes down before the key and up after it, so the typist never holds the key without
    // its Shift; otherwise a small letter could be read as a capital.
    if (held_->shift) {
        m.keyInput.press(m.state, vk::Shift, false);
    }
    m.keyInput.press(m.state, held_->code, false);
    phaseStart_ = now;
}

void Typist::stop(Machine& m) {
    if (held_) {
        release(m);
    }
    keys_.clear();
    // If this stayed set, busy() would report work after everything was dropped, until a later
    // poll ended the rest.
    resting_ = false;
}

void Typist::release(Machine& m) {
    m.keyInput.release(m.state, held_->code);
    if (held_->shift) {
        m.keyInput.release(m.state, vk::Shift);
    }
    // The reset comes last because the lines above read `held_`; poll and stop call this only
    // while a key is held.
    held_.reset();
}

}  // namespace k8
