#pragma once
// Rewrites the case-insensitive equality "$ieq$" of MSXML's older selection
// language into XPath 1.0, so that pugixml can compile it:
//   @name $ieq$ 'CkCk'   ->   translate(@name,'ABC…','abc…')='ckck'
// Letters folded: ASCII, Latin-1, Greek, Cyrillic and the full-width Latin
// letters. Text without "$ieq$" is returned unchanged. Throws xml::Error when
// an operand is missing or a string literal is not closed.

#include <QString>

namespace xml {

QString rewriteCaseInsensitiveEquality(const QString& xpath);

}  // namespace xml
