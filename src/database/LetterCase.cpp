/*
 * Maps a letter-case rule to the comparison key of a text, and a table name to its list's three
 * rules. Two texts count as the same entry when their keys under the rule match.
 */
#include "database/LetterCase.h"

#include "database/modDBFunctions.h"
#include "platform/TextCut.h"

namespace modDBFunctions {

QString Letter_Case_Key(Letter_Case rule, const QString& strText) {
    switch (rule) {
        case Letter_Case::Exact: return strText;
        case Letter_Case::Ascii: return Sql_Upper(strText);
        case Letter_Case::Unicode: return platform::Folded_Text(strText);
    }
    // Only a value outside the three enumerators reaches here, and it keys the text unchanged.
    return strText;
}

List_Letter_Case Letter_Case_Of(const QString& strTable) {
    if (strTable == QLatin1String("BYPASS_EXE_TBL"))
        return {Letter_Case::Unicode, Letter_Case::Exact, Letter_Case::Ascii};
    if (strTable == QLatin1String("USER_TBL") || strTable == QLatin1String("USER_EXCPN_TBL"))
        return {Letter_Case::Ascii, Letter_Case::Ascii, Letter_Case::Exact};
    // Any other table gets the lists' rules: Unicode for an Add, Exact for an import and a Remove.
    return {Letter_Case::Unicode, Letter_Case::Exact, Letter_Case::Exact};
}

}  // namespace modDBFunctions
