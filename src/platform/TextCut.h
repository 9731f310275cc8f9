#pragma once
// Cutting texts without splitting a character: a character outside the basic plane
// is a surrogate pair of two UTF-16 units, and no cut may keep one half of it. And the
// one letter-case rule of the lists.

#include <QString>

namespace platform {

// The first lngLength characters of strText, one fewer when the cut would split a
// surrogate pair: every cut of a text to a length goes through here, so no half
// character is ever kept.
QString Cut_Text(const QString& strText, qsizetype lngLength);
// strText without its unpaired surrogates (halves of characters).
QString Without_Half_Characters(const QString& strText);

// A text as a list compares it ignoring letter case (ListView::Contains_Text_Ignore_Case):
// two texts are the same entry when their folded texts are equal.
inline QString Folded_Text(const QString& strText) { return strText.toLower(); }

}  // namespace platform
