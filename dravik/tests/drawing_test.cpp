// The particle box and the diagram, pixel by pixel.
#include "box_view.h"
#include "diagram_view.h"
#include "gui_helpers.h"
#include "program_look.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using namespace dravik;
using dravik::test::RunFor;

namespace {

constexpr QRgb Face = qRgb(239, 239, 239);
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Green = qRgb(0, 128, 0);

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xff000000u; }

int Count(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += At(image, x, y) == colour;
    return n;
}

}  // namespace

class DrawingTest : public QObject {
    Q_OBJECT

private slots:
    void scaleGeometry_data();
    void scaleGeometry();
    void boxOutlineAtScaleFifty();
    void particleDiscAtScaleFifty();
    void onlyWhatMovedIsRedrawn();
    void pistonLine();
    void diagramPointAndTrail();
    void markersAndErrorBars();
    void repaintShowsTheWholePicture();
};

void DrawingTest::scaleGeometry_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("0") << 0 << 150 << 150;
    QTest::newRow("1") << 1 << 148 << 152;  // 148.5 and 151.5 round to even
    QTest::newRow("50") << 50 << 75 << 225;
    QTest::newRow("100") << 100 << 0 << 300;
}

void DrawingTest::scaleGeometry()
{
    QFETCH(int, position);
    QFETCH(int, left);
    QFETCH(int, right);
    BoxView view(769, 536, Face);
    view.ApplyScale(position, Face);
    QCOMPARE(view.BoxLeft, left);
    QCOMPARE(view.BoxRight, right);
    QCOMPARE(view.BoxTop, right - left + 40);
    QCOMPARE(view.ScaleX, (right - left) / 250.0);
    QCOMPARE(view.ScaleY, (right - left) / 340.0);
    // The walls stand three pixels outside the box.
    QCOMPARE(At(view.Image(), left - 3 < 0 ? 0 : left - 3, 200), left - 3 < 0 ? Face : Black);
    QCOMPARE(At(view.Image(), right + 3, 200), Black);
    // Every particle maps into the box's columns, every floor particle to row 410.
    QCOMPARE(view.Column(50), left);
    QCOMPARE(view.Column(300), right);
    QCOMPARE(view.Row(40), 410);
}

void DrawingTest::boxOutlineAtScaleFifty()
{
    BoxView view(769, 536, Face);
    view.ApplyScale(50, Face);
    const QImage& image = view.Image();
    for (int x = 72; x <= 228; ++x)
        QCOMPARE(At(image, x, 413), Black);
    QCOMPARE(At(image, 71, 413), Face);
    QCOMPARE(At(image, 229, 413), Face);
    for (int y = 1; y <= 413; ++y) {
        QCOMPARE(At(image, 72, y), Black);
        QCOMPARE(At(image, 228, y), Black);
    }
    QCOMPARE(At(image, 72, 414), Face);
    // open at the top, empty inside
    QCOMPARE(Count(image, QRect(73, 1, 155, 412), Black), 0);
}

void DrawingTest::particleDiscAtScaleFifty()
{
    auto box = std::make_unique<PistonBox>();
    box->ParticleCount = 1;
    box->X[1] = 50;
    box->Y[1] = 40;
    box->Piston = 200;
    BoxView view(769, 536, Face);
    view.ApplyScale(50, Face);
    view.AcquireTools(Face);
    view.DrawParticles(*box, false);
    QCOMPARE(view.DiscCol[1], 75);
    QCOMPARE(view.DiscRow[1], 410);

    // A ring around (75, 410): columns 73..76, rows 408..411, corners left out.
    const QImage& image = view.Image();
    for (const QPoint p : {QPoint(74, 408), QPoint(75, 408), QPoint(73, 409), QPoint(73, 410), QPoint(76, 409),
                           QPoint(76, 410), QPoint(74, 411), QPoint(75, 411)})
        QCOMPARE(At(image, p.x(), p.y()), Green);
    for (const QPoint p : {QPoint(74, 409), QPoint(75, 410), QPoint(73, 408), QPoint(76, 411)})
        QCOMPARE(At(image, p.x(), p.y()), Face);
    QCOMPARE(Count(image, QRect(60, 395, 40, 30), Green), 8);

    // Marked, particle 1 is yellow.
    box->X[1] = 100;
    view.DrawParticles(*box, true);
    // the old disc is erased
    QCOMPARE(Count(image, QRect(60, 395, 40, 30), Green), 0);
    QCOMPARE(Count(image, QRect(100, 395, 40, 30), qRgb(255, 255, 0)), 8);
}

void DrawingTest::onlyWhatMovedIsRedrawn()
{
    auto box = std::make_unique<PistonBox>();
    box->ParticleCount = 2;
    // High enough for the rows to lie inside the area that clearing wipes.
    box->X[1] = 100, box->Y[1] = 300;
    box->X[2] = 200, box->Y[2] = 300;
    box->Piston = 200;
    BoxView view(769, 536, Face);
    view.ApplyScale(50, Face);
    view.AcquireTools(Face);
    view.DrawParticles(*box, false);
    const QImage before = view.Image().copy();

    // Less than half a pixel: nothing changes, not even where the disc is.
    box->X[1] += 0.5;
    box->Piston += 0.5;
    view.DrawParticles(*box, false);
    QCOMPARE(view.Image(), before);

    // A wiped disc that has not moved stays wiped: only movers are redrawn.
    view.ClearArea(Face);
    box->X[2] += 10;
    view.DrawParticles(*box, false);
    const QRect first(view.Column(box->X[1]) - 3, view.Row(300) - 3, 7, 7);
    const QRect second(view.Column(box->X[2]) - 3, view.Row(300) - 3, 7, 7);
    QCOMPARE(Count(view.Image(), first, Green), 0);
    QCOMPARE(Count(view.Image(), second, Green), 8);
}

void DrawingTest::pistonLine()
{
    auto box = std::make_unique<PistonBox>();
    box->ParticleCount = 0;
    box->Piston = 193;
    BoxView view(769, 536, Face);
    view.ApplyScale(50, Face);
    view.AcquireTools(Face);
    view.SetPistonRow(193);  // the start height, as set at Start
    view.DrawParticles(*box, false);
    const int row = 450 - qRound(153 * 150 / 340.0 + 40) - 3;
    QCOMPARE(view.PistonRow, row + 3);
    for (int x = 73; x <= 227; ++x)
        QCOMPARE(At(view.Image(), x, row), Green);
    QCOMPARE(At(view.Image(), 72, row), Black);
    QCOMPARE(At(view.Image(), 228, row), Black);
    QCOMPARE(Count(view.Image(), QRect(73, 0, 155, 412), Green), 155);
}

void DrawingTest::diagramPointAndTrail()
{
    DiagramView diagram(449, 401, Face, ProgramFont());
    diagram.DiagOrigin = {20, 20};
    diagram.VolumeScale = 0.1;
    diagram.PressureScale = 45;
    diagram.LastPoint = {0, 340};
    diagram.PlotPoint(193, 8);  // V = 153: dx 15; p = 8: dy 360
    QCOMPARE(diagram.LastPoint, QPoint(15, 360));
    QCOMPARE(At(diagram.Surface(), 35, 21), White);
    QCOMPARE(At(diagram.TrailBitmap(), 35, 21), Black);
    QCOMPARE(At(diagram.MarkerBitmap(), 35, 21), Face);
    diagram.PlotPoint(203, 8);
    // the white dot leaves a black trail
    QCOMPARE(At(diagram.Surface(), 35, 21), Black);
    QCOMPARE(At(diagram.Surface(), 36, 21), White);

    diagram.DrawAxes();
    QCOMPARE(At(diagram.TrailBitmap(), 428, 381), Black);
    QCOMPARE(At(diagram.TrailBitmap(), 429, 381), Face);
    QCOMPARE(At(diagram.MarkerBitmap(), 20, 21), Black);
    QCOMPARE(At(diagram.MarkerBitmap(), 20, 20), Face);
}

void DrawingTest::markersAndErrorBars()
{
    TFrmExpPib form(false);
    RunFor(form, form.BtnStart, 2000);  // long enough for the piston to move
    const QRect cloud(20, 0, 429, 381);
    QVERIFY(Count(form.Diagram().Surface(), cloud, Black) > 0);

    // Without error bars a marker wipes the trail from the paint box.
    form.CheckBox3->setChecked(false);
    const double meanV = form.Model().MeanV;
    form.Button2->click();
    const int mx = 20 + qRound(0.1 * meanV), my = 401 - 20 - 360;
    const QImage& shown = form.Diagram().Surface();
    QCOMPARE(At(shown, mx - 1, my - 2), qRgb(255, 0, 0));
    QCOMPARE(At(shown, mx, my), Face);
    QCOMPARE(Count(shown, QRect(21, 0, 428, 380), Black), 0);
    QCOMPARE(At(form.Diagram().TrailBitmap(), mx - 1, my - 2), qRgb(255, 0, 0));

    // Checking it again shows the whole trail.
    form.CheckBox3->setChecked(true);
    QCOMPARE(form.Diagram().Surface(), form.Diagram().TrailBitmap());
    QVERIFY(Count(form.Diagram().Surface(), QRect(21, 0, 428, 380), Black) > 0);
}

void DrawingTest::repaintShowsTheWholePicture()
{
    TFrmExpPib form(false);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    RunFor(form, form.BtnStart, 300);

    // Hide and show again: a full repaint from the kept pictures.
    form.hide();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage client = form.ClientArea->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect boxArea = BoxView::BoxArea();
    QCOMPARE(client.copy(boxArea), form.Box().Image().copy(boxArea));
    // The discs of the last frame are on the screen.
    QVERIFY(Count(client, boxArea, Green) >= 8 * 40);

    const QImage paintBox = form.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(paintBox, form.Diagram().Surface());
}

QTEST_MAIN(DrawingTest)
#include "drawing_test.moc"
