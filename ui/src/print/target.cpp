/*
 * Offers the same drawing and measuring calls in two forms, one that paints on a device and one
 * that keeps a list of operations. PainterTarget scales positions from its own units to device
 * pixels and scales measurements back, so callers stay in units throughout. ImageTarget supplies a
 * page-sized image as the device and opens a painter on first use; reading the image closes that
 * painter. RecordingTarget paints nothing and measures text with hooks or simple factors.
 */
#include "print/target.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace print {

DrawTarget::~DrawTarget() = default;

namespace {

QFont ToQFont(const FontDesc& desc) {
  QFont f(desc.name);
  // setPointSizeF refuses sizes of zero or less, so those fall back to 1 point.
  f.setPointSizeF(desc.size > 0 ? desc.size : 1.0);
  f.setBold(desc.bold);
  f.setItalic(desc.italic);
  // Layouts count on the metric-compatible faces, never on hinting.
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

}  // namespace

// ---- PainterTarget ----

PainterTarget::PainterTarget(QPaintDevice& device, double unitsPerInch, QPainter* painter)
    : device_(device), unitsPerInch_(unitsPerInch), painter_(painter) {}

// A pure scale with no offset, so widths and heights can go through it as well as positions. At
// 2.54 units per inch and 96 dpi, 5.08 units become 192 pixels.
double PainterTarget::toX(double units) const { return units / unitsPerInch_ * device_.logicalDpiX(); }
double PainterTarget::toY(double units) const { return units / unitsPerInch_ * device_.logicalDpiY(); }

double PainterTarget::textWidth(const QString& text) {
  QFontMetricsF m(ToQFont(font()), &device_);
  return m.horizontalAdvance(text) * unitsPerInch_ / device_.logicalDpiX();
}

// The text is ignored: the result is the height of one line in the current font, even for empty or
// multi-line text.
double PainterTarget::textHeight(const QString&) {
  QFontMetricsF m(ToQFont(font()), &device_);
  return m.height() * unitsPerInch_ / device_.logicalDpiY();
}

void PainterTarget::drawText(double x, double y, const QString& text) {
  QPainter* p = painter();
  if (p == nullptr) return;
  const QFont f = ToQFont(font());
  p->setFont(f);
  p->setPen(foreColor());
  QFontMetricsF m(f, &device_);
  // y is the top of the text, but QPainter expects the baseline, hence the added ascent.
  p->drawText(QPointF(toX(x), toY(y) + m.ascent()), text);
}

void PainterTarget::drawLine(double x1, double y1, double x2, double y2) {
  QPainter* p = painter();
  if (p == nullptr) return;
  QPen pen(foreColor());
  // lineWidth() is in points, 72 to the inch. At 96 dpi 3 points give 4 pixels, while 0.5 would
  // give 0.67 and is raised to 1.
  pen.setWidthF(std::max(1.0, lineWidth() / 72.0 * device_.logicalDpiX()));
  pen.setCapStyle(Qt::FlatCap);
  p->setPen(pen);
  p->drawLine(QPointF(toX(x1), toY(y1)), QPointF(toX(x2), toY(y2)));
}

void PainterTarget::fillRect(double x, double y, double width, double height, const QColor& color) {
  QPainter* p = painter();
  if (p == nullptr) return;
  p->fillRect(QRectF(toX(x), toY(y), toX(width), toY(height)), color);
}

void PainterTarget::drawImage(double x, double y, double width, double height, const QImage& image) {
  QPainter* p = painter();
  if (p == nullptr || image.isNull()) return;
  p->setRenderHint(QPainter::SmoothPixmapTransform);
  p->drawImage(QRectF(toX(x), toY(y), toX(width), toY(height)), image);
}

double PainterTarget::pageWidth() const { return device_.width() * unitsPerInch_ / device_.logicalDpiX(); }
double PainterTarget::pageHeight() const { return device_.height() * unitsPerInch_ / device_.logicalDpiY(); }

// ---- ImageTarget ----

namespace {

QImage BlankPage(double widthCm, double heightCm, double dpi) {
  const int w = std::max(1, int(std::lround(widthCm / kCentimetres * dpi)));
  const int h = std::max(1, int(std::lround(heightCm / kCentimetres * dpi)));
  QImage image(w, h, QImage::Format_RGB32);
  // The image reports this resolution through logicalDpiX() and logicalDpiY(), so it must match
  // the dpi that sized the page. 96 dpi becomes 3780 dots per metre.
  const int dpm = int(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  image.fill(Qt::white);
  return image;
}

}  // namespace

ImageTarget::ImageTarget(double widthCm, double heightCm, double dotsPerInch)
    : PainterTarget(image_, kCentimetres), image_(BlankPage(widthCm, heightCm, dotsPerInch)) {}

ImageTarget::~ImageTarget() {
  // The painter must end while image_ still exists; members are destroyed after this body.
  if (active_ != nullptr) active_->end();
  delete active_;
}

QPainter* ImageTarget::painter() {
  if (active_ == nullptr) {
    active_ = new QPainter(&image_);
    active_->setRenderHint(QPainter::Antialiasing);
    active_->setRenderHint(QPainter::TextAntialiasing);
  }
  return active_;
}

// Ends the painter so that the image is no longer being painted on. A later draw opens a new
// painter over the same pixels, so earlier content stays.
const QImage& ImageTarget::image() {
  if (active_ != nullptr) {
    active_->end();
    delete active_;
    active_ = nullptr;
  }
  return image_;
}

// ---- RecordingTarget ----

RecordingTarget::RecordingTarget(double pageWidth, double pageHeight)
    : pageWidth_(pageWidth), pageHeight_(pageHeight) {}

double RecordingTarget::textWidth(const QString& text) {
  if (widthMetric) return widthMetric(text, font());
  // Without a hook, charWidth holds for size 10 and scales linearly: 4 characters at size 20 are 8
  // charWidth wide.
  return double(text.size()) * charWidth * font().size / 10.0;
}

double RecordingTarget::textHeight(const QString& text) {
  if (heightMetric) return heightMetric(text, font());
  return lineHeight * font().size / 10.0;
}

void RecordingTarget::drawText(double x, double y, const QString& text) {
  ops_.push_back({Kind::Text, x, y, 0, 0, text, foreColor(), font()});
}

// The end point goes where fills and images keep width and height, so readers must check the kind
// first.
void RecordingTarget::drawLine(double x1, double y1, double x2, double y2) {
  ops_.push_back({Kind::Line, x1, y1, x2, y2, QString(), foreColor(), font()});
}

void RecordingTarget::fillRect(double x, double y, double width, double height, const QColor& color) {
  ops_.push_back({Kind::Fill, x, y, width, height, QString(), color, font()});
}

void RecordingTarget::drawImage(double x, double y, double width, double height, const QImage&) {
  ops_.push_back({Kind::Image, x, y, width, height, QString(), foreColor(), font()});
}

std::vector<RecordingTarget::Op> RecordingTarget::ops(Kind kind) const {
  std::vector<Op> out;
  std::copy_if(ops_.begin(), ops_.end(), std::back_inserter(out), [kind](const Op& op) { return op.kind == kind; });
  return out;
}

std::vector<QString> RecordingTarget::texts() const {
  std::vector<QString> out;
  for (const Op& op : ops_)
    if (op.kind == Kind::Text) out.push_back(op.text);
  return out;
}

}  // namespace print
