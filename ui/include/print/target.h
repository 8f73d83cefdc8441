// Drawing targets of the print layer. Reports lay out their pages in the
// target's own units (centimetres on paper, twips on the viewer's strip)
// and measure every text with the target's metrics, so the same routine
// draws the preview picture, the printed page and, in tests, a recording.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace print {

struct FontDesc {
  QString name = QStringLiteral("Arial");
  double size = 10.0;  // points
  bool bold = false;
  bool italic = false;

  bool operator==(const FontDesc&) const = default;
};

class DrawTarget {
 public:
  virtual ~DrawTarget();

  virtual double textWidth(const QString& text) = 0;
  virtual double textHeight(const QString& text) = 0;
  // (x, y) is the top-left corner of the text's line.
  virtual void drawText(double x, double y, const QString& text) = 0;
  virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
  virtual void fillRect(double x, double y, double width, double height, const QColor& color) = 0;
  virtual void drawImage(double x, double y, double width, double height, const QImage& image) = 0;

  virtual FontDesc font() const { return font_; }
  virtual void setFont(const FontDesc& font) { font_ = font; }
  QColor foreColor() const { return fore_; }
  void setForeColor(const QColor& color) { fore_ = color; }
  QColor backColor() const { return back_; }
  void setBackColor(const QColor& color) { back_ = color; }
  // Line width in points (0: the thinnest the device draws).
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double points) { lineWidth_ = points; }

  // The drawable area, in target units.
  virtual double pageWidth() const = 0;
  virtual double pageHeight() const = 0;

 private:
  FontDesc font_;
  QColor fore_ = Qt::black;
  QColor back_ = Qt::white;
  double lineWidth_ = 0.0;
};

// Units per inch of the two scales the suite lays out in.
inline constexpr double kCentimetres = 2.54;
inline constexpr double kTwips = 1440.0;

// A target over a Qt paint device. Metrics come from the device; drawing
// goes through painter(), which subclasses may open lazily.
class PainterTarget : public DrawTarget {
 public:
  // unitsPerInch: kCentimetres or kTwips. The painter, when given, is not
  // owned and must be active on device.
  PainterTarget(QPaintDevice& device, double unitsPerInch, QPainter* painter = nullptr);

  double textWidth(const QString& text) override;
  double textHeight(const QString& text) override;
  void drawText(double x, double y, const QString& text) override;
  void drawLine(double x1, double y1, double x2, double y2) override;
  void fillRect(double x, double y, double width, double height, const QColor& color) override;
  void drawImage(double x, double y, double width, double height, const QImage& image) override;
  double pageWidth() const override;
  double pageHeight() const override;

  double unitsPerInch() const { return unitsPerInch_; }

 protected:
  virtual QPainter* painter() { return painter_; }
  QPaintDevice& device() { return device_; }

 private:
  double toX(double units) const;
  double toY(double units) const;

  QPaintDevice& device_;
  double unitsPerInch_;
  QPainter* painter_;
};

// One page picture of a preview, white, at the given resolution.
class ImageTarget final : public PainterTarget {
 public:
  ImageTarget(double widthCm, double heightCm, double dotsPerInch);
  ~ImageTarget() override;
  const QImage& image();

 protected:
  QPainter* painter() override;

 private:
  QImage image_;
  QPainter* active_ = nullptr;
};

// Keeps every text, line, fill and picture with its position, measuring
// with fixed metrics: a character is charWidth x size/10 wide, a line
// lineHeight x size/10 high (both in target units), unless a metric
// function is set.
class RecordingTarget final : public DrawTarget {
 public:
  enum class Kind { Text, Line, Fill, Image };
  struct Op {
    Kind kind = Kind::Text;
    double x = 0, y = 0, x2 = 0, y2 = 0;  // Fill, Image: x2, y2 are width, height
    QString text;
    QColor color;
    FontDesc font;
  };
  using Metric = std::function<double(const QString& text, const FontDesc& font)>;

  RecordingTarget(double pageWidth = 21.0, double pageHeight = 29.7);

  double charWidth = 0.2;
  double lineHeight = 0.5;
  Metric widthMetric;
  Metric heightMetric;

  double textWidth(const QString& text) override;
  double textHeight(const QString& text) override;
  void drawText(double x, double y, const QString& text) override;
  void drawLine(double x1, double y1, double x2, double y2) override;
  void fillRect(double x, double y, double width, double height, const QColor& color) override;
  void drawImage(double x, double y, double width, double height, const QImage& image) override;
  double pageWidth() const override { return pageWidth_; }
  double pageHeight() const override { return pageHeight_; }

  const std::vector<Op>& ops() const { return ops_; }
  std::vector<Op> ops(Kind kind) const;
  // The texts drawn, in order.
  std::vector<QString> texts() const;
  void clear() { ops_.clear(); }

 private:
  double pageWidth_, pageHeight_;
  std::vector<Op> ops_;
};

}  // namespace print
