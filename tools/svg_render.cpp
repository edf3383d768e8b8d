// Build-time tool: renders skin pictures from SVG sources into PNG.
//
// Usage: qmtr_svg_render [--scale N] [--expect WxH] OUT.png LAYER [LAYER ...]
//   LAYER   FILE.svg[:tint=#RRGGBB][:glow=R][:opacity=A]
//
// Layers are painted in order on one transparent canvas, so a picture can be
// put together from shared parts (the window frame under every page, one gun
// silhouette under both tile states) instead of copies that drift apart.
// Every layer must have the picture's size; the canvas is that size times the
// scale (2 gives the "@2x" pictures). tint repaints everything a layer drew
// in one colour, keeping its shape and transparency; glow puts a soft copy of
// the layer, blurred by R pixels (at scale 1), beneath it. Qt's SVG renderer
// has no filters, and a glow baked in here looks the same at every scale.
// --expect makes the build fail when a source's size drifts from the size the
// window's layout assumes.
#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Layer {
  QString file;
  std::optional<QColor> tint;
  double glowRadius = 0.0;
  double opacity = 1.0;
};

struct Options {
  int scale = 1;
  std::optional<QSize> expectedSize;
  QString output;
  std::vector<Layer> layers;
};

void fail(const QString& message) {
  std::fprintf(stderr, "qmtr_svg_render: %s\n", qPrintable(message));
}

std::optional<QSize> parseSize(const QString& text) {
  const QStringList parts = text.split(u'x');
  if (parts.size() != 2) return std::nullopt;
  bool okWidth = false;
  bool okHeight = false;
  const int width = parts[0].toInt(&okWidth);
  const int height = parts[1].toInt(&okHeight);
  if (!okWidth || !okHeight || width <= 0 || height <= 0) return std::nullopt;
  return QSize(width, height);
}

std::optional<Layer> parseLayer(const QString& text) {
  const QStringList parts = text.split(u':');
  Layer layer;
  layer.file = parts.front();
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QString& part = parts[i];
    const qsizetype equals = part.indexOf(u'=');
    if (equals < 0) return std::nullopt;
    const QString key = part.left(equals);
    const QString value = part.mid(equals + 1);
    bool ok = true;
    if (key == u"tint") {
      const QColor colour = QColor::fromString(value);
      if (!colour.isValid()) return std::nullopt;
      layer.tint = colour;
    } else if (key == u"glow") {
      layer.glowRadius = value.toDouble(&ok);
      if (!ok || layer.glowRadius < 0.0) return std::nullopt;
    } else if (key == u"opacity") {
      layer.opacity = value.toDouble(&ok);
      if (!ok || layer.opacity < 0.0 || layer.opacity > 1.0) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return layer;
}

std::optional<Options> parseArguments(const QStringList& arguments) {
  Options options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == u"--scale" && i + 1 < arguments.size()) {
      bool ok = false;
      options.scale = arguments[++i].toInt(&ok);
      if (!ok || options.scale < 1 || options.scale > 8) return std::nullopt;
    } else if (argument == u"--expect" && i + 1 < arguments.size()) {
      options.expectedSize = parseSize(arguments[++i]);
      if (!options.expectedSize) return std::nullopt;
    } else if (options.output.isEmpty()) {
      options.output = argument;
    } else {
      auto layer = parseLayer(argument);
      if (!layer) return std::nullopt;
      options.layers.push_back(*layer);
    }
  }
  if (options.output.isEmpty() || options.layers.empty()) return std::nullopt;
  return options;
}

// One pass of a running-sum box blur along rows (horizontal) or columns, on
// premultiplied pixels so that transparent neighbours darken nothing.
void boxBlurPass(QImage& image, int radius, bool horizontal) {
  const int width = image.width();
  const int height = image.height();
  const int lines = horizontal ? height : width;
  const int length = horizontal ? width : height;
  const int window = 2 * radius + 1;
  std::vector<QRgb> source(static_cast<std::size_t>(length));
  for (int line = 0; line < lines; ++line) {
    auto pixel = [&](int position) -> QRgb* {
      const int x = horizontal ? position : line;
      const int y = horizontal ? line : position;
      return reinterpret_cast<QRgb*>(image.scanLine(y)) + x;
    };
    for (int p = 0; p < length; ++p) source[static_cast<std::size_t>(p)] = *pixel(p);
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](int position, int sign) {
      if (position < 0 || position >= length) return;
      const QRgb value = source[static_cast<std::size_t>(position)];
      sum[0] += sign * qAlpha(value);
      sum[1] += sign * qRed(value);
      sum[2] += sign * qGreen(value);
      sum[3] += sign * qBlue(value);
    };
    for (int p = -radius; p < radius; ++p) add(p, 1);
    for (int p = 0; p < length; ++p) {
      add(p + radius, 1);
      *pixel(p) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
      add(p - radius, -1);
    }
  }
}

// Three box passes each way come close to a Gaussian of the given radius.
QImage blurred(const QImage& layer, double radius) {
  QImage result = layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int box = std::max(1, static_cast<int>(radius / 1.7 + 0.5));
  for (int pass = 0; pass < 3; ++pass) {
    boxBlurPass(result, box, true);
    boxBlurPass(result, box, false);
  }
  return result;
}

bool renderLayer(const Layer& layer, const QSize& pictureSize, int scale, QPainter& canvas) {
  QSvgRenderer renderer(layer.file);
  if (!renderer.isValid()) {
    fail(QStringLiteral("cannot read %1").arg(layer.file));
    return false;
  }
  if (renderer.defaultSize() != pictureSize) {
    fail(QStringLiteral("%1 is %2x%3, the picture is %4x%5")
             .arg(layer.file)
             .arg(renderer.defaultSize().width())
             .arg(renderer.defaultSize().height())
             .arg(pictureSize.width())
             .arg(pictureSize.height()));
    return false;
  }
  QImage image(pictureSize * scale, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    if (layer.tint) {
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      painter.fillRect(image.rect(), *layer.tint);
    }
  }
  canvas.setOpacity(layer.opacity);
  if (layer.glowRadius > 0.0) {
    canvas.drawImage(QPointF(0, 0), blurred(image, layer.glowRadius * scale));
  }
  canvas.drawImage(QPointF(0, 0), image);
  canvas.setOpacity(1.0);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const auto options = parseArguments(QCoreApplication::arguments());
  if (!options) {
    std::fprintf(stderr,
                 "usage: qmtr_svg_render [--scale N] [--expect WxH] OUT.png "
                 "FILE.svg[:tint=#RRGGBB][:glow=R][:opacity=A] ...\n");
    return 2;
  }
  const QSize pictureSize = QSvgRenderer(options->layers.front().file).defaultSize();
  if (pictureSize.isEmpty()) {
    fail(QStringLiteral("cannot read %1").arg(options->layers.front().file));
    return 1;
  }
  if (options->expectedSize && *options->expectedSize != pictureSize) {
    fail(QStringLiteral("%1 is %2x%3, expected %4x%5")
             .arg(options->layers.front().file)
             .arg(pictureSize.width())
             .arg(pictureSize.height())
             .arg(options->expectedSize->width())
             .arg(options->expectedSize->height()));
    return 1;
  }

  QImage picture(pictureSize * options->scale, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter canvas(&picture);
    for (const Layer& layer : options->layers) {
      if (!renderLayer(layer, pictureSize, options->scale, canvas)) return 1;
    }
  }
  if (!picture.convertToFormat(QImage::Format_ARGB32).save(options->output, "PNG")) {
    fail(QStringLiteral("cannot write %1").arg(options->output));
    return 1;
  }
  return 0;
}
