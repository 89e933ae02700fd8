// Draws Gulpo's picture set, the hint's hand and the program icon, and writes them in the old
// Windows formats the game was designed around: 4-bit and 24-bit BMP for
// Gulpo's faces, 4-bit ICO with a 1-bit mask for the fish and the icon.
//
// Usage: drawpictures <output-dir>
//
// Everything is drawn in code so the pictures can be reproduced and edited:
// the faces from simple shapes with hard edges plus a few placed pixels, the
// 32 x 32 pictures from ASCII art, one character per palette colour.

#include "PictureFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

namespace {

// The picture mirrored left to right (QImage::mirrored is deprecated from Qt 6.9 on).
QImage leftRightMirror(const QImage &image)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    return image.flipped(Qt::Horizontal);
#else
    return image.mirrored(true, false);
#endif
}

using pictures::bmp24;
using pictures::bmp4;
using pictures::fromArt;
using pictures::ico4;
using pictures::quantised;
using pictures::writeFile;

// The palette's colours by name.
enum Colour : QRgb {
    Black = 0xff000000, Maroon = 0xff800000, Green = 0xff008000, Olive = 0xff808000,
    Navy = 0xff000080, Purple = 0xff800080, Teal = 0xff008080, Silver = 0xffc0c0c0,
    Grey = 0xff808080, Red = 0xffff0000, Lime = 0xff00ff00, Yellow = 0xffffff00,
    Blue = 0xff0000ff, Magenta = 0xffff00ff, Cyan = 0xff00ffff, White = 0xffffffff,
};

// ---------------------------------------------------------------------------
// A tiny rasteriser for the faces. Shapes are predicates over pixel centres,
// so every edge is hard and the left and right halves match exactly.

using Shape = std::function<bool(double x, double y)>;
using Paint = std::function<QRgb(int x, int y)>;

// Take radius 15: the pixel 15 columns out and one row off gives (225 + 1) / 15.25² = 0.97 and is
// inside. Against a plain 15 it would give 1.004, and the pixel at the very end would stand alone.
Shape ellipse(double cx, double cy, double rx, double ry)
{
    return [=](double x, double y) {
        // A quarter pixel more, so a whole radius has no lone pixel at its ends.
        const double dx = (x - cx) / (rx + 0.25);
        const double dy = (y - cy) / (ry + 0.25);
        return dx * dx + dy * dy <= 1.0;
    };
}

Shape circle(double cx, double cy, double r)
{
    return ellipse(cx, cy, r, r);
}

// |dx/rx|^4 + |dy/ry|^4 <= 1: a rectangle with softly rounded corners.
Shape roundBox(double cx, double cy, double rx, double ry)
{
    // The fourth power pushes the outline into the corners: a point at 0.8 of both radii gives
    // 0.41 + 0.41 = 0.82 and is inside, where an ellipse's squares would give 1.28. The radii are
    // used bare, without the quarter pixel of ellipse().
    return [=](double x, double y) {
        const double dx = (x - cx) / rx;
        const double dy = (y - cy) / ry;
        return dx * dx * dx * dx + dy * dy * dy * dy <= 1.0;
    };
}

// A convex polygon, edges included.
Shape convex(std::vector<QPointF> corners)
{
    // A point is inside when it lies on the same side of every edge, so the corners may run either
    // way round. With no corners at all, every point would count as inside.
    return [corners](double x, double y) {
        int sign = 0;
        for (size_t i = 0; i < corners.size(); ++i) {
            const QPointF a = corners[i];
            const QPointF b = corners[(i + 1) % corners.size()];
            const double cross = (b.x() - a.x()) * (y - a.y()) - (b.y() - a.y()) * (x - a.x());
            // On the line through this edge the product is zero up to rounding, so the edge has no
            // say and the others decide.
            if (std::abs(cross) < 1e-9)
                continue;
            const int s = cross > 0 ? 1 : -1;
            if (sign != 0 && s != sign)
                return false;
            sign = s;
        }
        return true;
    };
}

// A thick line with round ends.
Shape stroke(QPointF a, QPointF b, double radius)
{
    return [=](double x, double y) {
        const double vx = b.x() - a.x();
        const double vy = b.y() - a.y();
        // t is where along the line the nearest point lies, 0 at a and 1 at b. Clamping it makes
        // points past an end measure to that end, which rounds it. a and b must differ, or this
        // divides zero by zero.
        double t = ((x - a.x()) * vx + (y - a.y()) * vy) / (vx * vx + vy * vy);
        t = std::clamp(t, 0.0, 1.0);
        const double dx = x - (a.x() + t * vx);
        const double dy = y - (a.y() + t * vy);
        return dx * dx + dy * dy <= radius * radius;
    };
}

Shape both(Shape a, Shape b)
{
    return [=](double x, double y) { return a(x, y) && b(x, y); };
}

Shape either(Shape a, Shape b)
{
    return [=](double x, double y) { return a(x, y) || b(x, y); };
}

Shape without(Shape a, Shape b)
{
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

Shape above(double limit)
{
    // y grows downwards, so the upper part has the smaller values. The limit row itself belongs to
    // both above() and below().
    return [=](double, double y) { return y <= limit; };
}

Shape below(double limit)
{
    return [=](double, double y) { return y >= limit; };
}

Paint solid(QRgb c)
{
    return [c](int, int) { return c; };
}

QRgb mix(QRgb a, QRgb b, double t)
{
    // Clamping lets callers pass a ratio beyond 1, as radial() does outside its radius: the colour
    // then stays at b. Results are rounded to nearest: halfway from 255 to 190 is 222.5 and gives
    // 223.
    t = std::clamp(t, 0.0, 1.0);
    return qRgb(int(std::lround(qRed(a) + (qRed(b) - qRed(a)) * t)),
                int(std::lround(qGreen(a) + (qGreen(b) - qGreen(a)) * t)),
                int(std::lround(qBlue(a) + (qBlue(b) - qBlue(a)) * t)));
}

// Colour from a at the centre to b at the given radius.
Paint radial(double cx, double cy, double radius, QRgb a, QRgb b)
{
    return [=](int x, int y) { return mix(a, b, std::hypot(x - cx, y - cy) / radius); };
}

// A picture made by painting over: a later call covers what earlier calls left, so the order of
// calls decides what lies in front. Nothing is blended with what is beneath.
class Canvas
{
public:
    Canvas(int width, int height, QRgb ground)
        : m_image(width, height, QImage::Format_RGB32)
    {
        m_image.fill(ground);
    }

    // While mirroring, everything drawn on one side also appears on the other.
    void setMirror(bool on) { m_mirror = on; }

    // Column x pairs with width - 1 - x: on a face 97 wide, the left eye's column 25 goes to 71,
    // and the middle column 48 to itself.
    void plot(int x, int y, QRgb c)
    {
        set(x, y, c);
        if (m_mirror)
            set(m_image.width() - 1 - x, y, c);
    }

    void fill(const Shape &shape, const Paint &paint)
    {
        // The paint is asked for the drawn side only, so mirroring copies colours too, and a light
        // from the upper left comes from the upper right on the other half. A mirrored shape
        // should keep to one side of the middle: across it, pixels are written twice and the
        // right-hand column's colour wins.
        for (int y = 0; y < m_image.height(); ++y)
            for (int x = 0; x < m_image.width(); ++x)
                if (shape(x, y))
                    plot(x, y, paint(x, y));
    }

    void fill(const Shape &shape, QRgb c) { fill(shape, solid(c)); }

    // The shape's own pixels that touch the outside.
    void edge(const Shape &shape, QRgb c)
    {
        // Only the four straight neighbours count, and the shape is asked about them, not the
        // canvas. The rim therefore adds no size, and a shape cut off by the picture's border gets
        // no line along the cut.
        fill([&shape](double x, double y) {
            return shape(x, y) && (!shape(x - 1, y) || !shape(x + 1, y)
                                   || !shape(x, y - 1) || !shape(x, y + 1));
        }, c);
    }

    // Shape filled, its rim in a second colour.
    void blob(const Shape &shape, const Paint &inside, QRgb rim)
    {
        fill(shape, inside);
        edge(shape, rim);
    }

    const QImage &image() const { return m_image; }

private:
    void set(int x, int y, QRgb c)
    {
        // Shapes and plots may run over the border: QImage::setPixel() needs coordinates inside
        // the image, so the rest is dropped here.
        if (m_image.rect().contains(x, y))
            m_image.setPixel(x, y, c);
    }

    QImage m_image;
    // Stays as set until changed, so the drawing functions that turn it on turn it off again
    // before they return. drawMouth() relies on that: each tooth is shaded on its right, and
    // mirroring would shade both sides.
    bool m_mirror = false;
};

// ---------------------------------------------------------------------------
// Gulpo's faces. One body in one place; the mood only changes the eyes, the
// mouth and the small extras. The left half is drawn with mirroring on, so
// both eyes always match.

enum class Mood { Happy, Sleep, Weep, Angry, Gaoh, Kutta };

constexpr int FaceWidth = 97;
constexpr int FaceHeight = 113;
// The column that mirroring leaves in place, (97 - 1) / 2 = 48. A change of FaceWidth has to move
// it as well, or the mouth no longer lines up with the mirrored eyes.
constexpr double Axis = 48;                 // middle column

// Left eye bulb; the right one is its mirror image.
constexpr double EyeX = 25;
constexpr double EyeY = 19;

// Chooses between two ways of painting the same shapes. Unshaded, each colour comes from the
// Colour enum, which suits the 4-bit files; shaded, colours are mixed and the picture needs 24
// bits.
struct FaceStyle
{
    bool shaded;                            // 24-bit face: soft light and shade
};

void drawBody(Canvas &c, const FaceStyle &style)
{
    // Stalks, then the head over their feet, then the bulbs over their tops.
    c.setMirror(true);
    // Both ends are hidden by later shapes: (27, 30) is 11 pixels from the bulb's centre, within
    // its radius of 15, and (31, 52) is below the head's outline, which is near y = 49 in that
    // column.
    const Shape stalk = stroke({27, 30}, {31, 52}, 2.6);
    c.blob(stalk, style.shaded ? Paint([](int x, int) { return mix(Magenta, Purple, (x - 27) / 6.0); })
                               : solid(Magenta), Purple);
    c.setMirror(false);

    const Shape head = ellipse(Axis, 76, 45.5, 29);
    if (style.shaded) {
        c.fill(head, radial(Axis, 58, 52, qRgb(255, 150, 255), qRgb(150, 0, 150)));
    } else {
        c.fill(head, Magenta);
        // The cutting ellipse sits three rows higher than the head, so what remains is a shade
        // along the lower side: rows 102 to 105 in the middle column. At the top there is none,
        // because there the cutter reaches past the head.
        c.fill(without(head, ellipse(Axis, 73, 43, 28)), Purple);
    }
    c.edge(head, Purple);

    c.setMirror(true);
    const Shape bulb = circle(EyeX, EyeY, 15);
    if (style.shaded) {
        c.fill(bulb, radial(EyeX - 5, EyeY - 6, 22, qRgb(255, 170, 255), qRgb(140, 0, 140)));
    } else {
        c.fill(bulb, Magenta);
        c.fill(without(bulb, circle(EyeX, EyeY - 2, 14.5)), Purple);
    }
    c.edge(bulb, Purple);
    // A glint of light on the bulb.
    c.plot(16, 9, White);
    c.plot(17, 8, White);
    c.plot(15, 10, White);
    c.setMirror(false);
}

// Draws the left eye and leaves the right one to mirroring. It paints onto the bulbs, so
// drawBody() must have run. Within a mood, later fills cover earlier ones, as a lid does a pupil.
void drawEyes(Canvas &c, Mood mood, const FaceStyle &style)
{
    c.setMirror(true);
    const Shape eye = circle(EyeX, EyeY, 9.5);
    switch (mood) {
    case Mood::Happy:
        c.fill(eye, White);
        c.fill(circle(EyeX + 1, EyeY + 1, 4.5), Black);
        c.plot(EyeX - 1, EyeY - 1, White);
        c.plot(EyeX, EyeY - 1, White);
        // Cheeks pushed up from below: a smiling eye.
        c.fill(without(eye, circle(EyeX, EyeY - 5, 11)), Red);
        break;
    case Mood::Sleep:
        c.fill(eye, Red);
        c.fill(both(eye, above(EyeY - 5)), Maroon);
        // The closed lid: a line sagging downwards, with lashes.
        c.fill(both(without(ellipse(EyeX, EyeY - 2, 8.5, 5.5), ellipse(EyeX, EyeY - 2, 8.5, 4.2)),
                    below(EyeY - 1)), Black);
        // Three lashes that fan out: the outer two start 4 columns from the middle and end 5.5
        // away. The middle one starts a row lower, at 22.5 against 21.5, because the lid sags to
        // row 22 there.
        for (int i = -1; i <= 1; ++i)
            c.fill(stroke({EyeX + i * 4.0, EyeY + 3.5 - std::abs(i)}, {EyeX + i * 5.5, EyeY + 6.5 - std::abs(i)}, 0.5),
                   Black);
        break;
    case Mood::Weep:
        // The cyan has to come last in this mood: it fills the eye from row 26 down, over the
        // white and the grey rim, and stays clear of the pupil, whose lowest row is 24.
        c.fill(circle(EyeX, EyeY, 10.5), White);
        c.edge(circle(EyeX, EyeY, 10.5), Grey);
        c.fill(circle(EyeX, EyeY + 1, 4.5), Black);
        c.fill(circle(EyeX - 2, EyeY - 1, 1.2), White);
        c.plot(EyeX + 2, EyeY + 3, White);
        // Tears welling up at the bottom of the eye.
        c.fill(both(circle(EyeX, EyeY, 10.5), below(EyeY + 7)), Cyan);
        break;
    case Mood::Angry: {
        c.fill(eye, White);
        c.fill(circle(EyeX + 2, EyeY + 3, 4.5), Black);
        // A heavy lid slanting down towards the middle of the face.
        const auto lidLine = [](double x) { return EyeY - 10 + (x - (EyeX - 11)) * 0.62; };
        // The lid's lower edge runs from y = 9 at column 14, the outer side, to 22.6 at column 36.
        // Its circle has radius 12 against the eye's 9.5, so the lid also covers a strip of the
        // bulb round the eye. The maroon is its last 1.5 pixels above that edge.
        const Shape lid = both(circle(EyeX, EyeY, 12), [=](double x, double y) { return y <= lidLine(x); });
        c.fill(lid, Red);
        c.fill(both(circle(EyeX, EyeY, 12), [=](double x, double y) {
                   return y > lidLine(x) - 1.5 && y <= lidLine(x); }), Maroon);
        break;
    }
    case Mood::Gaoh:
        c.fill(circle(EyeX, EyeY, 10.5), White);
        c.edge(circle(EyeX, EyeY, 10.5), style.shaded ? qRgb(120, 120, 140) : Grey);
        c.fill(circle(EyeX, EyeY, 6), style.shaded ? radial(EyeX, EyeY, 7, qRgb(255, 255, 120), qRgb(230, 150, 0))
                                                   : solid(Yellow));
        c.fill(circle(EyeX, EyeY, 2.5), Black);
        c.plot(EyeX - 2, EyeY - 3, White);
        c.plot(EyeX - 3, EyeY - 2, White);
        break;
    // The upper half of a ring, black on rows 16 to 18 in the middle column. No white goes under
    // it, so the bulb shows on both sides of the arc.
    case Mood::Kutta:
        // Closed in a contented upward arc.
        c.fill(both(without(ellipse(EyeX, EyeY + 4, 8, 7), ellipse(EyeX, EyeY + 4, 5.2, 4.4)),
                    above(EyeY + 4)), Black);
        break;
    }
    c.setMirror(false);
}

// Pointed teeth hanging down from (or, with up, standing up to) the given line.
void drawTooth(Canvas &c, double cx, double base, double height, bool up, const Shape &clip,
               const FaceStyle &style)
{
    // convex() takes corners in either order, so the same three points serve for both directions.
    // The shade starts half a pixel right of the tooth's middle, and clip keeps the straight base
    // from reaching over a curved lip.
    const double tip = up ? base - height : base + height;
    const Shape tooth = both(convex({{cx - 3, base}, {cx + 3, base}, {cx, tip}}), clip);
    const Shape shade = both(convex({{cx + 0.5, base}, {cx + 3, base}, {cx + 0.5, tip}}), clip);
    c.fill(tooth, White);
    c.fill(shade, style.shaded ? qRgb(150, 230, 240) : Cyan);
}

void drawLure(Canvas &c, double lipY, const FaceStyle &style)
{
    // Half a pixel of radius on a whole column gives a line one pixel wide. It ends inside the
    // ball, which is drawn afterwards and hides the end. The ball's lowest row, 112, is also the
    // picture's last, so it cannot hang lower.
    c.fill(stroke({Axis, lipY}, {Axis, 104}, 0.5), Olive);
    const Shape ball = circle(Axis, 107.5, 4.5);
    c.fill(ball, style.shaded ? radial(Axis - 1.5, 106, 6, qRgb(240, 255, 120), qRgb(40, 160, 0))
                              : solid(Lime));
    if (!style.shaded) {
        c.fill(without(ball, circle(Axis - 1, 106.5, 4.2)), Green);
        c.plot(int(Axis) - 2, 105, Yellow);
        c.plot(int(Axis) - 1, 105, Yellow);
        c.plot(int(Axis) - 2, 106, Yellow);
    }
}

void drawMouth(Canvas &c, Mood mood, const FaceStyle &style)
{
    switch (mood) {
    case Mood::Happy:
    case Mood::Kutta: {
        // A grin: straight upper lip, round lower lip.
        const Shape hole = both(ellipse(Axis, 68, 36, 24), below(71));
        // Lips and hole share a centre, but the lips start three rows higher, so rows 68 to 70
        // form the upper lip. The lips go on first, since the hole and the teeth are painted over
        // them.
        const Shape lips = both(ellipse(Axis, 68, 39.5, 27.5), below(68));
        c.fill(lips, Red);
        c.edge(lips, Maroon);
        c.fill(hole, Black);
        if (mood == Mood::Happy) {
            c.fill(both(hole, ellipse(Axis, 91, 16, 6)), Maroon);
            // Eleven teeth, six columns apart and six wide at the base, so neighbours touch; they
            // reach 30 columns to each side of the middle.
            for (int x = 18; x <= 78; x += 6)
                drawTooth(c, x, 71, 7, false, hole, style);
        } else {
            for (int x = 18; x <= 78; x += 6)
                drawTooth(c, x, 71, 8, false, hole, style);
            // The lower teeth stand half a step aside, between the upper ones. Each base is the
            // hole's lower outline at that column, from the ellipse's equation: column 21 gives 68
            // + 24 * 0.66 = 83.9. Columns must stay within 36 of the middle, or the root is taken
            // of a negative number.
            for (int x = 21; x <= 75; x += 6)
                drawTooth(c, x, 68 + 24 * std::sqrt(1 - std::pow((x - Axis) / 36, 2)), 7, true, hole, style);
        }
        break;
    }
    case Mood::Sleep: {
        const Shape band = ellipse(Axis, 79, 33, 3.2);
        c.fill(band, Red);
        c.edge(band, Maroon);
        // Rows are whole numbers, so this picks row 79 alone as the line between the lips.
        c.fill(both(band, [](double, double y) { return std::abs(y - 79) < 0.5; }), Black);
        break;
    }
    case Mood::Weep: {
        // Corners pulled down: an arch with a straight lower lip.
        const Shape hole = both(ellipse(Axis, 92, 31, 21), above(89));
        const Shape lips = both(ellipse(Axis, 92, 35, 25), above(92));
        c.fill(lips, Red);
        c.edge(lips, Maroon);
        c.fill(hole, Black);
        c.fill(both(hole, ellipse(Axis, 90, 14, 5)), Maroon);
        // These hang from the arch, so the root is subtracted: column 48 gives 92 - 21 = 71,
        // column 24 gives 78.7. Here columns must stay within 31 of the middle.
        for (int x = 24; x <= 72; x += 6)
            drawTooth(c, x, 92 - 21 * std::sqrt(1 - std::pow((x - Axis) / 31, 2)), 6, false, hole, style);
        break;
    }
    case Mood::Angry: {
        // Clenched: two rows of teeth biting past each other.
        const Shape hole = roundBox(Axis, 79, 33, 10);
        const Shape lips = roundBox(Axis, 79, 36.5, 13.5);
        c.fill(lips, Red);
        c.edge(lips, Maroon);
        c.fill(hole, Black);
        // The bases are at the hole's top and bottom, 69 and 89, and with a height of 10 both rows
        // have their tips at 79. The lower row stands three columns aside, so each tip points
        // between two of the other row.
        for (int x = 18; x <= 78; x += 6)
            drawTooth(c, x, 69, 10, false, hole, style);
        for (int x = 21; x <= 75; x += 6)
            drawTooth(c, x, 89, 10, true, hole, style);
        break;
    }
    case Mood::Gaoh: {
        const Shape outer = ellipse(Axis, 76, 31, 26);
        const Shape hole = ellipse(Axis, 76, 21, 17);
        if (style.shaded) {
            c.fill(outer, [](int x, int y) {
                // d is 1 on the outer rim. The bright red holds up to 0.7, just outside the hole's
                // edge at about 0.68, and darkens over the remaining 0.3.
                const double d = std::hypot((x - Axis) / 31, (y - 76) / 26.0);
                return mix(qRgb(255, 40, 40), qRgb(150, 0, 20), (d - 0.7) / 0.3);
            });
            c.fill(hole, radial(Axis, 80, 22, qRgb(0, 0, 0), qRgb(90, 0, 20)));
        } else {
            c.fill(outer, Red);
            c.fill(hole, Black);
        }
        c.edge(outer, Maroon);
        // White fangs all round the hole, pointing inwards.
        for (int i = 0; i < 12; ++i) {
            // Fangs stand 30 degrees apart, starting at 15, so none falls on the vertical or
            // horizontal axis and the two halves match.
            const double a = (i + 0.5) * M_PI / 6;
            const double ux = std::cos(a);
            const double uy = std::sin(a);
            // Bases lie on the lips, between the hole's radii (21, 17) and the outer ones (31,
            // 26), and tips lie inside the hole. For i = 0 the base is near (71.2, 81.2) and the
            // tip near (60.6, 78.6).
            const QPointF base(Axis + 24 * ux, 76 + 20 * uy);
            const QPointF tip(Axis + 13 * ux, 76 + 10 * uy);
            const QPointF side(-uy * 3.6, ux * 3.6);
            const Shape fang = convex({base + side, base - side, tip});
            c.fill(fang, style.shaded ? Paint([=](int x, int y) {
                       // A fang is 10 to 11 pixels long, so this runs from 0 at the white tip to
                       // about 1 at the grey base.
                       const double t = std::hypot(x - tip.x(), y - tip.y()) / 11;
                       return mix(White, qRgb(190, 190, 200), t);
                   }) : solid(White));
        }
        break;
    }
    }
}

void drawExtras(Canvas &c, Mood mood)
{
    switch (mood) {
    case Mood::Sleep: {
        // Two small z's floating up between the eye stalks.
        static const char *const zz[] = {
            "......yyyyy",
            ".........y.",
            "........y..",
            ".......y...",
            "......yyyyy",
            "...........",
            "yyyy.......",
            "..y........",
            ".y.........",
            "yyyy.......",
        };
        // The letter only marks a cell to plot; dots leave the picture as it is. The bounds 10 and
        // 11 have to follow the art. Placed at (43, 36) it ends at row 45, just above the head,
        // which begins at row 47.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 11; ++x)
                if (zz[y][x] == 'y')
                    c.plot(43 + x, 36 + y, White);
        break;
    }
    case Mood::Weep:
        // Tears running down both stalks and dripping off.
        c.setMirror(true);
        c.fill(stroke({18, 30}, {26, 44}, 1.1), Cyan);
        c.fill(stroke({26, 44}, {28, 50}, 1.1), Cyan);
        c.fill(circle(28, 52, 2), Cyan);
        c.fill(either(circle(8, 46, 2.6), convex({{5.6, 45.5}, {10.4, 45.5}, {8, 39}})), Cyan);
        c.setMirror(false);
        break;
    case Mood::Angry:
        // A throbbing vein on the brow.
        for (const QPointF &p : {QPointF(80, 52), QPointF(86, 52), QPointF(80, 58), QPointF(86, 58)}) {
            // The signs point away from (83, 55), the centre of the four points, so each corner
            // opens outwards: (80, 52) gets one stroke to (77.5, 52) and one to (80, 49.5).
            // Mirroring is off, so only one side has the mark.
            const double sx = p.x() < 83 ? -1 : 1;
            const double sy = p.y() < 55 ? -1 : 1;
            c.fill(stroke(p, p + QPointF(sx * 2.5, 0), 0.6), Red);
            c.fill(stroke(p, p + QPointF(0, sy * 2.5), 0.6), Red);
        }
        break;
    case Mood::Kutta:
        // What is left of the meal, sticking out of the corner of the mouth.
        c.fill(stroke({15, 72}, {2, 63}, 1.2), Yellow);
        c.fill(stroke({15, 71}, {3, 62.5}, 0.5), White);
        // Rosy, well-fed cheeks.
        c.setMirror(true);
        c.fill(ellipse(22, 60, 4.5, 2), Red);
        c.setMirror(false);
        break;
    default:
        break;
    }
}

// Each step paints over the one before: eyes on the bulbs, mouth on the head, and the lure after
// the mouth, because its line starts at the lower lip. That start is 101 for Gaoh, whose lips
// reach down to row 102, and 93 for the other moods that show the lure.
QImage drawFace(Mood mood, const FaceStyle &style)
{
    Canvas c(FaceWidth, FaceHeight, Black);
    drawBody(c, style);
    drawEyes(c, mood, style);
    drawMouth(c, mood, style);
    // Asleep the lure is tucked away, and after a meal it has done its work.
    if (mood != Mood::Sleep && mood != Mood::Kutta)
        drawLure(c, mood == Mood::Gaoh ? 101 : 93, style);
    drawExtras(c, mood);
    return c.image();
}

// ---------------------------------------------------------------------------
// The fish, facing left; the right-facing pictures are their mirror images.
// k black, m maroon, g green, o olive, n navy, p purple, t teal, s silver,
// d grey, r red, l lime, y yellow, b blue, M magenta, c cyan, . white

QImage fish1()
{
    // The direction matters beyond looks: main() writes this picture as FishL1 and its mirror
    // image as FishR1, so art facing right would swap the two files. The same holds for the other
    // four fish.
    return fromArt({
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
        "..........k.gg..................",
        ".........kkMggg.................",
        "........MkkMMggg................",
        ".......MMkkMMk..................",
        "......kMMkkMMkk..kkk......kkkk..",
        ".....kkMMkkMMkkM....k....k....k.",
        "....MkkMMkkMMkkMM....kkkk......k",
        "...MllkMMkkMMkkMMk..............",
        "..kMllkMMkkMMkkMMkk.......kkkk..",
        ".kkMMkkMMkkMMkkMMkkMk....k....k.",
        "..kMMkkMMgkMMkkMMkk..kkkk......k",
        "...MMkkMMggMMkkMMk..............",
        "....MkkMMkkMMkkMMkkk......kkkk..",
        ".....kkMMkkMMkkM....k....k....k.",
        "......kMMkkMMkk......kkkk......k",
        ".......MMkkMMk..................",
        "........MkkMMggg................",
        ".........kkMggg.................",
        "..........k.gg..................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
    });
}

QImage fish2()
{
    return fromArt({
        "................................",
        "................................",
        "................................",
        "............yybb................",
        "...........byybbyy..............",
        "..........bbyybbyybb............",
        ".........ybbyybbyybby...........",
        "........yybbyybbyybbyy..........",
        "..........ggggggggg.............",
        ".......ggggggggggggggg..........",
        ".....ggggggggggggggggggg......gg",
        "....gyyygkgggkgkgkgkgkgkg....ggg",
        "...ggykyggkgggkgggkgggkggg..gggg",
        "..gggyyyggkggggggggggggggggggggg",
        "..ggggggggkggggkgkgkgkgkgkgggggg",
        "..ggggggggkgggggkgggkgggkggggggg",
        "..kkggggggkggggggggggggggggggggg",
        "..ggggggggkggkgkgkgkgkgkgggggggg",
        "...ggggggkggggkgggkgggkggg..gggg",
        "....lllggggggggggggggglll....ggg",
        ".....lllllggggggggglllll......gg",
        ".......lllllllllllllll..........",
        "..........ggggggggg.............",
        ".........ybbyybbyybb............",
        "..........bbyybbyyb.............",
        "...........byybby...............",
        "............yyb.................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
    });
}

QImage fish3()
{
    return fromArt({
        "................................",
        "................................",
        "..............................nn",
        ".............................nbn",
        "............................nbbn",
        "...........................nbbn.",
        "..........................nbbn..",
        ".........................nbbn...",
        "........................nbbn....",
        ".......................nbbn.....",
        "......nnnnnnn.........nbbn......",
        "....nnbbbbbbbnnnn....nbbn.......",
        "...nbbbbbbbbbbbbbnnnnbbn........",
        "..nbrrbbbbbbbbbbbbbbbbn.........",
        ".nbbrkbbbbbbbbbbbbbbbn..........",
        ".nbbbbbbbbbbbbbbbbbbn...........",
        ".nbbbbbbbbbbbbbbbbbbn...........",
        ".nnnbbbbbbbbbbbbbbbbbn..........",
        "..nbbbbbbnnbbbbbbbbbbbn.........",
        "...nbbbbbbnnbbbbbnnnnbbn........",
        "....nnbbbbbbbnnnn....nbbn.......",
        "......nnnnnnn.........nbbn......",
        ".......................nbbn.....",
        "........................nbbn....",
        ".........................nbbn...",
        "..........................nbbn..",
        "...........................nbbn.",
        "............................nbbn",
        ".............................nbn",
        "..............................nn",
        "................................",
        "................................",
    });
}

QImage fish4()
{
    return fromArt({
        "................................",
        "................................",
        "................................",
        "................................",
        ".............k..................",
        ".......k.....k.....k.....kkkkk..",
        "........k.rrmmrrm.k.....kkkkkkk.",
        "........mmrrmmrrmmr....kkkkkkkkk",
        ".......mrrmmrrmmrrmm...kkkkkkkkk",
        "...k..mmrrmmrrmmrrmmr..kkkkkkkkk",
        "....kmrrmmrrmmrrmmrrmmkkkkkkkkkk",
        ".....mr.kmrrmmrrmmrrmm.kkkkkkkkk",
        "....rrmkkrmmrrmmrrmmrrmkkkkkkkk.",
        ".rryrrmmrrmmrrmmrrmmrrkkkkkkkk..",
        ".rryrrrrmmrrmmrrmmrrmkkkk.......",
        "rrryrrkkkkkkkkkkkkkkkkkkk.......",
        ".rryrrmmrrmmrrmmrrmmrkkkk.......",
        ".rryrrmmrrmmrrmmrrmmrrkkkkkkkk..",
        "....rrrrmmrrmmrrmmrrmmrkkkkkkkk.",
        ".....mrrmmrrmmrrmmrrmm.kkkkkkkkk",
        "....krmmrrmmrrmmrrmmrrkkkkkkkkkk",
        "...k..mmrrmmrrmmrrmmr..kkkkkkkkk",
        ".......rmmrrmmrrmmrr...kkkkkkkkk",
        "........mmrrmmrrmmr....kkkkkkkkk",
        "........k.mmrrmmr.k.....kkkkkkk.",
        ".......k.....k.....k.....kkkkk..",
        ".............k..................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
    });
}

QImage fish5()
{
    return fromArt({
        "................................",
        "................................",
        "..........k.....................",
        ".........kyk....k...............",
        ".........kyyk..kyk....k.........",
        ".........kyyyk.kyyk..kyk........",
        "........kyyyyk.kyyyk.kyyk.......",
        "........kyyyyykkyyyykkyyyk......",
        "........kyyyyyykyyyyykyyyk......",
        ".......kyyyyyyyyyyyyyyyyyk......",
        ".......kyyyyyyyyyyyyyyyyk.......",
        ".....kkyyyyyyyyyyyyyyyyk........",
        "....kyyykkyyyykkyyyykyk.........",
        "...kyyyykkyyyykkyyyykyyk........",
        "..kyyyyykkyyyykkyyyykyyyk..kk...",
        ".kyykkyykkyyyykkyyyykyyyykkyyk..",
        ".kyykkyykkyyyykkyyyykyyyyyyyyk..",
        ".kyyyyyykkyyyykkyyyykyyyyyyyyk..",
        ".kyyyyyykkyyyykkyyyykyyyyyyyyk..",
        ".kkkyyyykkyyyykkyyyykyyyykkyyk..",
        "..kyyyyykkyyyykkyyyykyyyk..kk...",
        "...kyyyykkyyyykkyyyykyyk........",
        "....kyyykkyyyykkyyyykyk.........",
        ".....kkykkyyyykkyyyykk..........",
        ".......kkkyyyykkyykk............",
        ".........kkkkkkkkk..............",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
    });
}

// ---------------------------------------------------------------------------
// Program icons.

QImage gulpoIcon()
{
    // Drawn as art of its own, apart from the face shapes, so a change to drawBody() or
    // drawMouth() does not reach the icon.
    return fromArt({
        "................................",
        "...MMMMM................MMMMM...",
        "..M.....M..............M.....M..",
        ".M.......M............M.......M.",
        ".M.......M............M.......M.",
        ".M...dd..M............M..dd...M.",
        ".M...dd..M............M..dd...M.",
        "..M.....M..............M.....M..",
        "...MMMMM................MMMMM...",
        ".....M.M................M.M.....",
        ".....M.M................M.M.....",
        "......M.M..............M.M......",
        "...MMMM.MMMMMMMMMMMMMMMM.MMMM...",
        "..M..........................M..",
        ".M............................M.",
        ".M..gggggggggggggggggggggggg..M.",
        "M..gyyyyyyyyyyyyyyyyyyyyyyyyg..M",
        "M.gy...k...k...kk...k...k...yg.M",
        "M.gyk.kkk.kkk.kkkk.kkk.kkk.kyg.M",
        "M.gykkkkkkkkkkkkkkkkkkkkkkkkyg.M",
        "M.gykkkkkkkkkkkkkkkkkkkkkkkkyg.M",
        "M.gykkkkkkkkkkkkkkkkkkkkkkkkyg.M",
        "M.gykkk.kkk.kkk..kkk.kkk.kkkyg.M",
        "M.gykk...k...k....k...k...kkyg.M",
        "M..gyyyyyyyyyyyyyyyyyyyyyyyyg..M",
        ".M..gggggggggggggggggggggggg..M.",
        ".M............................M.",
        "..M..........................M..",
        "...MM......................MM...",
        ".....MMMMMMMMMMMMMMMMMMMMMM.....",
        "................................",
        "................................",
    });
}

// ---------------------------------------------------------------------------
// The hand of the hint that shows a child who cannot read yet how to play: a
// white glove pointing left, its fingertip on the fish's tail, as if pushing
// it along, with a red cuff. Its white ground is cut away where it is shown.

QImage hand()
{
    // The palm comes first and the fingers end inside it, so their rims draw the knuckles on it.
    // The cuff follows and covers the palm's right rim. The silver has to be last, as it recolours
    // finger rims that the blobs left black, on rows 16 and 20.
    Canvas c(32, 32, White);
    c.blob(roundBox(18.5, 16, 5.5, 6), solid(White), Black);
    for (const double y : {15.0, 18.5})
        c.blob(stroke({10.5, y}, {16, y}, 1.7), solid(White), Black);
    c.blob(stroke({11.5, 21.5}, {16, 21.5}, 1.5), solid(White), Black);
    // The pointing finger is the longest; its tip reaches column 1, still inside the picture with
    // its rim whole.
    c.blob(stroke({2.5, 11}, {16, 11}, 2.2), solid(White), Black);
    c.blob(stroke({14, 8}, {20, 9.5}, 1.7), solid(White), Black);
    c.blob(roundBox(26, 16, 2.5, 7.5), solid(Red), Black);
    // A shade under the knuckles, where the fingers curl in.
    for (const int y : {16, 20})
        for (int x = 11; x <= 15; ++x)
            c.plot(x, y, Silver);
    // The art pictures come from fromArt(); this one is drawn on a Canvas and passes through
    // quantised() before ico4(), as the flat faces do before bmp4().
    return quantised(c.image());
}

} // namespace

int main(int argc, char *argv[])
{
    // The exit code is 2 for wrong usage, 1 where the directory or a file could not be written,
    // and 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawpictures <output-dir>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "drawpictures: cannot create %s\n", argv[1]);
        return 1;
    }

    // Gathered with &=, which evaluates its right side even when ok is already false, so one
    // failed file does not keep the others from being written.
    bool ok = true;
    const FaceStyle flat{false};
    const struct { const char *name; Mood mood; } faces[] = {
        {"Happy", Mood::Happy}, {"Sleep", Mood::Sleep}, {"Weep", Mood::Weep},
        {"Angry", Mood::Angry}, {"Kutta", Mood::Kutta},
    };
    for (const auto &face : faces)
        ok &= writeFile(out.filePath(QString::fromLatin1(face.name) + ".bmp"),
                        bmp4(quantised(drawFace(face.mood, flat))));
    // Kept out of the table above because it is the one shaded face: it goes to bmp24() without
    // quantised(), which keeps its mixed colours.
    ok &= writeFile(out.filePath("Gaoh.bmp"), bmp24(drawFace(Mood::Gaoh, FaceStyle{true})));

    // The place in this array gives the number in the file name: the first picture becomes
    // FishL1.ico and FishR1.ico. Reordering it would rename the fish.
    const std::array<QImage, 5> fish = {fish1(), fish2(), fish3(), fish4(), fish5()};
    for (size_t i = 0; i < fish.size(); ++i) {
        const QString kind = QString::number(i + 1);
        ok &= writeFile(out.filePath("FishL" + kind + ".ico"), ico4(fish[i]));
        ok &= writeFile(out.filePath("FishR" + kind + ".ico"), ico4(leftRightMirror(fish[i])));
    }

    ok &= writeFile(out.filePath("Hand.ico"), ico4(hand()));
    ok &= writeFile(out.filePath("MAINICON.ico"), ico4(gulpoIcon()));
    return ok ? 0 : 1;
}
