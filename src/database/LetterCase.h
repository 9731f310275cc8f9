#pragma once
// The letter-case rule of every list, in one place. A list counts two of its texts as
// one entry (twins) by one of three rules, and each list's rules are named here
// (Letter_Case_Of), so that a reader sees which applies where:
//
//   list                             added (Add, edit,     imported        one Remove takes
//                                    browse)
//   website, e-mail, file, program   Unicode               Exact           Exact
//   and window lists
//   always-allowed programs          Unicode               (no import)     Ascii
//   users                            Ascii (stored),       Ascii           the listed row
//                                    Unicode (listed)
//   user exceptions                  Ascii (stored),       (no import)     the listed row
//                                    Unicode (listed)
//
// An import stores a line that differs from an entry in letter case only as a new entry
// (unless the table's own rule compares ignoring case: Owner_List_Inserts follows the
// column's collation); an Add refuses it. Every rule matches a text in any of its stored
// forms (modDB::Stored_Forms).
//
// Layer: database.

#include <QString>

namespace modDBFunctions {

enum class Letter_Case {
    // Only the same text is the same entry.
    Exact,
    // a-z and A-Z are one letter, as the database's UPPER() folds them: the rule of a
    // comparison made in SQL (Sql_Upper), such as "UPPER(USER_NAME) IN (...)".
    Ascii,
    // Every letter and its other case are one, as the list views compare their items
    // (platform::Folded_Text, ListView::Contains_Text_Ignore_Case): the rule of a
    // comparison made in the console, over the texts read.
    Unicode,
};

// The key of strText under rule: two texts are one entry when their keys are equal.
QString Letter_Case_Key(Letter_Case rule, const QString& strText);

// The rules of one list.
struct List_Letter_Case {
    Letter_Case added;     // the twins an Add, an edit or a browse refuses as stored
    Letter_Case imported;  // the twins an import does not store again
    Letter_Case removed;   // what the delete of one listed text takes with it
};

// The rules of the list stored in strTable (see the table above); a list of an owner's
// texts that is not named there has the lists' rules.
List_Letter_Case Letter_Case_Of(const QString& strTable);

}  // namespace modDBFunctions
