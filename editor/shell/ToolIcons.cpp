/*
 * Draws each toolbar picture as vector painting on a 24-unit square. DrawingFor maps a tool ID,
 * regardless of letter case, to a drawing function. Render scales that grid to the requested pixel
 * size on a transparent pixmap, and ToolIcon collects the renders at 24 and 48 pixels into one
 * QIcon. The page, badge, drill and layer helpers set their own pen and brush, so a picture
 * depends only on the order of its calls: later shapes paint over earlier ones.
 */
#include "editor/shell/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace zb {

namespace {

// Every picture is drawn on a 24 x 24 grid and scaled.
using Drawing = std::function<void(QPainter&)>;

const QColor kInk(0x33, 0x3d, 0x4a);
const QColor kPaper(0xfb, 0xfb, 0xf7);
const QColor kGreen(0x2e, 0x8b, 0x3e);
const QColor kRed(0xc6, 0x28, 0x28);
const QColor kBlue(0x1f, 0x5f, 0xaf);
const QColor kSteel(0x9a, 0xa7, 0xb4);

// Round joins and caps; the width is in grid units, so 1.4 becomes 2.8 pixels at 48.
QPen Pen(const QColor& color, double width = 1.4) {
    QPen pen(color, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void Page(QPainter& p, const QRectF& r) {
    // The top-right corner is cut 5 units in each direction for the dog-ear.
    const double fold = 5;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(Pen(kInk));
    p.setBrush(kPaper);
    p.drawPath(path);
    // These two lines draw the fold's crease inside the cut corner.
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void TextLines(QPainter& p, const QRectF& r, int count) {
    p.setPen(Pen(kSteel, 1.2));
    for (int i = 0; i < count; ++i) {
        // Lines start 3 units below the top and sit 3 apart. In NewMaterial's rect (top 6, bottom
        // 18) they fall at 9, 12 and 15. In Paste's rect (top 12, bottom 21) the third line, at
        // 21, lies past 19 and ends the loop, so only two lines show.
        double y = r.top() + 3 + i * 3;
        if (y > r.bottom() - 2) break;
        p.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5, y));
    }
}

// A small round badge with a plus or a minus, bottom right.
void Badge(QPainter& p, bool plus) {
    QColor color = plus ? kGreen : kRed;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The badge covers 13.5 to 23.5 on both axes, the bottom-right corner, over whatever was drawn
    // before it.
    p.drawEllipse(QRectF(13.5, 13.5, 10, 10));
    p.setPen(Pen(Qt::white, 2));
    p.drawLine(QPointF(16, 18.5), QPointF(21, 18.5));
    // A minus is the horizontal bar alone; the vertical bar turns it into a plus.
    if (plus) p.drawLine(QPointF(18.5, 16), QPointF(18.5, 21));
}

// A twist drill lying across the picture.
void Drill(QPainter& p) {
    // save and restore keep the translate and rotate from reaching the badge drawn after it.
    p.save();
    p.translate(11, 11);
    // Turned 45 degrees counter-clockwise about (11, 11), so the point at x 10 lands near (18, 4),
    // the upper right.
    p.rotate(-45);
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(kSteel);
    p.drawRect(QRectF(-10, -2.5, 8, 5)); // shank
    QPainterPath body;
    body.moveTo(-2, -2.5);
    body.lineTo(7, -2.5);
    body.lineTo(10, 0);
    body.lineTo(7, 2.5);
    body.lineTo(-2, 2.5);
    body.closeSubpath();
    p.setBrush(QColor(0xc9, 0xd3, 0xdc));
    p.drawPath(body);
    p.setPen(Pen(kInk, 1));
    // Flute lines at x 0, 2.5 and 5 slant across the body; 7.5 ends the loop before the point.
    for (double x = 0; x < 7; x += 2.5)
        p.drawLine(QPointF(x, -2.5), QPointF(x + 2, 2.5));
    p.restore();
}

void Layers(QPainter& p) {
    // Drawn from the bottom layer (i 2, y 13) up to the top one (i 0, y 4), so each upper diamond
    // covers the one beneath; only the top one gets the darker blue.
    for (int i = 2; i >= 0; --i) {
        double y = 4 + i * 4.5;
        QPainterPath d;
        d.moveTo(10, y);
        d.lineTo(19, y + 3.5);
        d.lineTo(10, y + 7);
        d.lineTo(1, y + 3.5);
        d.closeSubpath();
        p.setPen(Pen(kInk, 1.1));
        p.setBrush(i == 0 ? QColor(0x8f, 0xb8, 0xe6) : QColor(0xd5, 0xe3, 0xf3));
        p.drawPath(d);
    }
}

void Find(QPainter& p) {
    p.setPen(Pen(kInk, 2));
    p.setBrush(QColor(0xdd, 0xee, 0xff));
    p.drawEllipse(QRectF(3, 3, 12, 12));
    p.setPen(Pen(kInk, 3.2));
    p.drawLine(QPointF(14, 14), QPointF(21, 21));
}

void NewMaterial(QPainter& p) {
    Page(p, QRectF(3.5, 2.5, 14, 18));
    TextLines(p, QRectF(3.5, 6, 14, 12), 3);
    Badge(p, true);
}

void DeleteMaterial(QPainter& p) {
    Page(p, QRectF(3.5, 2.5, 14, 18));
    TextLines(p, QRectF(3.5, 6, 14, 12), 3);
    p.setPen(Pen(kRed, 2.6));
    p.drawLine(QPointF(13, 13), QPointF(21, 21));
    p.drawLine(QPointF(21, 13), QPointF(13, 21));
}

void Copy(QPainter& p) {
    Page(p, QRectF(2.5, 2.5, 12, 15));
    // The second page comes after the first so it overlaps it as the copy.
    Page(p, QRectF(9.5, 6.5, 12, 15));
    TextLines(p, QRectF(9.5, 9.5, 12, 11), 3);
}

void Paste(QPainter& p) {
    p.setPen(Pen(kInk));
    p.setBrush(QColor(0xc8, 0x9b, 0x5e));
    p.drawRoundedRect(QRectF(3, 4, 14, 18), 2, 2);
    p.setBrush(kSteel);
    p.drawRoundedRect(QRectF(6.5, 2, 7, 4), 1, 1);
    Page(p, QRectF(10.5, 9.5, 11, 13));
    TextLines(p, QRectF(10.5, 12, 11, 9), 3);
}

void AxialDocTable(QPainter& p) {
    // An end mill entering the work to a depth.
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(QColor(0xe3, 0xc9, 0x9f));
    p.drawRect(QRectF(1.5, 13.5, 21, 8));
    p.setBrush(kSteel);
    p.drawRect(QRectF(9, 1.5, 6, 7));
    p.setBrush(QColor(0xc9, 0xd3, 0xdc));
    p.drawRect(QRectF(8.5, 8.5, 7, 10));
    p.setPen(Pen(kInk, 1));
    // Two slanted flute lines on the cutter; the blue arrow at x 19 points down to the depth.
    p.drawLine(QPointF(8.5, 11), QPointF(15.5, 14));
    p.drawLine(QPointF(8.5, 15), QPointF(15.5, 18));
    p.setPen(Pen(kBlue, 1.4));
    p.drawLine(QPointF(19, 13.5), QPointF(19, 18.5));
    p.drawLine(QPointF(17.5, 16.8), QPointF(19, 18.5));
    p.drawLine(QPointF(20.5, 16.8), QPointF(19, 18.5));
}

void GlobalChange(QPainter& p) {
    p.setPen(Pen(kBlue, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 3, 6, 6));
    p.drawEllipse(QRectF(15, 15, 6, 6));
    p.drawLine(QPointF(19.5, 3.5), QPointF(4.5, 20.5));
}

void Install(QPainter& p) {
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(QColor(0xe3, 0xc9, 0x9f));
    p.drawRect(QRectF(3.5, 12.5, 17, 9));
    p.drawLine(QPointF(3.5, 15.5), QPointF(20.5, 15.5));
    p.setPen(Pen(kGreen, 2.6));
    p.drawLine(QPointF(12, 1.5), QPointF(12, 11));
    p.drawLine(QPointF(8, 7.5), QPointF(12, 11.5));
    p.drawLine(QPointF(16, 7.5), QPointF(12, 11.5));
}

void Print(QPainter& p) {
    // The order decides the overlaps: paper in the feed, the printer body over its lower part,
    // then the printed sheet below it.
    Page(p, QRectF(6.5, 2, 11, 8));
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(kSteel);
    p.drawRoundedRect(QRectF(2.5, 9.5, 19, 9), 2, 2);
    Page(p, QRectF(6.5, 15, 11, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(17, 11.5, 2.4, 2.4));
}

void Help(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    QFont font = p.font();
    font.setBold(true);
    // The pixel size is scaled with the painter, so the mark is 15 grid units and grows with the
    // icon.
    font.setPixelSize(15);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
}

void Close(QPainter& p) {
    // A door with an arrow leaving it.
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(QColor(0xb5, 0x8b, 0x5a));
    p.drawRect(QRectF(3.5, 2.5, 10, 19));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(10, 11, 2, 2));
    p.setPen(Pen(kRed, 2.4));
    p.drawLine(QPointF(12, 12), QPointF(21.5, 12));
    p.drawLine(QPointF(18, 8.5), QPointF(21.5, 12));
    p.drawLine(QPointF(18, 15.5), QPointF(21.5, 12));
}

Drawing DrawingFor(const QString& id) {
    // Lower-casing makes "ID_Find" and "id_find" the same key.
    const QString key = id.toLower();
    if (key == QLatin1String("id_find")) return Find;
    if (key == QLatin1String("id_new")) return NewMaterial;
    if (key == QLatin1String("id_delete")) return DeleteMaterial;
    if (key == QLatin1String("id_copy")) return Copy;
    if (key == QLatin1String("id_paste")) return Paste;
    if (key == QLatin1String("id_axialdoctable")) return AxialDocTable;
    if (key == QLatin1String("id_globalchange")) return GlobalChange;
    if (key == QLatin1String("id_addtool"))
        return [](QPainter& p) {
            Drill(p);
            Badge(p, true);
        };
    if (key == QLatin1String("id_deletetool"))
        return [](QPainter& p) {
            Drill(p);
            Badge(p, false);
        };
    if (key == QLatin1String("id_addclass"))
        return [](QPainter& p) {
            Layers(p);
            Badge(p, true);
        };
    if (key == QLatin1String("id_deleteclass"))
        return [](QPainter& p) {
            Layers(p);
            Badge(p, false);
        };
    if (key == QLatin1String("id_install")) return Install;
    if (key == QLatin1String("id_print")) return Print;
    if (key == QLatin1String("id_helpcontents")) return Help;
    if (key == QLatin1String("id_close")) return Close;
    // An empty function tells ToolIcon that the ID is unknown.
    return {};
}

QPixmap Render(const Drawing& drawing, int size) {
    QPixmap pixmap(size, size);
    // A transparent fill lets the toolbar background show around the shapes.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // At 48 pixels each grid unit becomes 2 pixels.
    p.scale(size / 24.0, size / 24.0);
    drawing(p);
    return pixmap;
}

} // namespace

QIcon ToolIcon(const QString& toolId) {
    Drawing drawing = DrawingFor(toolId);
    if (!drawing) return {};
    QIcon icon;
    // Both sizes go into the icon so Qt can pick the closer one for the toolbar's icon size.
    for (int size : {24, 48})
        icon.addPixmap(Render(drawing, size));
    return icon;
}

} // namespace zb
