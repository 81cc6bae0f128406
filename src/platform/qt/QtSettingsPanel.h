#pragma once
// The settings panel's controls as Qt widgets over the window's panel: one widget for each control
// of the model, placed and sized as the model says at the window's scale, on a light grey ground.
// A user's work on a widget is reported as the panel event the shell takes; bringing the widgets
// up to a new model reports nothing and keeps the keyboard focus where it is.

#include <QWidget>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/PanelControls.h"
#include "platform/PanelGeometry.h"
#include "platform/ScenarioScript.h"

class QImage;

namespace verno {

class PanelScaleStyle;

class QtSettingsPanel final : public QWidget {
 public:
  using Report = std::function<void(const ScriptEvent&)>;

  QtSettingsPanel(QWidget* parent, Report report);
  ~QtSettingsPanel() override;

  // Brings the widgets up to the model: made anew only when its set of controls differs.
  void Show(const PanelModel& model);
  // The last model shown again, undoing what a user changed that the shell did not take.
  void Resync();
  bool Shown() const { return model_.shown; }

  // Places the panel where the window shows the surface (device pixels at a device pixel ratio).
  void Place(const PanelGeometry& geometry, qreal devicePixelRatio);

  // Draws the panel at scale 1 over an 800 x 600 image of the surface, at its place there.
  void RenderOnto(QImage& image);

  // Moves the focus to the next (or previous) control that takes it, in the model's order.
  bool FocusNext(bool next);

  // The widget of a control; nullptr for a name the model does not have.
  QWidget* Control(std::string_view name) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  struct Item {
    PanelControl model;  // as last shown
    QWidget* widget = nullptr;
    int spinValue = 0;  // spin edits: the number the widget shows as far as the shell knows
  };

  void Rebuild(const PanelModel& model);
  QWidget* Make(const PanelControl& c);
  void Update(Item& item, const PanelControl& c);
  void Lay(qreal factor);
  void Lay(Item& item);
  QFont FontOf(const PanelControl& c) const;
  static bool TakesFocus(const Item& item);
  bool HoldsFocus(const Item& item) const;

  Report report_;
  PanelModel model_;
  std::vector<Item> items_;
  std::unique_ptr<PanelScaleStyle> style_;
  PanelGeometry geometry_;
  qreal dpr_ = 1;
  qreal factor_ = 1;  // logical pixels of a panel pixel
};

}  // namespace verno
