// The settings panel as Qt controls on the offscreen Qt platform: a screen of 1700 x 1300 pixels,
// where the window in full screen shows the panel at scale 2 with a 50-pixel margin.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Cp1250.h"
#include "platform/qt/QtPlatform.h"
#include "screen/Surface.h"
#include "shell/SettingsPanel.h"

namespace verno {
namespace {

// Keeps panel events, keys and clicks in separate lists, so a test can show that an input reached
// one of them and left the others alone.
class Recorder final : public PlatformHandler {
 public:
  void OnActivate() override {}
  void OnMouseDown(std::uint8_t, std::uint8_t, int x, int y) override { clicks.push_back({x, y}); }
  void OnMouseMove(int, int) override {}
  void OnKeyDown(std::uint16_t key, std::uint8_t) override { keys.push_back(key); }
  void OnClose() override {}
  void OnPanelEvent(const ScriptEvent& event) override {
    // A button event carries its caption in code page 1250, converted here to compare with UTF-8
    // literals. The other events carry the control's name and its new value, as in "panel set
    // SpinEdit2 2".
    events.push_back(event.kind == ScriptEvent::Kind::PanelButton
                         ? "panel " + Cp1250ToUtf8(event.text)
                         : "panel set " + event.text + " " + std::to_string(event.value));
  }
  void OnScreenshot(const std::filesystem::path&) override {}
  void OnSignalCommand(const ScriptEvent&) override {}
  ScriptMoment Moment() const override { return {}; }

  std::vector<std::string> events;
  std::vector<std::uint16_t> keys;
  std::vector<QPoint> clicks;
};

// One platform and its window serve the whole suite, while the recorder and the model are new for
// each test. SetUp shows a fresh panel in full screen and TearDown hides it again, so a test finds
// neither the values nor the window size its predecessor left.
class QtSettingsPanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes that run side by side out of each other's folder, which
    // is removed whole at the end.
    dir_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                     ("verno-qt-panel-test-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*dir_);
    const auto config = *dir_ / "screens.json";
    {
      // The inner block closes the stream, so the file is completely written before Qt reads it.
      std::ofstream out(config);
      out << R"({"screens": [{"name": "big", "x": 0, "y": 0, "width": 1700, "height": 1300,)"
          << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    }
    const std::string platformSpec = "offscreen:configfile=" + config.string();
    // Qt picks its platform plugin when the application object is created, so this must come
    // before the QtPlatform is built.
    setenv("QT_QPA_PLATFORM", platformSpec.c_str(), 1);
    // Static, because Qt keeps referring to argc and argv for as long as the application object
    // lives.
    static char name[] = "qt_settings_panel_tests";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    qt_ = new QtPlatform(argc, argv, QtOptions{});
  }

  static void TearDownTestSuite() {
    delete qt_;
    qt_ = nullptr;
    std::filesystem::remove_all(*dir_);
    delete dir_;
  }

  void SetUp() override {
    qt_->SetHandler(&recorder_);
    qt_->Restore();  // full screen: scale 2
    Settle();
    // Tests change the model freely; each starts again from the values given here, such as 1 in
    // SpinEdit2.
    model_ = MakePanel1();
    model_.shown = true;
    Show();
  }

  // The panel is hidden while the handler is still set, and only then is the handler taken away.
  // The recorder dies with the fixture but the platform lives on, so it must not keep the pointer.
  void TearDown() override {
    model_.shown = false;
    Show();
    qt_->SetHandler(nullptr);
  }

  // Tests call this after changing the model and before they look at the widgets.
  void Show() {
    qt_->ShowSettingsPanel(model_);
    Settle();
  }

  // Lets the window handle what is pending, and the handler receive what came of it.
  static void Settle() {
    // Handling one event can post others, such as layout and paint requests, so several rounds are
    // run. The pump comes last, because the handler is called only there.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    qt_->ProcessPendingEvents();
  }

  // An unknown name fails the test but still yields a valid reference, to the first control, so
  // the list must not be empty.
  PanelControl& Item(const std::string& name) {
    for (PanelControl& c : model_.controls) {
      if (c.name == name) return c;
    }
    ADD_FAILURE() << "no control " << name;
    return model_.controls.front();
  }

  template <typename W>
  W* Widget(const std::string& name) {
    // The cast gives null for a missing control as well as for one of another widget type; the
    // failure names the control.
    auto* w = dynamic_cast<W*>(qt_->ControlWidget(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // Asks the window and not the application, as QWidget::focusWidget answers even while the window
  // is not the active one.
  QWidget* Focus() const { return qt_->Window()->focusWidget(); }

  // Where a widget lies in the window.
  QRect InWindow(const QWidget* w) const { return QRect(w->mapTo(qt_->Window(), QPoint(0, 0)), w->size()); }

  // Sends the key where a keyboard would: to the focused control, or to the window itself when
  // nothing in it has the focus.
  static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = qt_->Window()->focusWidget() ? qt_->Window()->focusWidget() : qt_->Window();
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  }

  // Plain pointers, made and deleted by the suite's own set-up and tear-down, so that no Qt object
  // is left to the destruction of statics.
  static inline QtPlatform* qt_ = nullptr;
  static inline std::filesystem::path* dir_ = nullptr;
  Recorder recorder_;
  PanelModel model_;
};

TEST_F(QtSettingsPanelTest, WidgetsShowTheModelAtTheWindowsScale) {
  Item("SpinEdit2").value = 2;
  Item("CheckBox4").value = 1;
  Item("ComboBox2").value = 1;
  Item("Label12").colour = kLabelGrey;
  Item("Button3").enabled = false;
  Show();

  // Panel pixel (x, y) of a control lies at window pixel 50 + 2 (80 + x), 50 + 2 (8 + y).
  struct Case {
    const char* name;
    QRect at;
  };
  // Button1 lies at panel pixel (32, 416) and measures 121 x 25: 50 + 2 (80 + 32) = 274, 50 + 2 (8
  // + 416) = 898, and the doubled size is 242 x 50.
  const Case cases[] = {
      {"Button1", {274, 898, 242, 50}},    {"SpinEdit1", {514, 146, 66, 44}},
      {"SpinEdit4", {514, 386, 82, 44}},   {"CheckBox9", {274, 462, 34, 34}},
      {"ComboBox2", {1210, 452, 110, 42}},
  };
  for (const Case& c : cases) {
    QWidget* w = qt_->ControlWidget(c.name);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(InWindow(w), c.at) << c.name;
    EXPECT_TRUE(w->isVisible()) << c.name;
  }
  // A label is as large as its text and starts at its place.
  auto* heading = Widget<QLabel>("Label14");
  EXPECT_EQ(heading->text(), QStringLiteral("Nastavení simulace, řízení chodu"));
  // 256 and 16 already include the panel's own offset: 80 + 176 and 8 + 8.
  EXPECT_EQ(InWindow(heading).topLeft(), QPoint(50 + 2 * 256, 50 + 2 * 16));
  EXPECT_TRUE(heading->font().bold());
  EXPECT_GT(heading->font().pixelSize(), Widget<QLabel>("Label01")->font().pixelSize());
  EXPECT_GT(heading->width(), 200);
  EXPECT_EQ(Widget<QLabel>("Label12")->palette().color(QPalette::WindowText), QColor(128, 128, 128));
  // Label11 was left as it came, which shows that the grey went to Label12 alone.
  EXPECT_EQ(Widget<QLabel>("Label11")->palette().color(QPalette::WindowText), QColor(0, 0, 0));

  auto* hour = Widget<QSpinBox>("SpinEdit4");
  EXPECT_EQ(hour->maximum(), 22);
  EXPECT_EQ(hour->singleStep(), 2);
  // A QSpinBox holds its text field as a child QLineEdit, and it is that child's flag which is
  // read here.
  EXPECT_TRUE(Widget<QSpinBox>("SpinEdit1")->findChild<QLineEdit*>()->isReadOnly()) << "the day is not typed";
  EXPECT_FALSE(Widget<QSpinBox>("SpinEdit2")->findChild<QLineEdit*>()->isReadOnly());
  EXPECT_EQ(Widget<QSpinBox>("SpinEdit2")->value(), 2);
  EXPECT_TRUE(Widget<QCheckBox>("CheckBox4")->isChecked());
  EXPECT_FALSE(Widget<QCheckBox>("CheckBox1")->isChecked());
  auto* closures = Widget<QComboBox>("ComboBox2");
  ASSERT_EQ(closures->count(), 3);
  EXPECT_EQ(closures->itemText(0), QStringLiteral("žádné"));
  EXPECT_EQ(closures->currentIndex(), 1);
  EXPECT_EQ(Widget<QComboBox>("ComboBox1")->count(), 27);
  EXPECT_FALSE(Widget<QSpinBox>("SpinEdit5")->isEnabled());
  EXPECT_FALSE(Widget<QPushButton>("Button3")->isEnabled());
  EXPECT_TRUE(Widget<QPushButton>("Button4")->isEnabled());
  EXPECT_EQ(Widget<QPushButton>("Button5")->text(), QStringLiteral("Nový start"));
  // Hidden controls have widgets too: ControlWidget finds them, and only their visibility differs.
  for (const char* hidden : {"ComboBox1", "ComboBox4", "CheckBox5", "Label20", "Image1"}) {
    EXPECT_FALSE(qt_->ControlWidget(hidden)->isVisible()) << hidden;
  }

  // In a window of 800 x 600 the scale is 1: the controls move and shrink with the panel.
  qt_->Window()->showNormal();
  qt_->Window()->resize(800, 600);
  Settle();
  // At scale 1 there is no margin, so only the panel's offset is left: 80 + 32 = 112 and 8 + 416 =
  // 424.
  EXPECT_EQ(InWindow(qt_->ControlWidget("Button1")), QRect(112, 424, 121, 25));
  EXPECT_EQ(InWindow(qt_->ControlWidget("ComboBox2")), QRect(580, 201, 55, 21));
  // The pointer taken at scale 2 is used again: a change of scale alters the label in place and
  // does not replace it.
  EXPECT_LT(heading->font().pixelSize(), 20);
  qt_->Restore();
  Settle();
  EXPECT_EQ(InWindow(qt_->ControlWidget("Button1")), QRect(274, 898, 242, 50));

  // Hidden with the model; the keyboard goes back to the window.
  qt_->ControlWidget("SpinEdit2")->setFocus();
  model_.shown = false;
  Show();
  EXPECT_FALSE(qt_->ControlWidget("Button1")->isVisible());
  EXPECT_EQ(Focus(), qt_->Window());
  // Showing, scaling and hiding are not the user's work and must not look like it to the handler.
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(QtSettingsPanelTest, UserWorkComesAsPanelEventsInThePump) {
  Item("Button3").enabled = false;
  Show();
  auto* speed = Widget<QSpinBox>("SpinEdit2");
  // The up arrow lies in the upper right corner of a spin edit.
  QTest::mouseClick(speed, Qt::LeftButton, Qt::NoModifier, QPoint(speed->width() - 6, speed->height() / 4));
  QTest::mouseClick(Widget<QCheckBox>("CheckBox1"), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
  QTest::mouseClick(Widget<QPushButton>("Button3"), Qt::LeftButton);  // disabled
  QTest::mouseClick(Widget<QPushButton>("Button1"), Qt::LeftButton);
  Widget<QComboBox>("ComboBox3")->setFocus();
  // Down on a closed combo box selects the next item, from index 0 to 1.
  Key(Qt::Key_Down);
  Widget<QPushButton>("Button4")->setFocus();
  Key(Qt::Key_Return);
  EXPECT_TRUE(recorder_.events.empty()) << "the handler runs only in a pump";

  // The widgets took the clicks and keys at once; what came of them was held until this pump.
  qt_->ProcessPendingEvents();
  // In the order of the user's work, with nothing between CheckBox1 and Button1, where the
  // disabled Button3 was clicked.
  const std::vector<std::string> expected = {
      "panel set SpinEdit2 2", "panel set CheckBox1 1",   "panel Start / Pokračování",
      "panel set ComboBox3 1", "panel Ukončení programu",
  };
  EXPECT_EQ(recorder_.events, expected);
  EXPECT_TRUE(recorder_.keys.empty()) << "Down and Enter were the controls' own";
  EXPECT_TRUE(recorder_.clicks.empty()) << "clicks on the controls are not the game's";

  // The handler did not change the model: the controls show it again.
  EXPECT_EQ(speed->value(), 1);
  EXPECT_FALSE(Widget<QCheckBox>("CheckBox1")->isChecked());
  EXPECT_EQ(Widget<QComboBox>("ComboBox3")->currentIndex(), 0);

  // Through the window as a user's: a click on the panel's ground is nobody's, one beside the
  // panel is the game's.
  QWindow* window = qt_->Window()->windowHandle();
  // Given to the native window, the click must find its target by position. Surface pixel (300,
  // 300) is panel pixel (220, 292), where no control lies.
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(50 + 2 * 300, 50 + 2 * 300));
  // Column 20 is left of the panel, which begins at column 80. Window pixel (90, 650) comes back
  // as surface pixel (20, 300).
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(50 + 2 * 20, 50 + 2 * 300));
  Settle();
  ASSERT_EQ(recorder_.clicks.size(), 1u);
  EXPECT_EQ(recorder_.clicks[0], QPoint(20, 300));
}

TEST_F(QtSettingsPanelTest, ANewModelSendsNothingAndKeepsTheFocus) {
  Widget<QSpinBox>("SpinEdit3")->setFocus();
  for (PanelControl& c : model_.controls) {
    // Moves the controls off their present state, each in the way its kind allows, so that nearly
    // every widget has something to update.
    switch (c.kind) {
      case ControlKind::SpinEdit:
        c.value = c.maxValue;
        break;
      case ControlKind::CheckBox:
        c.value = 1 - c.value;
        break;
      case ControlKind::ComboBox:
        // The cast comes before the subtraction, so an empty list gives -1, Qt's index for no
        // selection, and not a huge unsigned number.
        c.value = static_cast<int>(c.items.size()) - 1;
        break;
      default:
        // Buttons, labels and images have no value to change, so their enabled state is turned
        // over instead.
        c.enabled = !c.enabled;
        break;
    }
  }
  // Refilling a QComboBox can move its current index and signal it, so a changed item text is one
  // more way for an unwanted event to arise.
  Item("ComboBox1").items[0] = "Nejnovější (C)"_cz;
  Item("ComboBox1").visible = true;
  Item("Label20").caption = "Pozor"_cz;
  Item("Label20").visible = true;
  Item("Button1").caption = "Pokračovat"_cz;
  Show();
  Settle();
  // Qt signals a changed value, check mark or index also when code sets it. The handler must not
  // take the program's own update for the user's, or each Show would come back as input.
  EXPECT_TRUE(recorder_.events.empty());
  EXPECT_EQ(Focus(), qt_->ControlWidget("SpinEdit3"));
  EXPECT_EQ(Widget<QSpinBox>("SpinEdit3")->value(), 8);
  EXPECT_TRUE(Widget<QCheckBox>("CheckBox1")->isChecked());
  // ComboBox2 has three items, so the last one is index 2.
  EXPECT_EQ(Widget<QComboBox>("ComboBox2")->currentIndex(), 2);
  EXPECT_EQ(Widget<QComboBox>("ComboBox1")->itemText(0), QStringLiteral("Nejnovější (C)"));
  EXPECT_TRUE(Widget<QComboBox>("ComboBox1")->isVisible());
  EXPECT_EQ(Widget<QLabel>("Label20")->text(), QStringLiteral("Pozor"));
  EXPECT_GT(Widget<QLabel>("Label20")->width(), 0);
  EXPECT_EQ(Widget<QPushButton>("Button1")->text(), QStringLiteral("Pokračovat"));
  EXPECT_FALSE(Widget<QPushButton>("Button4")->isEnabled());

  // The focused control goes disabled: the next one in order takes the focus.
  Item("SpinEdit3").enabled = false;
  Show();
  EXPECT_EQ(Focus(), qt_->ControlWidget("SpinEdit4"));
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(QtSettingsPanelTest, TabVisitsTheControlsInTheModelsOrder) {
  std::vector<std::string> order;
  for (const PanelControl& c : model_.controls) {
    // Labels and images are never tab stops; disabled and hidden controls are passed over by the
    // next condition.
    const bool takesFocus = c.kind != ControlKind::Label && c.kind != ControlKind::Image;
    if (takesFocus && c.enabled && c.visible) order.push_back(c.name);
  }
  ASSERT_GT(order.size(), 10u);
  EXPECT_EQ(Focus(), qt_->ControlWidget(order.front())) << "the panel opens with the first control";

  std::vector<std::string> visited;
  for (std::size_t i = 0; i < order.size(); ++i) {
    Key(Qt::Key_Tab);
    visited.push_back(Focus() ? Focus()->objectName().toStdString() : "");
  }
  // The focus starts on the first control, so as many Tabs as there are stops visit the second to
  // the last and then the first: the same list turned by one.
  std::vector<std::string> expected(order.begin() + 1, order.end());
  expected.push_back(order.front());  // round again
  EXPECT_EQ(visited, expected);
  // From the first control, one step back leads round to the last.
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Focus(), qt_->ControlWidget(order.back()));

  // Keys that the focused control takes stay with it; others go on to the game's key handler.
  Settle();
  // Drops whatever the Tab presses may have left, so that the list compared below holds only the
  // two keys that follow.
  recorder_.keys.clear();
  Widget<QSpinBox>("SpinEdit2")->setFocus();
  Key(Qt::Key_Up);
  Key(Qt::Key_F11);
  Settle();
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"panel set SpinEdit2 2"});
  EXPECT_EQ(recorder_.keys, std::vector<std::uint16_t>{122}) << "F11 only";

  // Alt+Enter on a focused button switches the window, and presses nothing.
  Widget<QPushButton>("Button4")->setFocus();
  ASSERT_TRUE(qt_->FullScreen());
  Key(Qt::Key_Return, Qt::AltModifier);
  Settle();
  EXPECT_FALSE(qt_->FullScreen());
  // Still the one event from SpinEdit2 above: the button added none. Key 13, checked next, is
  // Enter.
  EXPECT_EQ(recorder_.events.size(), 1u);
  EXPECT_EQ(std::count(recorder_.keys.begin(), recorder_.keys.end(), 13), 0);
  Key(Qt::Key_Return, Qt::AltModifier);
  EXPECT_TRUE(qt_->FullScreen());
}

TEST_F(QtSettingsPanelTest, WindowImageHasTheControlsOverTheSurfaceAtScale1) {
  Surface surface;
  // A green that differs clearly from the panel's ground, so one pixel tells whether surface or
  // panel was drawn there.
  for (Rgb& p : surface.MutableRgbPlane()) p = MakeRgb(0, 160, 16);
  Item("CheckBox4").value = 1;
  Show();
  // The image is made at scale 1 while the window stands at scale 2. The place is kept to show
  // later that drawing the image did not move the visible controls.
  const QRect before = InWindow(qt_->ControlWidget("Button1"));

  const auto png = *dir_ / "window.png";
  ASSERT_TRUE(qt_->WriteWindowImage(surface, png));
  QImage image(QString::fromStdString(png.string()));
  ASSERT_EQ(image.size(), QSize(800, 600));
  const QColor ground(212, 208, 200);
  EXPECT_EQ(image.pixelColor(10, 300), QColor(0, 160, 16)) << "the surface beside the panel";
  EXPECT_EQ(image.pixelColor(80 + 300, 8 + 300), ground) << "the panel's ground";
  // Dark pixels where the heading's text, a button's caption and a check mark are drawn.
  const auto darkIn = [&](QRect r) {
    int n = 0;
    // The bottom and right of a QRect are the last pixels inside it, so both loops include them.
    // The ground's lightness is (212 + 200) / 2 = 206, far above the limit of 80, and does not
    // count as dark.
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) n += image.pixelColor(x, y).lightness() < 80;
    }
    return n;
  };
  // Lower bounds and not exact counts, because the number of dark pixels depends on the font at
  // hand.
  EXPECT_GT(darkIn({80 + 176, 8 + 8, 250, 16}), 50) << "heading";
  EXPECT_GT(darkIn({80 + 40, 8 + 420, 105, 16}), 30) << "Start / Pokračování";
  EXPECT_GT(darkIn({80 + 386, 8 + 130, 13, 13}), 5) << "CheckBox4 checked";
  // Zero for the whole 13 x 13 square means that the frame of an empty box must stay lighter than
  // the limit too.
  EXPECT_EQ(darkIn({80 + 386, 8 + 40, 13, 13}), 0) << "CheckBox1 not checked";
  EXPECT_EQ(darkIn({80 + 40, 8 + 230, 250, 10}), 0) << "ComboBox1 hidden";
  EXPECT_EQ(InWindow(qt_->ControlWidget("Button1")), before) << "the window keeps its scale";

  // The extension in capitals must select the format as well; a BMP file begins with the two
  // letters BM.
  const auto bmp = *dir_ / "window.BMP";
  ASSERT_TRUE(qt_->WriteWindowImage(surface, bmp));
  std::ifstream in(bmp, std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");

  // Without the panel only the surface.
  model_.shown = false;
  Show();
  ASSERT_TRUE(qt_->WriteWindowImage(surface, png));
  // The same file is written over, and the pixel that showed the panel's ground before now shows
  // the surface.
  EXPECT_EQ(QImage(QString::fromStdString(png.string())).pixelColor(80 + 300, 8 + 300), QColor(0, 160, 16));
  // A missing folder is reported by the return value and is not created.
  EXPECT_FALSE(qt_->WriteWindowImage(surface, *dir_ / "no-such-folder" / "x.png"));
}

// The options were left at their defaults, so running on the offscreen platform is enough for this
// answer.
TEST_F(QtSettingsPanelTest, NobodyWorksAnOffscreenWindow) {
  EXPECT_TRUE(qt_->Unattended());
}

}  // namespace
}  // namespace verno
