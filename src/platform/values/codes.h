#pragma once
// Codes as clerks type them, scanners send them and files bring them
// (barcodes, serial numbers): what no clerk sees is not part of a code, and
// a control character cannot be one. Every path that looks a code up or
// stores it cleans it here first, so that a code typed, scanned or imported
// is the same text on either engine.

#include <QString>
#include <QStringView>

namespace values {

// The code without the characters that show nothing: Unicode's
// default-ignorable code points (the byte-order mark, the zero-width space,
// non-joiner and joiner, the word joiner and the invisible operators, the
// soft hyphen, the direction marks, embeddings and isolates, the variation
// selectors, the Hangul fillers, the tags ...), and GS1's group separator
// U+001D, which ends a variable-length field of a scanned code: a scanner
// sends it, a keyboard cannot, and the code is the same without it.
QString cleanedCode(QStringView code);

// True when the code can be stored as a code: no NUL, no other control
// character (U+0001-U+001F, U+007F-U+009F) but the group separator, and no
// half of a surrogate pair standing alone.
bool isCodeText(QStringView code);

// The code with every control character and lone surrogate shown as
// <U+XXXX>, for a message that names it.
QString visibleCode(QStringView code);

}  // namespace values
