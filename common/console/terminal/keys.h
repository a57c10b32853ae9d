// Keys as the programs see them: empty, one character, or 0 and a scan code.
#pragma once

#include <string>

namespace bvl {

using Key = std::string;

inline const Key kEnter = "\r";
inline const Key kEsc = "\x1b";
inline const Key kBackspace = "\b";

enum ScanCode : unsigned char {
    kScanF1 = 59,  // F1 to F10 are 59 to 68
    kScanHome = 71,
    kScanUp = 72,
    kScanPgUp = 73,
    kScanLeft = 75,
    kScanRight = 77,
    kScanEnd = 79,
    kScanDown = 80,
    kScanPgDn = 81,
    kScanIns = 82,
    kScanDel = 83,
};

inline Key extendedKey(unsigned char scan) {
    return Key{'\0', static_cast<char>(scan)};
}
// A key the PC has no code for: a typed character outside code page 437, an
// Alt combination without a scan code, a key sequence cut short. Every
// prompt refuses it as it refuses any extended key; a wait for any key takes it.
inline const Key kForeignKey = extendedKey(0);

inline bool isExtended(const Key& key) {
    return key.size() == 2 && key[0] == '\0';
}
// The code of the key's first character, 0 for an empty or extended key.
inline int firstCode(const Key& key) {
    return key.empty() ? 0 : static_cast<unsigned char>(key[0]);
}

}  // namespace bvl
