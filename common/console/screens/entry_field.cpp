/*
 * Reads one typed entry key by key: enterField applies the rules to each key, echoes what it takes
 * and loops until a key ends the entry, and lineInput is the same loop with fixed rules.
 */
#include "entry_field.h"

namespace bvl {

namespace {

bool taken(const EntryRules& rules, const Key& key) {
    // Keys of more than one character are turned away before their code is compared.
    if (key.size() != 1) return false;
    const int code = firstCode(key);
    return code >= rules.lowest && code <= rules.highest;
}

}  // namespace

std::optional<std::string> enterField(Console& console, const EntryRules& rules) {
    auto refuse = [&] {
        if (rules.beepOnRefusal) console.beep();
    };
    auto end = [&] {
        if (rules.lineEnd) console.printLine();
    };
    if (rules.echoColumn) console.locate(std::nullopt, *rules.echoColumn, true);
    std::string entry;
    for (;;) {
        Key key;
        while (key.empty()) key = console.waitKey();
        // When Esc does not cancel, it falls through to the range test, where its code 27 lies
        // below the default lowest of 32.
        if (key == kEsc && rules.escCancels) {
            end();
            return std::nullopt;
        }
        if (key == kEnter) {
            if (entry.empty() && rules.emptyEnter == EmptyEnter::Refuse) {
                refuse();
                continue;
            }
            end();
            if (entry.empty() && rules.emptyEnter == EmptyEnter::Cancel) return std::nullopt;
            return entry;
        }
        if (key == kBackspace) {
            if (entry.empty()) {
                refuse();
                continue;
            }
            // The entry runs on into the next row past column 80.
            entry.pop_back();
            console.eraseBack();
            continue;
        }
        if (!taken(rules, key) || (rules.maxLength != 0 && entry.size() >= rules.maxLength)) {
            refuse();
            continue;
        }
        console.print(key);
        // One character is kept for each one shown, so Backspace can remove one from both.
        entry += rules.keep ? rules.keep(key[0]) : key[0];
        if (rules.endsWhenFull && entry.size() == rules.maxLength) return entry;
    }
}

std::string lineInput(Console& console) {
    EntryRules rules;
    rules.escCancels = false;
    rules.beepOnRefusal = false;
    rules.lineEnd = true;
    // There is always a value here: Esc does not cancel, and the default emptyEnter accepts an
    // empty entry.
    return *enterField(console, rules);
}

}  // namespace bvl
