/*
 * Checks a film's "parameter.dat" the way its build reads it, so that the launcher knows before
 * starting the build whether it will simulate, play back or stop at the file. ReadFilmRunMode
 * checks the path and the size, then hands the bytes to ReadRunMode. ReadRunMode walks the fixed
 * Groups table in order: for each group it consumes the counted label words and then the listed
 * values through one WordReader. The reader keeps a single read position and, on the first fault,
 * fills its problem text with file, line and cause. Only the first value of group RunModeGroup is
 * kept; 1 gives Simulates, any other whole number PlaysBack.
 */
#include "parameter_file.h"

#include "program_language.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// The build reads no larger input table, and a label word no longer.
constexpr qint64 MaxInputBytes = 4 * 1024 * 1024;
// A label of 40 bytes is refused, while one of 39 bytes still passes.
constexpr int MaxLabelLength = 39;

// Count: the step limit, a 64-bit number of steps.
enum class Kind { Real, Int, Count };

struct Value {
    const char* what;  // as the build names it in its messages
    Kind kind;
};

// labels is how many label words come before the values; only the first valueCount entries of
// values are read, so valueCount never exceeds 3.
struct Group {
    int labels;
    Value values[3];
    int valueCount;
};

// The thirteen groups of the file in their order.
const Group Groups[] = {
    {4, {{"m0", Kind::Real}, {"sigma0", Kind::Real}, {"eps0", Kind::Real}}, 3},
    {3, {{"eps_g", Kind::Real}, {"sigma_g", Kind::Real}, {TrNoop("the mass of 'g' atoms"), Kind::Real}}, 3},
    {2, {{"eps_r", Kind::Real}, {"sigma_r", Kind::Real}, {TrNoop("the mass of 'r' atoms"), Kind::Real}}, 3},
    {2, {{"eps_gr", Kind::Real}, {"sigma_gr", Kind::Real}}, 2},
    {2, {{"dt", Kind::Real}}, 1},
    {2, {{TrNoop("the initial speed"), Kind::Real}}, 1},
    {2, {{"gravity", Kind::Real}}, 1},
    {2, {{TrNoop("steps per frame"), Kind::Int}}, 1},
    {2, {{TrNoop("the run mode"), Kind::Int}, {TrNoop("the record switch"), Kind::Int}}, 2},
    {2, {{TrNoop("the step limit"), Kind::Count}}, 1},
    {2, {{TrNoop("the fixed-edge switch"), Kind::Int}, {TrNoop("the strain-edge switch"), Kind::Int}}, 2},
    {3, {{TrNoop("the thermostat gain"), Kind::Real}, {TrNoop("the thermostat target"), Kind::Real}}, 2},
    {3, {{TrNoop("the wall switch"), Kind::Int}}, 1},
};
// A zero-based index into Groups: the ninth group, whose first value is the run mode and whose
// second is the record switch.
constexpr int RunModeGroup = 8;

// The program's locale may write numbers with a decimal comma; the file never does.
locale_t CLocale()
{
    // Made on the first call and kept for the whole process; each conversion below passes it, so
    // '.' is the decimal separator whatever locale the program has set.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
// A byte 0xFF is taken as the end of the input: AtEnd stops at it, TokenEnds lets a number end on
// it, and Missing reports it by name.
bool IsEndByte(char c) { return static_cast<unsigned char>(c) == 0xFF; }

// Bytes outside printable ASCII as \xNN, so that a message shows what stands in the file.
QString Escaped(const QByteArray& bytes)
{
    QString out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Worked example: a tab comes out as "\x09", and a byte 0xFF as "\xFF".
        if (c >= 0x20 && c < 0x7F)
            out += QLatin1Char(ch);
        else
            out += QStringLiteral("\\x") + QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return out;
}

// Walks the words of the file; on a fault `problem` says where and what, as the build does.
class WordReader {
public:
    WordReader(const QByteArray& text, const QString& fileName) : text(text), fileName(fileName) {}

    QString problem;

    // Any bytes up to the next blank count as one label, so a number standing where a label
    // belongs is silently taken as a label. On a label that is too long, pos goes back to the
    // label's start, so Fail reports the label's own line.
    bool Label()
    {
        if (AtEnd())
            return Missing(TrNoop("a label word"));
        const qsizetype start = pos;
        while (pos < text.size() && !IsSpace(text[pos]))
            ++pos;
        if (pos - start > MaxLabelLength) {
            pos = start;
            return Fail(Tr("label word longer than %1 characters").arg(MaxLabelLength));
        }
        return true;
    }

    bool Real(const char* what)
    {
        SkipSpace();
        const char* begin = text.constData() + pos;
        char* end = nullptr;
        // strtod_l also accepts forms such as "inf" and "nan"; those pass the token check and are
        // then refused by the isfinite test below.
        const double v = strtod_l(begin, &end, CLocale());
        if (end == begin || !TokenEnds(pos + (end - begin)))
            return Missing(what);
        if (!std::isfinite(v))
            return Fail(Tr("%1 is not a finite number: \"%2\"").arg(Tr(what), NextToken()));
        pos += end - begin;
        return true;
    }

    // Only values in [lo, hi] are accepted. A value outside that range, or one that overflows long
    // long (ERANGE), is reported as missing rather than as out of range. For example, "2147483648"
    // read as an Int exceeds INT_MAX by one and gives "... expected".
    bool Integer(const char* what, long long lo, long long hi, long long& out)
    {
        SkipSpace();
        if (pos >= text.size())
            return Missing(what);
        const char* begin = text.constData() + pos;
        char* end = nullptr;
        // strtoll_l only sets errno on failure, so a stale ERANGE from earlier must be cleared
        // first.
        errno = 0;
        const long long v = strtoll_l(begin, &end, 0, CLocale());  // base 0: the rules of "%i"
        if (end == begin || errno == ERANGE || v < lo || v > hi || !TokenEnds(pos + (end - begin)))
            return Missing(what);
        pos += end - begin;
        out = v;
        return true;
    }

private:
    void SkipSpace()
    {
        while (pos < text.size() && IsSpace(text[pos]))
            ++pos;
    }

    bool AtEnd()
    {
        SkipSpace();
        return pos >= text.size() || IsEndByte(text[pos]);
    }

    // A number must be the whole token: "0,01" is a fault, not 0 and a label ",01".
    bool TokenEnds(qsizetype at) const { return at >= text.size() || IsSpace(text[at]) || IsEndByte(text[at]); }

    QString NextToken() const
    {
        qsizetype end = pos;
        while (end < text.size() && !IsSpace(text[end]) && end - pos < 40)
            ++end;
        return Escaped(text.mid(pos, end - pos));
    }

    // Chooses among three wordings by what stands at the read position: the end of the text, a
    // 0xFF byte, or a token that could not be read.
    bool Missing(const char* what)
    {
        SkipSpace();
        if (pos >= text.size()) {
            // The last line that holds anything is where the reader looked in vain.
            while (pos > 0 && IsSpace(text[pos - 1]))
                --pos;
            return Fail(Tr("ends before %1").arg(Tr(what)));
        }
        if (IsEndByte(text[pos]))
            return Fail(Tr("byte 0xFF, read as the end of the file, stands where %1 belongs")
                            .arg(Tr(what)));
        return Fail(Tr("%1 expected, found \"%2\"").arg(Tr(what), NextToken()));
    }

    bool Fail(const QString& cause)
    {
        const qsizetype line = text.left(pos).count('\n') + 1;
        problem = Tr("%1: line %2: %3").arg(fileName).arg(line).arg(cause);
        return false;
    }

    const QByteArray& text;
    const QString fileName;
    qsizetype pos = 0;
};

RunModeReading Refused(const QString& problem) { return {FilmRunMode::Refused, problem}; }

}  // namespace

RunModeReading ReadRunMode(const QByteArray& text, const QString& fileName)
{
    WordReader in(text, fileName);
    long long runMode = 0;
    // Groups are read strictly in order, and the first failure returns at once, so only the
    // earliest fault in the file is ever reported.
    for (int g = 0; g < int(std::size(Groups)); ++g) {
        const Group& group = Groups[g];
        for (int i = 0; i < group.labels; ++i)
            if (!in.Label())
                return Refused(in.problem);
        for (int v = 0; v < group.valueCount; ++v) {
            const Value& value = group.values[v];
            long long whole = 0;
            // Count values take the full long long range, so a step limit of 4294967296 is read
            // without error.
            const bool ok = value.kind == Kind::Real ? in.Real(value.what)
                : value.kind == Kind::Int            ? in.Integer(value.what, INT_MIN, INT_MAX, whole)
                                                     : in.Integer(value.what, LLONG_MIN, LLONG_MAX, whole);
            if (!ok)
                return Refused(in.problem);
            if (g == RunModeGroup && v == 0)
                runMode = whole;
        }
    }
    // Worked example: an octal "01" is 1 and gives Simulates, while "010" is 8 and gives
    // PlaysBack.
    return {runMode == 1 ? FilmRunMode::Simulates : FilmRunMode::PlaysBack, {}};
}

RunModeReading ReadFilmRunMode(const QString& directory)
{
    const QString name = directory + QStringLiteral("/parameter.dat");
    const QFileInfo info(name);
    if (!info.exists())
        return Refused(name + Tr(": cannot be opened (it does not exist)"));
    // Opening a pipe of that name would wait for a writer.
    if (!info.isFile())
        return Refused(name + Tr(": is not a regular file"));
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return Refused(name + Tr(": cannot be opened (%1)").arg(file.errorString()));
    // Reading one byte past the limit detects a file that is too large without reading all of it;
    // a file of exactly MaxInputBytes still passes.
    const QByteArray text = file.read(MaxInputBytes + 1);
    if (text.size() > MaxInputBytes)
        return Refused(name + Tr(": holds more than the %1 bytes an input table may have").arg(MaxInputBytes));
    return ReadRunMode(text, name);
}
