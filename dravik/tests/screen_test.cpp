// The real program in a real window on the X display that the test command
// provides: press Start, let it run, and look at a screenshot.
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString Run(const QString& program, const QStringList& arguments, int timeoutMs = 30000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

int Field(const QString& text, const char* label)
{
    const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
    const auto match = re.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

int Count(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

}  // namespace

class ScreenTest : public QObject {
    Q_OBJECT

private slots:
    void startRunsAndDraws();
};

void ScreenTest::startRunsAndDraws()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X display");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    QProcess dravik;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    dravik.setProcessEnvironment(env);
    dravik.setWorkingDirectory(dir.path());
    dravik.start(QStringLiteral(DRAVIK_PROGRAM), {});
    QVERIFY(dravik.waitForStarted());

    const QString wid = Run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QStringLiteral("^Dravik$")})
                            .split(u'\n', Qt::SkipEmptyParts)
                            .value(0);
    QVERIFY2(!wid.isEmpty(), "the window did not appear");
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), wid});
    const int left = Field(info, "Absolute upper-left X");
    const int top = Field(info, "Absolute upper-left Y");
    const int width = Field(info, "Width");
    const int height = Field(info, "Height");
    QCOMPARE(width, 769);
    const int menuHeight = height - 536;
    QVERIFY(menuHeight > 0);

    QTest::qWait(500);  // let the freshly mapped window settle before clicking
    // Start sits at (16, 496) in the client area, 57 × 25.
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), wid, QStringLiteral("44"),
                                    QString::number(menuHeight + 508), QStringLiteral("click"), QStringLiteral("1")});

    // The run draws a point now and then; how soon depends on the machine's load, so look
    // again until the diagram holds enough of them.
    const QString shot = dir.filePath(QStringLiteral("screen.png"));
    int discPixels = 0;
    int points = 0;
    const auto look = [&] {
        Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
        const QImage screen(shot);
        if (screen.isNull())
            return false;
        const QImage client = screen.copy(left, top + menuHeight, 769, 536);
        // Green discs inside the box walls (columns 72 and 228 at scale 50).
        discPixels = Count(client, QRect(73, 1, 155, 411), qRgb(0, 128, 0));
        // Plotted points inside the diagram's axes.
        points = Count(client, QRect(312 + 21, 21, 407, 359), qRgb(0, 0, 0));
        return discPixels > 8 * 30 && points > 10;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(look(),
                              qPrintable(QStringLiteral("green pixels in the box: %1, points in the diagram: %2")
                                             .arg(discPixels)
                                             .arg(points)),
                              120000);
    if (const QByteArray keep = qgetenv("DRAVIK_SCREENSHOT"); !keep.isEmpty())
        QFile::copy(shot, QString::fromLocal8Bit(keep));

    dravik.terminate();
    QVERIFY(dravik.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(ScreenTest)
#include "screen_test.moc"
