// The console's bytes, and the keys waiting for them.
#include "console.h"

namespace pcsim {

void Console::put(uint8_t b) {
    text_.push_back(char(b));
    while (!keysAfter_.empty() && text_.size() >= keysAfter_.front().first) {
        keyboard_.press(keysAfter_.front().second);
        keysAfter_.pop_front();
    }
}

void Console::pressAfter(size_t bytes, Key key) {
    if (text_.size() >= bytes) {
        keyboard_.press(key);
        return;
    }
    auto it = keysAfter_.begin();
    while (it != keysAfter_.end() && it->first <= bytes) ++it;
    keysAfter_.insert(it, {bytes, key});
}

}  // namespace pcsim
