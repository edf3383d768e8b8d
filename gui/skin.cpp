/*
 * Loads skin pictures from the ":/skin/" resource folder, registering the compiled-in resources
 * once before the first lookup. Each picture is cached in `QPixmapCache` under "skin:" plus its
 * name. A name with no resource gets a drawn placeholder whose outline and fill follow the name's
 * suffix.
 */
#include "gui/skin.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>

// Resources compiled into a static library are registered by hand.
static void registerSkinResources() {
#ifdef QMTR_HAVE_SKIN
  Q_INIT_RESOURCE(skin);
#endif
}

namespace qmtr::gui {

namespace {

QString resourcePath(const QString& name) { return QStringLiteral(":/skin/") + name; }

QPixmap placeholder(const QString& name, QSize size) {
  // An invalid size falls back to 140×38.
  QPixmap pixmap(size.isValid() ? size : QSize(140, 38));
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Names ending in "_03" or "_E" get the light-blue outline; names ending in "_02" get the
  // lighter hover fill.
  const bool selected = name.endsWith(QStringLiteral("_03")) || name.endsWith(QStringLiteral("_E"));
  const bool hover = name.endsWith(QStringLiteral("_02"));
  painter.setPen(QColor(selected ? 0x38bdf8 : 0x334155));
  painter.setBrush(QColor(hover ? 0x1e293b : 0x151c25));
  painter.drawRoundedRect(QRectF(pixmap.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  return pixmap;
}

}  // namespace

namespace {
void ensureRegistered() {
  // The static's initialiser runs once, on the first call from `has` or `picture`, and later calls
  // skip registration.
  static const bool registered = [] {
    registerSkinResources();
    return true;
  }();
  (void)registered;
}
}  // namespace

bool Skin::has(const QString& name) {
  ensureRegistered();
  return QFile::exists(resourcePath(name));
}

QPixmap Skin::picture(const QString& name, QSize fallbackSize) {
  ensureRegistered();
  QPixmap pixmap;
  const QString key = QStringLiteral("skin:") + name;
  // The cache key holds only the name, so later calls get the first call's picture, including a
  // placeholder's size, whatever `fallbackSize` they pass.
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  if (!pixmap.load(resourcePath(name))) pixmap = placeholder(name, fallbackSize);
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

QString Skin::stateName(const QString& family, int state) {
  // For example, ("BtnS", 2) gives "BtnS_02"; the "_0" prefix gives two digits only for states 0
  // to 9.
  return family + QStringLiteral("_0") + QString::number(state);
}

}  // namespace qmtr::gui
