/*
 * Reads list text files into fields and writes lists back as text files. Reading opens only a
 * regular file and reads it within MAX_LIST_FILE_BYTES. Decode_List_Text picks the encoding,
 * Looks_Like_Text rejects binary content, and each line is split by Split_List_Text_Line; fields
 * holding a control character are dropped and counted. The bool overload and Read_Import_File
 * translate the status: the latter shows a box for each refusal and throws only for an unreadable
 * file. Writing commits a QSaveFile of system-encoded entries with CR LF, and
 * Export_List_Text_File turns a failure into Cannot_Write.
 */
#include "services/ListTextFile.h"

#include "platform/Platform.h"
#include "services/modGlobal.h"
#include "services/StoredText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

// Fields are appended, never cleared, so the caller clears between lines. Trace of a, "b,c" x,d,
// gives "a", "b,c", "d" and "", since the text after the closing quote is skipped up to the comma.
void Split_List_Text_Line(const QString& strLine, QStringList& fields) {
    const int n = strLine.size();
    int i = 0;
    while (i < n) {
        while (i < n && (strLine[i] == QLatin1Char(' ') || strLine[i] == QLatin1Char('\t'))) ++i;
        // Reached only when blanks remain after the last comma: for "a, " the comma is not the
        // last character, so the push at the comma site is skipped, and this one adds the empty
        // field.
        if (i >= n) {
            // Trailing blanks after a comma still close an (empty) field.
            if (n > 0 && !fields.isEmpty() && strLine.trimmed().endsWith(QLatin1Char(','))) fields << QString();
            break;
        }
        if (strLine[i] == QLatin1Char('"')) {
            const int close = strLine.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote takes the rest of the line, so "abc with no closing quote gives
            // abc.
            const int end = close < 0 ? n : close;
            fields << strLine.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            // Whatever follows the closing quote up to the comma is passed over.
            const int comma = strLine.indexOf(QLatin1Char(','), i);
            if (comma < 0) break;
            i = comma + 1;
            // A comma that is the line's last character closes an empty field; without this, "a,"
            // would give only "a".
            if (i >= n) fields << QString();
        } else {
            const int comma = strLine.indexOf(QLatin1Char(','), i);
            if (comma < 0) {
                fields << strLine.mid(i);
                break;
            }
            fields << strLine.mid(i, comma - i);
            i = comma + 1;
            // Same rule as after a quoted field: "a,b," ends with an empty third field.
            if (i >= n) fields << QString();
        }
    }
}

namespace {

QString Decode_With(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// A file is text unless it holds a NUL or more control characters (line ends and
// tabs aside) than other characters.
bool Looks_Like_Text(const QString& strText) {
    // Counts run on decoded text, so C1 characters from Windows-1252 bytes also count as control.
    // For example, "ab" plus 0x01 is 1 control against 2 others and passes; a tie also passes.
    qsizetype lngControl = 0, lngOther = 0;
    for (const QChar ch : strText) {
        if (ch.unicode() == 0) return false;
        // Line ends and tabs count on neither side, so a file of blank lines is still text.
        if (ch == u'\r' || ch == u'\n' || ch == u'\t') continue;
        if (Is_Control_Character(ch)) ++lngControl;
        else ++lngOther;
    }
    return lngControl <= lngOther;
}

}  // namespace

QString Decode_List_Text(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    // A byte order mark decides the encoding and is stripped. Without one, the bytes go through
    // the stored-text rule, so UTF-16 without a mark is not recognised.
    if (view.startsWith("\xEF\xBB\xBF")) return Decode_With(QStringConverter::Utf8, view.sliced(3));
    if (view.startsWith("\xFF\xFE")) return Decode_With(QStringConverter::Utf16LE, view.sliced(2));
    if (view.startsWith("\xFE\xFF")) return Decode_With(QStringConverter::Utf16BE, view.sliced(2));
    return Decode_Utf8_Or_Windows_1252(view);
}

bool Is_Control_Character(QChar ch) {
    const char16_t c = ch.unicode();
    // Tab is not a control character here, so a field with a tab survives the filter in
    // Read_List_Text_File.
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

List_Text_Status Read_List_Text_File(const QString& strFileName, QStringList& fields, long& lngSkipped,
                                     QString& strError) {
    fields.clear();
    lngSkipped = 0;
    // Only a regular file is opened: opening a pipe would wait for a writer, and a
    // device such as /dev/zero never ends. A missing file fails at the opening.
    const QFileInfo info(strFileName);
    if (info.exists() && !info.isFile()) {
        strError = QStringLiteral("the file is not a regular file");
        return List_Text_Status::Not_A_File;
    }
    QFile file(strFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        strError = file.errorString();
        return List_Text_Status::Unreadable;
    }
    if (file.isSequential()) {  // replaced by something else since it was looked at
        strError = QStringLiteral("the file is not a regular file");
        return List_Text_Status::Not_A_File;
    }
    // The bound is checked before any byte is read, and again on what was read, in
    // case the file grows meanwhile.
    if (file.size() > MAX_LIST_FILE_BYTES) {
        strError = QStringLiteral("the file is larger than %1 MB").arg(MAX_LIST_FILE_BYTES >> 20);
        return List_Text_Status::Too_Large;
    }
    // The first pass fills exactly file.size() bytes; growth happens only if the file keeps
    // returning data.
    QByteArray bytes(file.size(), Qt::Uninitialized);
    qsizetype lngHave = 0;
    for (;;) {
        // What the size promised first; then whatever a file that grows meanwhile
        // holds beyond it, up to just past the bound.
        if (lngHave == bytes.size()) {
            if (bytes.size() > MAX_LIST_FILE_BYTES) break;
            // Grows by 64 KiB only while the buffer is at or below the bound. A file of exactly
            // 256 MB fills the buffer, grows once, reads 0, and is kept; anything longer stops
            // just past the bound and fails at the second check.
            bytes.resize(bytes.size() + (qsizetype(1) << 16));
        }
        const qint64 lngRead = file.read(bytes.data() + lngHave, bytes.size() - lngHave);
        if (lngRead < 0) {
            strError = file.errorString();
            return List_Text_Status::Unreadable;
        }
        if (lngRead == 0) break;
        lngHave += lngRead;
    }
    // Drops the unused part of the last growth step.
    bytes.truncate(lngHave);
    if (bytes.size() > MAX_LIST_FILE_BYTES) {
        strError = QStringLiteral("the file is larger than %1 MB").arg(MAX_LIST_FILE_BYTES >> 20);
        return List_Text_Status::Too_Large;
    }
    const QString strText = Decode_List_Text(bytes);
    if (!Looks_Like_Text(strText)) {
        strError = QStringLiteral("the file is not a text file");
        return List_Text_Status::Not_Text;
    }
    QStringList lineFields;
    const qsizetype n = strText.size();
    qsizetype start = 0;
    while (start < n) {
        // A line ends at CR LF, LF or CR.
        qsizetype end = start;
        while (end < n && strText[end] != u'\n' && strText[end] != u'\r') ++end;
        lineFields.clear();
        // The line excludes its line end, and an empty line (such as the one between CR LF CR LF)
        // yields no field.
        Split_List_Text_Line(QStringView(strText).sliced(start, end - start).toString(), lineFields);
        for (QString& strField : lineFields) {
            // A field is kept or counted whole. Moving it out is fine because lineFields is
            // cleared before the next line.
            if (std::any_of(strField.cbegin(), strField.cend(), Is_Control_Character)) ++lngSkipped;
            else fields << std::move(strField);
        }
        // CR LF is taken as one line end; a lone CR or LF ends a line by itself.
        if (end < n && strText[end] == u'\r' && end + 1 < n && strText[end + 1] == u'\n') ++end;
        start = end + 1;
    }
    return List_Text_Status::Read;
}

bool Read_List_Text_File(const QString& strFileName, QStringList& fields, QString& strError) {
    long lngSkipped = 0;
    if (Read_List_Text_File(strFileName, fields, lngSkipped, strError) == List_Text_Status::Read) return true;
    fields.clear();
    return false;
}

bool Read_Import_File(const QString& strFileName, QStringList& fields, long& lngSkipped) {
    QString strError;
    // Each status has a case; only Unreadable breaks out, so only it reaches the throw below.
    switch (Read_List_Text_File(strFileName, fields, lngSkipped, strError)) {
        case List_Text_Status::Read: return true;
        case List_Text_Status::Not_Text:
            platform::Message_Boxes().Show(strFileName + QStringLiteral(" is not a text file. Nothing was imported."),
                                           platform::vbExclamation, QStringLiteral("DravinoleTS"));
            return false;
        case List_Text_Status::Not_A_File:
            platform::Message_Boxes().Show(
                strFileName + QStringLiteral(" is not a regular file. Nothing was imported."),
                platform::vbExclamation, QStringLiteral("DravinoleTS"));
            return false;
        case List_Text_Status::Too_Large:
            platform::Message_Boxes().Show(
                strFileName + QStringLiteral(" is larger than %1 MB, more than any list holds. Nothing was imported.")
                                  .arg(MAX_LIST_FILE_BYTES >> 20),
                platform::vbExclamation, QStringLiteral("DravinoleTS"));
            return false;
        case List_Text_Status::Unreadable: break;
    }
    // The run-time error carries the open or read error text from the status call.
    throw Run_Time_Error(Err_No::File_Not_Found, QStringLiteral("Cannot read %1: %2").arg(strFileName, strError));
}

void Report_Skipped_Fields(long lngSkipped) {
    // A count of zero or less shows nothing; exactly 1 uses the singular message.
    if (lngSkipped <= 0) return;
    platform::Message_Boxes().Show(
        lngSkipped == 1 ? QStringLiteral("1 entry of the file held a control character and was not imported.")
                        : QStringLiteral("%1 entries of the file held control characters and were not imported.")
                              .arg(lngSkipped),
        platform::vbExclamation, QStringLiteral("DravinoleTS"));
}

void Cannot_Write(const QString& strFileName, const QString& strReason) {
    throw Run_Time_Error(75, QStringLiteral("Cannot write %1: %2").arg(strFileName, strReason));
}

void Export_List_Text_File(const QString& strFileName, const QStringList& entries) {
    QString strError;
    if (!Write_List_Text_File(strFileName, entries, strError)) Cannot_Write(strFileName, strError);
}

bool Write_List_Text_File(const QString& strFileName, const QStringList& entries, QString& strError) {
    // QSaveFile writes a temporary file, and commit renames it over strFileName. Until commit, the
    // old file stays as it was.
    QSaveFile file(strFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        strError = file.errorString();
        return false;
    }
    // One encoder serves every entry, so the encoding stays the same across the file.
    QStringEncoder encoder(QStringConverter::System);
    QByteArray chunk;
    for (const QString& entry : entries) {
        chunk += encoder.encode(entry);
        chunk += "\r\n";
        // Output is buffered and flushed once past 64 KiB. Write errors are not checked here,
        // because QSaveFile makes commit fail after any failed write.
        if (chunk.size() > (1 << 16)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    // A failed commit discards the temporary file and reports its error through strError.
    if (!file.commit()) {
        strError = file.errorString();
        return false;
    }
    return true;
}
