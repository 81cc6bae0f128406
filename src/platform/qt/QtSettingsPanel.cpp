/*
 * Turns a PanelModel into child Qt widgets and turns what the user does with them into
 * ScriptEvents handed to the report callback. Show is the entry for model changes: when names and
 * kinds match the present widgets it updates them in place, otherwise it rebuilds them, and then
 * it settles the keyboard focus. Place is the entry for window changes: it derives the factor from
 * panel pixels to Qt's units, and Lay applies it to the style, fonts and rectangles. Both share
 * items_, which runs in the same order as the model's controls; the signal handlers and the focus
 * search rely on that order.
 */
#include "platform/qt/QtSettingsPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>

#include "core/Cp1250.h"

namespace verno {

namespace {

constexpr int kTextPixels = 11;     // the controls' text, in panel pixels
constexpr int kHeadingPixels = 15;  // the heading's

// Captions and list entries arrive as CP1250 bytes and go through UTF-8 to reach Qt. Update
// compares widgets against this converted form, so both sides of the comparison are QStrings.
QString Text(std::string_view cp1250) {
  const std::string utf8 = Cp1250ToUtf8(cp1250);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Takes 0xRRGGBB: 0x102030 gives red 16, green 32, blue 48. Bits above the low 24 are ignored.
QColor ColourOf(std::uint32_t rgb) {
  return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>(rgb & 0xFF));
}

const QColor kFace = ColourOf(kPanelFace);
const QColor kLight = ColourOf(kPanelLight);
const QColor kShadow = ColourOf(kPanelShadow);
const QColor kDark = ColourOf(kPanelDark);
const QColor kGreyText = ColourOf(kLabelGrey);

QPalette PanelPalette() {
  QPalette p(kFace);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Window, kFace);
    p.setColor(g, QPalette::Button, kFace);
    p.setColor(g, QPalette::Light, kLight);
    p.setColor(g, QPalette::Mid, kShadow);
    p.setColor(g, QPalette::Dark, kDark);
    // Disabled entry fields take the panel's face colour as their ground, so they look unlike the
    // ones that can be edited.
    p.setColor(g, QPalette::Base, g == QPalette::Disabled ? kFace : kLight);
    p.setColor(g, QPalette::Highlight, QColor(0, 0, 128));
    p.setColor(g, QPalette::HighlightedText, Qt::white);
    const QColor text = g == QPalette::Disabled ? kGreyText : QColor(Qt::black);
    p.setColor(g, QPalette::WindowText, text);
    p.setColor(g, QPalette::Text, text);
    p.setColor(g, QPalette::ButtonText, text);
  }
  return p;
}

// A spin edit whose number may be made not typeable while its arrows and keys still step it.
class PanelSpin final : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  // Equal flags mean the state is the wrong way round (read-only while typing is wanted, or the
  // reverse), so the setter runs only on a change. Only the inner line edit is made read-only;
  // making the whole spin box read-only would stop its arrows and keys from stepping as well.
  void SetTyping(bool typing) {
    if (lineEdit()->isReadOnly() == typing) lineEdit()->setReadOnly(!typing);
  }
};

}  // namespace

// The Fusion style with its sizes (frames, arrows, check marks) grown with the panel's scale.
class PanelScaleStyle final : public QProxyStyle {
 public:
  PanelScaleStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  void SetFactor(qreal factor) { factor_ = factor; }

  // Scales positive sizes only; zero and negative metrics pass through unchanged. A scaled size
  // stays at least 1: a 1-pixel frame at factor 0.4 would round to 0 and vanish.
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    return base > 0 ? std::max(1, qRound(base * factor_)) : base;
  }

 private:
  qreal factor_ = 1;
};

QtSettingsPanel::QtSettingsPanel(QWidget* parent, Report report)
    : QWidget(parent), report_(std::move(report)), style_(std::make_unique<PanelScaleStyle>()) {
  // Mouse events that a control or the panel leaves unhandled stop here instead of going on to the
  // parent widget.
  setAttribute(Qt::WA_NoMousePropagation);
  setMouseTracking(true);
  setPalette(PanelPalette());
  setStyle(style_.get());
  hide();
}

QtSettingsPanel::~QtSettingsPanel() {
  // The widgets use the style: they go first.
  for (Item& item : items_) delete item.widget;
  items_.clear();
  // The panel uses the style too, and the style_ member is destroyed before the QWidget base, so
  // it is detached here.
  setStyle(nullptr);
}

void QtSettingsPanel::Show(const PanelModel& model) {
  const bool wasShown = model_.shown;
  const bool same = model.controls.size() == items_.size() &&
                    std::equal(model.controls.begin(), model.controls.end(), items_.begin(),
                               [](const PanelControl& c, const Item& item) {
                                 return c.name == item.model.name && c.kind == item.model.kind;
                               });
  // Where the focus was, to keep it on that control or the next one when it can no longer have it.
  std::ptrdiff_t focused = -1;
  // Read before the widgets are changed, because Qt moves the focus away from a widget that gets
  // disabled or hidden.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (HoldsFocus(items_[i])) focused = static_cast<std::ptrdiff_t>(i);
  }

  if (same) {
    for (std::size_t i = 0; i < items_.size(); ++i) Update(items_[i], model.controls[i]);
  } else {
    // The old widgets are gone, so the old index says nothing about the new ones; the search at
    // the end picks a control afresh.
    focused = -1;
    Rebuild(model);
  }
  model_ = model;

  if (!model.shown) {
    // A hidden panel must not keep the keyboard: the focus goes back to the parent widget, which
    // then gets the keys.
    if (focused >= 0 || (QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget()))) {
      parentWidget()->setFocus(Qt::OtherFocusReason);
    }
    hide();
    return;
  }
  if (!wasShown || isHidden()) {
    show();
    raise();
  }
  if (focused >= 0 && TakesFocus(items_[static_cast<std::size_t>(focused)])) return;
  if (focused >= 0) {
    // The focused control went disabled or hidden: the next one in order takes the focus.
    for (std::size_t k = 1; k <= items_.size(); ++k) {
      // Wraps round the list and tries the old control last: with control 3 of 5 focused, the
      // order is 4, 0, 1, 2, 3.
      Item& item = items_[(static_cast<std::size_t>(focused) + k) % items_.size()];
      if (TakesFocus(item)) {
        item.widget->setFocus(Qt::TabFocusReason);
        return;
      }
    }
    return;
  }
  for (const Item& item : items_) {
    if (HoldsFocus(item)) return;
  }
  for (Item& item : items_) {
    if (TakesFocus(item)) {
      item.widget->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

// Puts the controls back to the last model shown. Update compares against the widgets' own state,
// so a box the user ticked while the model still says 0 is unticked again. The copy keeps Show's
// argument apart from model_, which Show assigns.
void QtSettingsPanel::Resync() {
  const PanelModel model = model_;
  Show(model);
}

void QtSettingsPanel::Rebuild(const PanelModel& model) {
  for (Item& item : items_) delete item.widget;
  items_.clear();
  items_.reserve(model.controls.size());
  for (const PanelControl& c : model.controls) {
    Item item;
    item.model = c;
    item.widget = Make(c);
    items_.push_back(item);
  }
  // The Tab key visits the controls in the model's order.
  QWidget* previous = nullptr;
  for (Item& item : items_) {
    if (item.widget->focusPolicy() == Qt::NoFocus) continue;
    if (previous) QWidget::setTabOrder(previous, item.widget);
    previous = item.widget;
  }
  for (std::size_t i = 0; i < items_.size(); ++i) Update(items_[i], model.controls[i]);
  // The items already hold the new model, so Update saw no move; this call is what gives the
  // widgets their places.
  Lay(factor_);
}

QWidget* QtSettingsPanel::Make(const PanelControl& c) {
  // The position the new item will take once Rebuild appends it. The handlers look up
  // items_[index] when a signal comes, so they read the current model, and items_ must not be
  // reordered under them.
  const std::size_t index = items_.size();
  QWidget* w = nullptr;
  switch (c.kind) {
    case ControlKind::Label:
    case ControlKind::Image: {
      auto* label = new QLabel(this);
      // Characters that look like markup in a caption are shown as they are.
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      w = label;
      break;
    }
    case ControlKind::SpinEdit: {
      auto* spin = new PanelSpin(this);
      spin->setKeyboardTracking(false);  // a typed number counts once it is complete
      connect(spin, &QSpinBox::valueChanged, this, [this, index](int value) {
        // The spin box also tells on losing the focus of a value it was given while its signals
        // were blocked: only a number that differs from the one it showed is the user's.
        if (value == items_[index].spinValue) return;
        items_[index].spinValue = value;
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::PanelSet;
        e.text = items_[index].model.name;
        e.value = value;
        report_(e);
      });
      w = spin;
      break;
    }
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(this);
      // clicked comes from the user's action and not from setChecked, so Update's changes are not
      // reported back. The same holds for the combo box's activated.
      connect(box, &QCheckBox::clicked, this, [this, index](bool checked) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::PanelSet;
        e.text = items_[index].model.name;
        e.value = checked ? 1 : 0;
        report_(e);
      });
      w = box;
      break;
    }
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(this);
      connect(combo, &QComboBox::activated, this, [this, index](int item) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::PanelSet;
        e.text = items_[index].model.name;
        e.value = item;
        report_(e);
      });
      w = combo;
      break;
    }
    case ControlKind::Button: {
      auto* button = new QPushButton(this);
      button->setAutoDefault(true);  // Enter presses the focused button
      connect(button, &QPushButton::clicked, this, [this, index]() {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::PanelButton;
        // A button is reported by its caption, in the model's own bytes, whereas the other kinds
        // are reported by name.
        e.text = items_[index].model.caption;
        report_(e);
      });
      w = button;
      break;
    }
  }
  w->setObjectName(QString::fromStdString(c.name));
  // QWidget::setStyle does not pass to child widgets, so each control is given the style itself.
  w->setStyle(style_.get());
  return w;
}

// Brings one widget in line with its model, setting only what differs from the widget's present
// state. Signals are blocked meanwhile, so a value set here is not taken for the user's.
void QtSettingsPanel::Update(Item& item, const PanelControl& c) {
  QWidget* w = item.widget;
  const QSignalBlocker block(w);
  const bool moved = c.x != item.model.x || c.y != item.model.y || c.width != item.model.width ||
                     c.height != item.model.height;
  bool resize = moved;
  switch (c.kind) {
    case ControlKind::Label: {
      auto* label = static_cast<QLabel*>(w);
      const QString text = Text(c.caption);
      if (label->text() != text) {
        label->setText(text);
        resize = true;
      }
      if (c.bold != item.model.bold || c.large != item.model.large || label->font() != FontOf(c)) {
        label->setFont(FontOf(c));
        resize = true;
      }
      QPalette p = palette();
      // Only the active and inactive groups get the label's colour; a disabled label keeps the
      // panel's grey.
      p.setColor(QPalette::Active, QPalette::WindowText, ColourOf(c.colour));
      p.setColor(QPalette::Inactive, QPalette::WindowText, ColourOf(c.colour));
      if (label->palette() != p) label->setPalette(p);
      break;
    }
    case ControlKind::SpinEdit: {
      auto* spin = static_cast<PanelSpin*>(w);
      // The range goes before the value, because setValue clamps: going from 0..10 to 0..50 with
      // value 30, the other order would leave 10.
      if (spin->minimum() != c.minValue || spin->maximum() != c.maxValue) {
        spin->setRange(c.minValue, c.maxValue);
      }
      if (spin->singleStep() != c.step) spin->setSingleStep(c.step);
      spin->SetTyping(c.typing);
      if (spin->value() != c.value) spin->setValue(c.value);
      // Read back from the widget, since the range may have clamped the model's value.
      item.spinValue = spin->value();
      break;
    }
    case ControlKind::CheckBox: {
      auto* box = static_cast<QCheckBox*>(w);
      if (box->isChecked() != (c.value == 1)) box->setChecked(c.value == 1);
      break;
    }
    case ControlKind::ComboBox: {
      auto* combo = static_cast<QComboBox*>(w);
      bool sameItems = combo->count() == static_cast<int>(c.items.size());
      for (int i = 0; sameItems && i < combo->count(); ++i) {
        sameItems = combo->itemText(i) == Text(c.items[static_cast<std::size_t>(i)]);
      }
      if (!sameItems) {
        combo->clear();
        for (const std::string& text : c.items) combo->addItem(Text(text));
      }
      if (combo->maxVisibleItems() != c.dropDownRows) combo->setMaxVisibleItems(std::max(1, c.dropDownRows));
      if (combo->font() != FontOf(c)) combo->setFont(FontOf(c));
      // A value outside the list selects nothing: with 3 entries, 0 to 2 are valid and 3 gives -1.
      const int index = c.value >= 0 && c.value < combo->count() ? c.value : -1;
      if (combo->currentIndex() != index) combo->setCurrentIndex(index);
      break;
    }
    case ControlKind::Button: {
      auto* button = static_cast<QPushButton*>(w);
      const QString text = Text(c.caption);
      if (button->text() != text) button->setText(text);
      break;
    }
    case ControlKind::Image:
      break;
  }
  if (w->isEnabled() != c.enabled) w->setEnabled(c.enabled);
  // isHidden tells the control's own flag; isVisible would also be false whenever the whole panel
  // is hidden.
  if (w->isHidden() == c.visible) w->setHidden(!c.visible);
  // Must come after the comparisons with the old model above and before Lay, which reads its
  // rectangle from item.model.
  item.model = c;
  if (resize) Lay(item);
}

QFont QtSettingsPanel::FontOf(const PanelControl& c) const {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setStretch(QFont::SemiCondensed);
  if (c.kind == ControlKind::ComboBox && c.fixedPitch) {
    f = QFont(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
  }
  // Follows factor_, so fonts have to be set again after each change of scale: text of 11 at
  // factor 1.5 is 16.5, rounded to 17.
  f.setPixelSize(std::max(1, qRound((c.large ? kHeadingPixels : kTextPixels) * factor_)));
  f.setBold(c.bold);
  return f;
}

void QtSettingsPanel::Place(const PanelGeometry& geometry, qreal devicePixelRatio) {
  const bool same = geometry.scale == geometry_.scale && geometry.left == geometry_.left &&
                    geometry.top == geometry_.top && devicePixelRatio == dpr_ && !items_.empty();
  geometry_ = geometry;
  dpr_ = devicePixelRatio;
  // The geometry counts device pixels while Qt places widgets in device-independent ones: scale 3
  // on a screen with ratio 2 gives factor 1.5.
  const qreal factor = geometry.scale / devicePixelRatio;
  setGeometry(qRound((geometry.left + PanelModel::kX * geometry.scale) / devicePixelRatio),
              qRound((geometry.top + PanelModel::kY * geometry.scale) / devicePixelRatio),
              qRound(PanelModel::kWidth * factor), qRound(PanelModel::kHeight * factor));
  if (!same || factor != factor_) Lay(factor);
}

void QtSettingsPanel::Lay(qreal factor) {
  // Set first, because FontOf and the item layout below read it.
  factor_ = factor;
  style_->SetFactor(factor);
  QFont base = FontOf(PanelControl{});
  setFont(base);
  for (Item& item : items_) {
    // The font goes before the layout, since a label without a fixed size is measured by its text.
    item.widget->setFont(FontOf(item.model));
    Lay(item);
  }
  update();
}

void QtSettingsPanel::Lay(Item& item) {
  const PanelControl& c = item.model;
  const auto px = [this](int v) { return qRound(v * factor_); };
  QSize size(px(c.width), px(c.height));
  if (c.kind == ControlKind::Label && (c.width == 0 || c.height == 0)) {
    size = item.widget->sizeHint();  // as wide and high as its text
  }
  item.widget->setGeometry(QRect(QPoint(px(c.x), px(c.y)), size));
  item.widget->update();
}

// Draws the panel into an image at one pixel per panel pixel, whatever the scale on screen. The
// widgets are laid out at factor 1 for the drawing and then put back; the image is left alone when
// the panel is not shown.
void QtSettingsPanel::RenderOnto(QImage& image) {
  if (!model_.shown) return;
  // Kept aside because Lay(1.0) overwrites factor_.
  const qreal factor = factor_;
  const QSize size = this->size();
  if (factor != 1) {
    resize(PanelModel::kWidth, PanelModel::kHeight);
    Lay(1.0);
  }
  {
    QPainter painter(&image);
    render(&painter, QPoint(PanelModel::kX, PanelModel::kY), QRegion(),
           RenderFlags(DrawWindowBackground) | DrawChildren);
  }
  if (factor != 1) {
    resize(size);
    Lay(factor);
  }
}

bool QtSettingsPanel::FocusNext(bool next) {
  if (!model_.shown || items_.empty()) return false;
  const std::size_t n = items_.size();
  std::size_t from = next ? n - 1 : 0;  // with the focus outside the panel: the first (or last) control
  for (std::size_t i = 0; i < n; ++i) {
    if (HoldsFocus(items_[i])) from = i;
  }
  for (std::size_t k = 1; k <= n; ++k) {
    // Adding n before subtracting k keeps the unsigned index from going below zero. With 5
    // controls and no focus inside, forward starts from 4 and tries 0 first; backward starts from
    // 0 and tries 4 first.
    Item& item = items_[next ? (from + k) % n : (from + n - k) % n];
    if (TakesFocus(item)) {
      item.widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

// The widget lasts only until Rebuild or the destructor deletes it, so callers should ask again
// after a Show.
QWidget* QtSettingsPanel::Control(std::string_view name) const {
  for (const Item& item : items_) {
    if (item.model.name == name) return item.widget;
  }
  return nullptr;
}

bool QtSettingsPanel::TakesFocus(const Item& item) {
  return item.widget->focusPolicy() != Qt::NoFocus && item.widget->isEnabled() && !item.widget->isHidden();
}

bool QtSettingsPanel::HoldsFocus(const Item& item) const {
  // The window remembers its focus widget even while it is inactive, when
  // QApplication::focusWidget would give null. A widget inside the control counts as the control.
  const QWidget* focus = window()->focusWidget();
  return focus != nullptr && (focus == item.widget || item.widget->isAncestorOf(focus));
}

void QtSettingsPanel::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  const int w = width(), h = height();
  const int line = std::max(1, qRound(factor_));
  p.fillRect(rect(), kFace);
  // A raised edge: light above and left, dark below and right.
  p.fillRect(0, 0, w, line, kLight);
  p.fillRect(0, 0, line, h, kLight);
  // Drawn after the light edges, so the dark ones own the two corners they share.
  p.fillRect(0, h - line, w, line, kDark);
  p.fillRect(w - line, 0, line, h, kDark);
}

void QtSettingsPanel::mousePressEvent(QMouseEvent* event) {
  event->accept();  // a click on the panel's ground is nobody's
}

void QtSettingsPanel::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
}

// Tab in a child control climbs to this method through Qt's parent chain. FocusNext keeps the
// focus circling inside the panel; Qt's own order is used only when no control can take it.
bool QtSettingsPanel::focusNextPrevChild(bool next) {
  return FocusNext(next) || QWidget::focusNextPrevChild(next);
}

}  // namespace verno
