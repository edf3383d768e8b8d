// Looks at the skin without the program: a contact sheet of every embedded picture,
// and mock-ups of the pages with the pictures placed where a layout section puts them
// and sample captions drawn over them the way the window would.
//
// Usage: qmtr_skin_preview sheet OUT.png
//        qmtr_skin_preview page N LAYOUT.ini LANG.txt OUT.png [SCALE]
//   N: 1 keys, 2 advanced, 3 lighting, 4 macro, 5 update, 6 guns, 7 dialog and busy,
//      8 macro page with the insert panel.
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <algorithm>
#include <cstdio>

namespace {

// Loads from the embedded Qt resources under :/skin/. A missing name returns a null pixmap, which
// draws as nothing, and is reported on stderr so a gap in a mock-up can be traced.
QPixmap skin(const QString& name) {
  QPixmap picture(QStringLiteral(":/skin/") + name);
  if (picture.isNull()) std::fprintf(stderr, "missing picture %s\n", qPrintable(name));
  return picture;
}

// ---- contact sheet ----

int drawSheet(const QString& output) {
  // Collects every embedded skin picture name. mid(7) strips the ':/skin/' prefix. The '@2x'
  // variants and '.qrc' entries are left out; a cell fetches the high-density picture by name when
  // it needs it.
  QStringList names;
  QDirIterator it(QStringLiteral(":/skin"));
  while (it.hasNext()) {
    const QString name = it.next().mid(7);
    if (!name.endsWith(QStringLiteral("@2x")) && !name.endsWith(QStringLiteral(".qrc"))) {
      names << name;
    }
  }
  // Sorting gives a stable order and keeps pictures with a shared name prefix together.
  std::sort(names.begin(), names.end());

  const int sheetWidth = 1400;
  const int cellGap = 14;
  QFont font(QStringLiteral("Carlito"));
  font.setPixelSize(12);
  // Lay out in rows, big pictures shrunk so the sheet stays readable.
  struct Cell {
    QString name;
    QRect rect;
    double shrink;
  };
  std::vector<Cell> cells;
  // This first pass only computes each cell's rectangle and the rows, since the QImage must be
  // sized before painting.
  int x = cellGap;
  int y = cellGap;
  int rowHeight = 0;
  for (const QString& name : names) {
    const QSize size = skin(name).size();
    // Window backgrounds at a quarter, small pictures at twice their size (drawn from
    // the "@2x" picture, so the sheet shows the high-density rendering).
    const double shrink = size.width() > 600 ? 0.25 : size.width() > 160 ? 1.0 : 2.0;
    const QSize shown(static_cast<int>(size.width() * shrink), static_cast<int>(size.height() * shrink));
    // At least 110 pixels wide, so the text under a small picture has room.
    const int cellWidth = std::max(shown.width(), 110);
    // Wraps to a new row when the cell would cross the right margin; the new row starts below the
    // tallest cell of the last one.
    if (x + cellWidth > sheetWidth - cellGap) {
      x = cellGap;
      y += rowHeight + cellGap;
      rowHeight = 0;
    }
    cells.push_back({name, QRect(QPoint(x, y), shown), shrink});
    x += cellWidth + cellGap;
    // 30 extra pixels leave room for the text line drawn 16 below the picture.
    rowHeight = std::max(rowHeight, shown.height() + 30);
  }
  // The height comes from the last row, which the loop has not closed.
  QImage sheet(sheetWidth, y + rowHeight + cellGap, QImage::Format_ARGB32);
  sheet.fill(QColor(0x2a, 0x30, 0x3a));
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setFont(font);
  for (const Cell& cell : cells) {
    // Only doubled cells take the '@2x' picture; drawPixmap scales either one into the cell
    // rectangle.
    const QPixmap picture = skin(cell.shrink > 1.0 ? cell.name + QStringLiteral("@2x") : cell.name);
    // A chequer shows where a picture is transparent.
    for (int cy = cell.rect.top(); cy < cell.rect.bottom(); cy += 8) {
      for (int cx = cell.rect.left(); cx < cell.rect.right(); cx += 8) {
        // The parity of the tile's column and row within the cell alternates dark and light;
        // intersected clips the last tiles to the cell edge.
        const bool dark = ((cx - cell.rect.left()) / 8 + (cy - cell.rect.top()) / 8) % 2 == 0;
        painter.fillRect(QRect(cx, cy, 8, 8).intersected(cell.rect),
                         dark ? QColor(0x16, 0x1a, 0x20) : QColor(0x1e, 0x23, 0x2b));
      }
    }
    painter.drawPixmap(cell.rect, picture);
    painter.setPen(QColor(0xe2, 0xe8, 0xf0));
    // The label gives the 1x picture's size, not the size shown.
    painter.drawText(cell.rect.left(), cell.rect.bottom() + 16,
                     QStringLiteral("%1  %2x%3")
                         .arg(cell.name)
                         .arg(skin(cell.name).width())
                         .arg(skin(cell.name).height()));
  }
  painter.end();
  return sheet.save(output) ? 0 : 1;
}

// ---- page mock-ups ----

class Mock {
 public:
  // Paints one mock-up page. Layout keys come from the first INI section and captions from a
  // key=value language file. Every draw call works in 1030x662 layout pixels, while the image
  // holds scale times as many. The painter starts here and ends only in save, so save must be the
  // last call.
  Mock(const QString& layoutFile, const QString& languageFile, int scale)
      : layout_(layoutFile, QSettings::IniFormat), scale_(scale) {
    const QStringList groups = layout_.childGroups();
    // Only the first section is read; a file with no sections is read from the top level.
    if (!groups.isEmpty()) layout_.beginGroup(groups.front());
    loadLanguage(languageFile);
    image_ = QImage(1030 * scale, 662 * scale, QImage::Format_ARGB32);
    image_.fill(Qt::transparent);
    painter_.begin(&image_);
    // The painter's scale lets callers pass layout coordinates whatever the output scale.
    painter_.scale(scale, scale);
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
  }

  // A missing or non-numeric key reads as 0. An absent _Enable key therefore counts as disabled,
  // and an absent position lands at 0.
  int key(const QString& name) const { return layout_.value(name).toInt(); }
  QPoint at(const QString& family) const { return {key(family + "_X"), key(family + "_Y")}; }
  QColor colour(const QString& family) const {
    return QColor(key(family + "_R"), key(family + "_G"), key(family + "_B"));
  }
  // Falls back to the key itself, so an untranslated caption shows as 'Str004' in the mock-up.
  QString text(const QString& key) const { return texts_.value(key, key); }

  void picture(const QString& name, QPoint where) {
    const QString hiDpi = name + QStringLiteral("@2x");
    // At scale 2 the '@2x' picture is drawn with device pixel ratio 2. It covers the same layout
    // area as the 1x picture but at full output resolution.
    QPixmap pixmap = scale_ > 1 ? skin(hiDpi) : skin(name);
    pixmap.setDevicePixelRatio(scale_);
    painter_.drawPixmap(where, pixmap);
  }
  // Always the 1x size, which is the picture's size in layout pixels.
  QSize pictureSize(const QString& name) const { return skin(name).size(); }

  void caption(const QString& text, QRect box, const QColor& colour, int points,
               Qt::Alignment align = Qt::AlignCenter) {
    QFont font(QStringLiteral("Carlito"));
    // Converts points to pixels at 96 per inch with integer division: 10 points gives 13 pixels, 8
    // gives 10.
    font.setPixelSize(points * 96 / 72);
    painter_.setFont(font);
    painter_.setPen(colour);
    painter_.drawText(box, static_cast<int>(align | Qt::TextSingleLine), text);
  }
  // A label the layout places by its _X/_Y/_R/_G/_B/_Size/_Width keys.
  void label(const QString& family, const QString& text) {
    // Label boxes are always 20 pixels tall; only the width comes from the layout.
    caption(text, QRect(at(family), QSize(key(family + "_Width"), 20)), colour(family),
            key(family + "_Size"), Qt::AlignLeft | Qt::AlignTop);
  }
  void button(const QString& picturePrefix, QPoint where, const QString& text, bool selected,
              const QColor& normal, const QColor& chosen, int points) {
    // The '_03' picture is the selected state and '_01' the normal one, as in 'MainS_03'.
    const QString name = picturePrefix + (selected ? "_03" : "_01");
    picture(name, where);
    if (!text.isEmpty()) {
      // The caption is centred over the picture's 1x size.
      caption(text, QRect(where, pictureSize(name)), selected ? chosen : normal, points);
    }
  }
  void edit(QRect box, const QString& value) {
    painter_.setPen(QColor(0x33, 0x41, 0x55));
    painter_.setBrush(QColor(0x0f, 0x17, 0x2a));
    painter_.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    painter_.setBrush(Qt::NoBrush);
    caption(value, box, QColor(0xe2, 0xe8, 0xf0), 10);
  }
  void slider(QPoint where, int width, double position) {
    // The ruler is sliced here rather than through picture(), so its source rectangles are in the
    // loaded picture's own pixels.
    const QPixmap ruler = skin(scale_ > 1 ? "Slider_Ruler@2x" : "Slider_Ruler");
    // The groove stretches; its 4-pixel ends stay as drawn.
    const int end = 4 * scale_;
    // end is 4 layout pixels in source pixels, which is 8 in the '@2x' picture. The groove is 8
    // pixels tall, starting 7 below the given point.
    const QRect target(where.x(), where.y() + 7, width, 8);
    painter_.drawPixmap(QRect(target.left(), target.top(), 4, 8), ruler, QRect(0, 0, end, ruler.height()));
    painter_.drawPixmap(QRect(target.left() + 4, target.top(), width - 8, 8), ruler,
                        QRect(end, 0, ruler.width() - 2 * end, ruler.height()));
    // target.right() is left + width - 1, so right() - 3 is where the last 4 pixels begin.
    painter_.drawPixmap(QRect(target.right() - 3, target.top(), 4, 8), ruler,
                        QRect(ruler.width() - end, 0, end, ruler.height()));
    // The lit length is a fraction of the stretched middle: width 220 at 0.5 gives 106. The lit
    // bar is filled + 4 wide and starts one pixel inside the groove.
    const int filled = static_cast<int>((width - 8) * position);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(QColor(0x38, 0xbd, 0xf8));
    painter_.drawRoundedRect(QRectF(target.left() + 1, target.top() + 2, filled + 4, 4), 2, 2);
    painter_.setBrush(Qt::NoBrush);
    // The thumb goes through picture(), which picks the '@2x' picture itself. It sits 6 pixels
    // left of the lit length.
    picture(QStringLiteral("Slider_Thumb"), QPoint(target.left() + filled - 6, where.y() + 1));
  }

  // The twelve families map in order to slots Btn_B1 to Btn_B12, with captions from the parallel
  // key list.
  void commonButtons(const QString& selectedFamily) {
    const QColor normal = colour("Color_B");
    const QColor chosen = colour("Color_D");
    const int size = key("Size_B");
    const QStringList families = {"Main", "Switch", "Fixed", "Adv", "Breath", "Macro", "Update", "Save", "Load",
                                  "Lang1", "Lang2", "Lang3"};
    const QStringList captions = {"Str004", "Str005", "Str006", "Str007", "Str008", "Str014", "Str015", "Str009",
                                  "Str010", "Str011", "Str012", "Str013"};
    for (int i = 0; i < families.size(); ++i) {
      const QString slot = QStringLiteral("Btn_B%1").arg(i + 1);
      // Only an explicit 1 enables a slot.
      if (key(slot + "_Enable") != 1) continue;
      QPoint where = at(slot);
      // Indexes 9 to 11 are the language buttons, shifted right by Btn_Space_F.
      if (i >= 9) where.rx() += key("Btn_Space_F");
      // Lang1 is always drawn selected, standing for the current language.
      const bool selected = families[i] == selectedFamily || families[i] == "Lang1";
      button(families[i] + "S", where, text(captions[i]), selected, normal, chosen, size);
    }
    // The group A confirm buttons share the ConfirmS pictures with the Color_A colour and Size_A
    // size; exit and minimise are pictures only.
    const QColor captionA = colour("Color_A");
    if (key("Btn_A2_Enable") == 1) button("ConfirmS", at("Btn_A2"), text("Str001"), false, captionA, chosen, key("Size_A"));
    if (key("Btn_A3_Enable") == 1) button("ConfirmS", at("Btn_A3"), text("Str002"), false, captionA, chosen, key("Size_A"));
    if (key("Btn_A5_Enable") == 1) button("ConfirmS", at("Btn_A5"), text("Str016"), false, captionA, chosen, key("Size_A"));
    if (key("Btn_A4_Enable") == 1) picture("ExitS_01", at("Btn_A4"));
    if (key("Btn_A6_Enable") == 1) picture("MiniS_01", at("Btn_A6"));
  }

  bool save(const QString& file) {
    // The painter ends here, so no drawing can follow a save.
    painter_.end();
    return image_.save(file);
  }

  QPainter& painter() { return painter_; }

 private:
  // Reads key=value lines. An unreadable file leaves the table empty, so text() returns the keys
  // themselves.
  void loadLanguage(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return;
    for (QString line : QString::fromUtf8(in.readAll()).split(u'\n')) {
      line = line.trimmed();
      // A fully quoted line loses its outer quotes and has doubled quotes collapsed, so
      // "Str004=Say ""hi""" becomes Str004=Say "hi".
      if (line.startsWith(u'"') && line.endsWith(u'"')) line = line.mid(1, line.size() - 2).replace("\"\"", "\"");
      const qsizetype equals = line.indexOf(u'=');
      // Comment lines are skipped, as are lines with no '=' or with '=' first. The comment test
      // sees the unquoted line.
      if (line.startsWith(u'#') || equals <= 0) continue;
      // The key ends at the first '=', so a value may contain '='. A repeated key keeps the later
      // value.
      texts_.insert(line.left(equals), line.mid(equals + 1));
    }
  }

  QSettings layout_;
  QHash<QString, QString> texts_;
  int scale_;
  QImage image_;
  QPainter painter_;
};

const QColor kText(0xe2, 0xe8, 0xf0);
const QColor kMuted(0x94, 0xa3, 0xb8);

// Twelve key buttons, Key1 to Key12, with Key4 drawn selected; the eight mode-switch boxes; and
// the aim DPI slider with its value and step labels.
void keysPage(Mock& m) {
  m.picture("L1_Back1", {0, 0});
  m.commonButtons("Main");
  const QStringList keys = {"Str210", "Str214", "Str223", "Str211", "Str213", "Str222",
                            "Str212", "Str221", "Str231", "Key 1", "Key 3", "Key 4"};
  // keys[n - 1] holds Key n's caption key. text() returns an unknown key unchanged, so the last
  // three show literally unless the language file defines them.
  for (int n = 1; n <= 12; ++n) {
    const QString family = QStringLiteral("Key%1").arg(n);
    if (m.key(family + "_Enable") != 1) continue;
    m.button("KeyS", m.at(family), m.text(keys[n - 1]), n == 4, m.colour("Color_C"), m.colour("Color_D"),
             m.key("Size_C"));
  }
  // Key7 is drawn again in its '_02' state, with a fixed 150x30 caption box, over the loop's
  // picture.
  m.picture("KeyS_02", m.at("Key7"));
  m.caption(m.text("Str212"), QRect(m.at("Key7"), QSize(150, 30)), m.colour("Color_C"), m.key("Size_C"));
  for (int n = 1; n <= 8; ++n) {
    const QString family = QStringLiteral("ComboKey%1").arg(n);
    const QPoint where = m.at(family);
    // Boxes 1, 4 and 7 are drawn checked.
    m.picture(n % 3 == 1 ? "CbS_E" : "CbS_D", where);
    m.caption(QStringLiteral("Mode switch option %1").arg(n),
              QRect(where + QPoint(m.key("ComboxKey_X_Offset"), m.key("ComboxKey_Y_Offset")),
                    QSize(m.key("ComboKey_Width"), 20)),
              kText, 10, Qt::AlignLeft | Qt::AlignVCenter);
  }
  // Fourteen steps, AIMDPI_Steps_D pixels apart, with the thumb at 45 percent.
  m.slider(m.at("AIMDPI"), 14 * m.key("AIMDPI_Steps_D"), 0.45);
  m.caption("3200", QRect(m.at("AIMDPI_Value"), QSize(80, 20)), kText, 10, Qt::AlignLeft | Qt::AlignVCenter);
  const QStringList aim = {"200", "400", "600", "800", "1000", "1200", "1600", "2000", "2400", "3200", "4800",
                           "6400", "8000", "10000"};
  // Every third value is labelled: 200, 800, 1600, 3200 and 8000. Each box starts 14 pixels left
  // of its step.
  for (int i = 0; i < aim.size(); i += 3) {
    m.caption(aim[i], QRect(m.at("AIMDPI_Steps") + QPoint(i * m.key("AIMDPI_Steps_D") - 14, 0), QSize(40, 14)),
              kMuted, 8);
  }
}

// Eight DPI rows, the report rate, three fire-key rows, and the three pointer sliders with their
// check boxes.
void advancedPage(Mock& m) {
  m.picture("L1_Back2", {0, 0});
  m.commonButtons("Adv");
  m.label("DPI_Setting_Lable", "DPI Settings");
  m.label("DPI_Value_Lable", "Value");
  const QStringList values = {"800", "1600", "2400", "4800", "6400", "12000", "200", "200"};
  const QColor swatches[] = {QColor(0, 255, 0), QColor(255, 0, 255), QColor(0, 0, 255), QColor(255, 0, 0),
                             QColor(0, 255, 255), QColor(255, 255, 0), QColor(255, 127, 0), QColor(127, 127, 127)};
  for (int n = 1; n <= 8; ++n) {
    const QString family = QStringLiteral("DPI%1").arg(n);
    // Rows 1 to 6 take the Color_D_Selected caption colour and rows 7 and 8 the not-selected one;
    // only row 2's box is checked.
    const bool used = n <= 6;
    m.picture(n == 2 ? "CbS_E" : "CbS_D", m.at(family + "_Check"));
    m.caption(QStringLiteral("DPI%1").arg(n), QRect(m.at(family + "_Check") + QPoint(24, -1), QSize(40, 20)),
              used ? m.colour("Color_D_Selected") : m.colour("Color_D_notSelected"), m.key("Size_D"),
              Qt::AlignLeft | Qt::AlignVCenter);
    // The slider fill grows with the row, from 0.11 to 0.88.
    m.slider(m.at(family), 220, (n * 0.11));
    m.caption(values[n - 1], QRect(m.at(family + "_Value"), QSize(50, 18)), kText, m.key("Size_D"),
              Qt::AlignLeft | Qt::AlignVCenter);
    const QPoint swatch = m.at(family + "_Color");
    // The colour is filled 3 pixels inside first, then the Col_F frame picture is drawn over it.
    m.painter().fillRect(QRect(swatch + QPoint(3, 3), QSize(24, 14)), swatches[n - 1]);
    m.picture("Col_F", swatch);
  }
  m.label("DPI_Note_Lable", m.text("Str858"));
  m.label("Rating_Setting_Lable", "Report Rate");
  for (int n = 1; n <= 4; ++n) {
    m.picture(n == 4 ? "RdS_E" : "RdS_D", m.at(QStringLiteral("Rep%1").arg(n)));
    // Rate n takes caption key Str85 followed by n - 1, so Str850 to Str853; rate 4 is selected.
    m.label(QStringLiteral("Rating_Value_%1_Lable").arg(n), m.text(QStringLiteral("Str85%1").arg(n - 1)));
  }
  m.label("Fire_Key_Lable", m.text("Str800"));
  m.label("Fire_Key_Count_Lable", m.text("Str801"));
  m.label("Fire_Key_Time_Lable", m.text("Str802"));
  m.label("Fire_Key_Continue_Lable", m.text("Str803"));
  for (int n = 1; n <= 3; ++n) {
    const QString row = QStringLiteral("FK%1").arg(n);
    // Row n takes Str8 followed by 58 + n: Str859, Str860 and Str861.
    m.label(QStringLiteral("Fire_Key_%1_Lable").arg(n), m.text(QStringLiteral("Str8%1").arg(58 + n)));
    m.edit(QRect(m.at(row + "Cnt"), QSize(60, 24)), "3");
    m.edit(QRect(m.at(row + "Delay"), QSize(80, 24)), "30");
    m.picture(n == 1 ? "CbS_E" : "CbS_D", m.at(row + "Continue"));
  }
  m.label("Mouse_Speed_Lable", "Pointer Speed");
  m.label("Mouse_Double_Click_Lable", "Double-click Speed");
  m.label("Mouse_Roller_Speed_Lable", "Wheel Lines");
  for (const QString family : {"Spd", "DbSpd", "ScrSpd"}) {
    // _D is the layout's pixel gap between each slider's eleven stops; the width below covers ten
    // gaps plus 12 pixels.
    const int step = m.key(family + "_D");
    m.slider(m.at(family), 10 * step + 12, 0.5);
    for (int i = 0; i < 11; ++i) {
      // Numbers 1 to 11 sit 34 pixels below the slider, each box 4 pixels left of its stop.
      m.caption(QString::number(i + 1), QRect(m.at(family) + QPoint(i * step - 4, 34), QSize(20, 14)), kMuted, 8);
    }
  }
  m.picture("CbS_E", m.at("IsControl"));
  m.label("Mouse_IsControl_Lable", "Enhance pointer precision");
  m.picture("CbS_D", m.at("IsScreen"));
  m.label("Mouse_Roll_All_Screen_Lable", "One screen at a time");
}

// Seven mode radios with mode 3 chosen, ten speed bars with the first four lit, ten colour
// swatches and the two brightness radios.
void lightingPage(Mock& m) {
  m.picture("L1_Back3", {0, 0});
  m.commonButtons("Breath");
  m.label("LED_Mode_Lable", "Lighting Mode");
  const QStringList modes = {"Off", "Steady", "Breathing", "Neon", "Wave", "DPI Breathing", "Reactive"};
  for (int n = 1; n <= 7; ++n) {
    m.picture(n == 3 ? "RdS_E" : "RdS_D", m.at(QStringLiteral("LEDMode%1").arg(n)));
    const QString family = QStringLiteral("LED_Mode_%1_Lable").arg(n);
    m.caption(modes[n - 1], QRect(m.at(family), QSize(m.key(family + "_Width"), 20)), kText, 10,
              Qt::AlignLeft | Qt::AlignTop);
  }
  m.label("LED_Effect_Setting_Lable", "Effect Speed");
  for (int k = 0; k < 10; ++k) {
    // The bars are StepTime_D pixels apart from the StepTime position.
    m.picture(k < 4 ? "Bar1_E" : "Bar1_D", m.at("StepTime") + QPoint(k * m.key("StepTime_D"), 0));
  }
  m.label("LED_Effect_Slow_Lable", "Slow");
  m.label("LED_Effect_Fast_Lable", "Fast");
  m.label("LED_Color_Lable", "Colours");
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan,
                            Qt::magenta, QColor(255, 127, 0), Qt::white, QColor(127, 0, 255), QColor(0, 255, 127)};
  for (int n = 1; n <= 10; ++n) {
    const QString family = QStringLiteral("LED_Color_%1_Lable").arg(n);
    const QPoint where = m.at(family);
    // The swatch hangs under its label: the frame 18 pixels down, the colour 3 pixels inside it.
    m.painter().fillRect(QRect(where + QPoint(3, 21), QSize(24, 14)), colours[n - 1]);
    m.picture("Col_F", where + QPoint(0, 18));
    m.caption(QStringLiteral("Colour %1").arg(n), QRect(where, QSize(60, 16)), kMuted, 9,
              Qt::AlignLeft | Qt::AlignTop);
  }
  m.picture("RdS_E", m.at("LED3Control"));
  m.label("LED_3_Control_Lable", "Full brightness");
  m.picture("RdS_D", m.at("LED6Control"));
  m.label("LED_6_Control_Lable", "Half brightness");
}

// Draws a bordered list at the family's _X/_Y/_W/_H with rows MacroNameHeight tall; a selected
// index of -1 highlights no row.
void listBox(Mock& m, const QString& family, const QStringList& items, int selected) {
  const QRect box(m.at(family), QSize(m.key(family + "_W"), m.key(family + "_H")));
  m.painter().setPen(m.colour("Color_F_LBorder"));
  m.painter().setBrush(m.colour("Color_F_LBack"));
  m.painter().drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
  m.painter().setBrush(Qt::NoBrush);
  const int height = m.key("MacroNameHeight");
  for (int i = 0; i < items.size(); ++i) {
    // Rows start one pixel inside the border and stack by row height; they are not clipped to the
    // box.
    const QRect row(box.left() + 1, box.top() + 1 + i * height, box.width() - 2, height);
    if (i == selected) m.painter().fillRect(row, m.colour("Color_MACRO"));
    m.caption(items[i], row.adjusted(4, 0, 0, 0), kText, 10, Qt::AlignLeft | Qt::AlignVCenter);
  }
}

// The three macro lists with the second macro selected, the delay and release-mode radios, and the
// three macro buttons.
void macroPage(Mock& m) {
  m.picture("L1_Back4", {0, 0});
  m.commonButtons("Macro");
  m.label("Marco_List_Lable", "Macro List");
  m.label("Marco_Content_Lable", "Macro Content");
  m.label("Marco_Mouse_List_Lable", "Storage in Mouse");
  listBox(m, "PCMacroName", {"Build order", "Reload", "Jump crouch"}, 1);
  listBox(m, "MacroContent", {"R  press", "Delay 30 ms", "R  release"}, -1);
  listBox(m, "MseMacroName", {"Reload"}, -1);
  const QStringList delays = {"Record Delay", "Default Delay", "No Delay"};
  for (int i = 0; i < 3; ++i) {
    // The three delay radios stack downwards, RecDelay_H pixels apart; only the first is chosen.
    m.picture(i == 0 ? "RdS_E" : "RdS_D", m.at("RecDelay") + QPoint(0, i * m.key("RecDelay_H")));
  }
  m.label("Marco_Record_Delay_Lable", delays[0]);
  m.label("Marco_Delay_Setting_Lable", delays[1]);
  m.label("Marco_No_Delay_Lable", delays[2]);
  m.edit(QRect(m.at("DelayEdit"), QSize(60, 24)), "10");
  m.label("Marco_MS_Lable", "ms");
  const QStringList release = {"ReleaseContinue", "ReleaseStop", "ReleaseStopEnter", "ReleaseStopCount"};
  for (int i = 0; i < 4; ++i) m.picture(i == 1 ? "RdS_E" : "RdS_D", m.at(release[i]));
  m.label("Marco_Stop_Release_Lable", m.text("Str854"));
  m.label("Marco_Stop_Over_Lable", m.text("Str855"));
  m.label("Marco_Stop_Enter_Lable", m.text("Str856"));
  m.label("Marco_Stop_Count_Lable", m.text("Str857"));
  m.edit(QRect(m.at("EditStopCount"), QSize(60, 24)), "1");
  const QColor c = m.colour("Color_F");
  // These buttons use Color_F for both states and are never drawn selected.
  m.button("MacroBtnS", m.at("BtnNew"), m.text("Str432"), false, c, c, 10);
  m.button("MacroBtnS", m.at("BtnStart"), m.text("Str400"), false, c, c, 10);
  m.button("MacroBtnS", m.at("BtnAddMouse"), m.text("Str434"), false, c, c, 10);
}

// The macro page while an insertion is being prepared: the insert panel (key kind)
// replaces the delay panel.
void macroInsertPage(Mock& m) {
  // Shares the background, lists and bottom buttons with macroPage; here the content list's second
  // row is selected.
  m.picture("L1_Back4", {0, 0});
  m.commonButtons("Macro");
  m.label("Marco_List_Lable", "Macro List");
  m.label("Marco_Content_Lable", "Macro Content");
  m.label("Marco_Mouse_List_Lable", "Storage in Mouse");
  listBox(m, "PCMacroName", {"Build order", "Reload", "Jump crouch"}, 1);
  listBox(m, "MacroContent", {"R  press", "Delay 30 ms", "R  release"}, 1);
  listBox(m, "MseMacroName", {"Reload"}, -1);
  m.picture("InsertKeyBase", m.at("Insert"));
  m.edit(QRect(m.at("InsertList"), QSize(254, 26)), "Insert Key Front");
  const QStringList delays = {"Record Delay", "Default Delay", "No Delay"};
  for (int i = 0; i < 3; ++i) {
    const QPoint where = m.at("InsertRecDelay") + QPoint(0, i * m.key("InsertRecDelay_H"));
    m.picture(i == 1 ? "RdS_E" : "RdS_D", where);
    m.caption(delays[i], QRect(where + QPoint(24, -1), QSize(120, 20)), kText, 10, Qt::AlignLeft | Qt::AlignVCenter);
  }
  m.edit(QRect(m.at("InsertDelayEdit"), QSize(60, 24)), "10");
  const QColor c = m.colour("Color_F");
  m.button("MacroInsertS", m.at("InsertBtnStart"), m.text("Str400"), false, c, c, 10);
  m.button("MacroInsertS", m.at("InsertBtnOK"), m.text("Str420"), false, c, c, 10);
  m.button("MacroInsertS", m.at("InsertBtnCancel"), m.text("Str422"), false, c, c, 10);
  m.button("MacroBtnS", m.at("BtnNew"), m.text("Str432"), false, c, c, 10);
  m.button("MacroBtnS", m.at("BtnStart"), m.text("Str400"), false, c, c, 10);
  m.button("MacroBtnS", m.at("BtnAddMouse"), m.text("Str434"), false, c, c, 10);
}

// The path label with a sample path, the load and program buttons, and the Update picture.
void updatePage(Mock& m) {
  m.picture("L1_Back5", {0, 0});
  m.commonButtons("Update");
  const QColor c = m.colour("Color_I");
  m.caption(m.text("Str442"), QRect(m.at("lbl_BINPath"), QSize(100, 16)), c, 10, Qt::AlignLeft | Qt::AlignTop);
  m.caption("/home/user/Downloads/mouse_patch_v2.bin", QRect(m.at("lbl_LoadBin"), QSize(640, 16)), kMuted, 10,
            Qt::AlignLeft | Qt::AlignTop);
  m.button("SetS", m.at("Btn_LoadBin"), m.text("Str440"), false, c, c, 10);
  m.button("SetS", m.at("Btn_Program"), m.text("Str441"), false, c, c, 10);
  // The Update picture's place is fixed here, not read from the layout.
  m.picture("Update", {435, 330});
}

// Seven gun pictures with gun 7 in its '_02' state, the GunMode3 to GunMode5 pictures, and the
// fire settings with confirm and cancel.
void gunPage(Mock& m) {
  m.picture("L1_BackGround", {0, 0});
  m.commonButtons("Main");
  for (int n = 1; n <= 7; ++n) {
    m.picture(QStringLiteral("Gun%1_%2").arg(n).arg(n == 7 ? "02" : "01"), m.at(QStringLiteral("Fire%1").arg(n)));
  }
  for (int n = 3; n <= 5; ++n) m.picture(QStringLiteral("GunMode%1").arg(n), m.at(QStringLiteral("GunMode%1").arg(n)));
  const QStringList captions = {"Gun_Marco_Fire_Count_Lable", "Gun_Marco_Fire_X_Lable", "Gun_Marco_X_Offset_Lable",
                                "Gun_Marco_Fire_Y_Lable", "Gun_Marco_Y_Offset_Lable", "Gun_Marco_Fire_Delay_Lable",
                                "Gun_Marco_Color_Lable"};
  const QStringList keys = {"Str841", "Str842", "Str843", "Str844", "Str845", "Str846", "Str848"};
  const QStringList edits = {"FireCnt1", "FireX1", "FireX1_Offset", "FireY1", "FireY1_Offset", "FireTime1"};
  // captions and keys are parallel lists of seven; edits has six entries, valued 0, 3, 6, 9, 12
  // and 15.
  for (int i = 0; i < captions.size(); ++i) m.label(captions[i], m.text(keys[i]));
  for (int i = 0; i < edits.size(); ++i) m.edit(QRect(m.at(edits[i]), QSize(90, 26)), QString::number(i * 3));
  m.painter().fillRect(QRect(m.at("FireColor1") + QPoint(3, 6), QSize(24, 14)), QColor(255, 127, 0));
  m.picture("Col_F", m.at("FireColor1") + QPoint(0, 3));
  m.picture("CbS_E", m.at("IsHasLK"));
  m.label("Gun_Marco_Keep_Left_Lable", m.text("Str847"));
  const QColor c = m.colour("Color_J");
  m.button("BtnS", m.at("FireConfirm"), m.text("Str620"), false, c, c, 11);
  m.button("BtnS", m.at("FireCancel"), m.text("Str621"), false, c, c, 11);
}

// The keys page dimmed under the assembly-key dialog, with the busy picture below it.
void dialogPage(Mock& m) {
  m.picture("L1_Back1", {0, 0});
  m.commonButtons("Main");
  // A black fill at alpha 90 dims the page under the dialog.
  m.painter().fillRect(QRect(0, 0, 1030, 662), QColor(0, 0, 0, 90));
  // Centres a 360x200 box and lifts it 150 pixels, giving origin (335, 81); every dialog key is an
  // offset from it.
  const QPoint origin((1030 - 360) / 2, (662 - 200) / 2 - 150);
  m.picture("MSG", origin);
  m.caption("Assembly Key", QRect(origin + m.at("AKT"), QSize(300, 24)), m.colour("Color_K"), 15,
            Qt::AlignLeft | Qt::AlignTop);
  m.edit(QRect(origin + m.at("AKC"), QSize(m.key("AKC_W"), 30)), "Ctrl+Shift+F5");
  const QStringList mods = {"MK_C", "MK_S", "MK_A", "MK_W"};
  const QStringList names = {"Ctrl", "Shift", "Alt", "Win"};
  for (int i = 0; i < 4; ++i) {
    m.picture(i < 2 ? "CbS_E" : "CbS_D", origin + m.at(mods[i]));
    m.caption(names[i], QRect(origin + m.at(mods[i]) + QPoint(22, -1), QSize(50, 20)), kText, 10,
              Qt::AlignLeft | Qt::AlignVCenter);
  }
  m.button("BtnS", origin + m.at("AK_Cfm"), "Confirm", false, kText, kText, 11);
  m.picture("BtnS_02", origin + m.at("AK_Clear"));
  m.caption("Clear", QRect(origin + m.at("AK_Clear"), QSize(120, 34)), kText, 11);
  m.picture("ExitS_02", origin + m.at("AK_Close"));
  // The busy picture sits at (415, 365): centred for 200x192, then 130 pixels lower.
  m.picture("Busy", QPoint((1030 - 200) / 2, (662 - 192) / 2 + 130));
}

}  // namespace

// Chooses the sheet or a page mock-up from the arguments. Returns 0 on success, 1 when the PNG
// cannot be written, and 2 on bad arguments or an unknown page number.
int main(int argc, char** argv) {
  // Set before QGuiApplication starts, so the tool runs without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() == 3 && args[1] == "sheet") return drawSheet(args[2]);
  if (args.size() >= 6 && args[1] == "page") {
    // A missing scale gives 1; any other value is clamped to 1 or 2, so a non-number, read as 0,
    // also gives 1.
    const int scale = args.size() > 6 ? args[6].toInt() : 1;
    Mock mock(args[3], args[4], std::clamp(scale, 1, 2));
    switch (args[2].toInt()) {
      case 1: keysPage(mock); break;
      case 2: advancedPage(mock); break;
      case 3: lightingPage(mock); break;
      case 4: macroPage(mock); break;
      case 5: updatePage(mock); break;
      case 6: gunPage(mock); break;
      case 7: dialogPage(mock); break;
      case 8: macroInsertPage(mock); break;
      // An unknown page number returns before anything is written.
      default: return 2;
    }
    return mock.save(args[5]) ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: qmtr_skin_preview sheet OUT.png\n"
               "       qmtr_skin_preview page N LAYOUT.ini LANG.txt OUT.png [SCALE]\n");
  return 2;
}
